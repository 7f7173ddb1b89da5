// The charts' export, import and data report, through the menus and windows where the user
// meets them.

#include <cstdio>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include "GuiTestSupport.h"
#include "app/MainWindow.h"
#include "charts/ErgebnisGrid.h"
#include "charts/FrmNumeroskop.h"
#include "charts/Numeroskopauswahl.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"

namespace {

// Builds an unsaved chart from a name and birth date. First and last name and both places pass
// through L1252, the birth time is the bare ":", and birth and home places are the same for every
// chart, so two charts made here differ only in name and date.
TNumeroskop Person(const char *first, const char *last, const char *date) {
    TNumeroskop chart;
    chart.Vorname = L1252(first);
    chart.Nachname = L1252(last);
    chart.Geburtsdatum = FString(date);
    chart.Geburtszeit = FString(":");
    chart.Geburtsort = L1252("Köln");
    chart.Wohnort = L1252("München");
    return chart;
}

// Collects the display text of one column over the model's top-level rows, in row order. An empty
// model gives an empty list, which the tests compare against whole expected lists.
QStringList Column(QTreeView *view, int column) {
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

class NumeroskopTransferTest : public GuiTest {
protected:
    // Stores each chart, then saves once. An ASSERT failing inside this helper only returns from
    // the helper, so a refused chart also skips the Save and the test goes on with whatever the
    // store already holds.
    void StoreCharts(const std::vector<TNumeroskop> &charts) {
        for (const TNumeroskop &chart : charts)
            ASSERT_TRUE(main->NumeroskopStore().Store(chart));
        main->NumeroskopStore().Save();
    }
    // Appends the file name directly to DataFolder(), so the path is right only while that folder
    // string ends in a separator.
    QString ChartFile() const { return DataFolder() + QStringLiteral("Numeroskope.kvsk"); }
    // Chooses a command of the menu "&Numeroskop"; it asks once the menu has closed.
    void Choose(const char *name) {
        // Looks the action up by object name anywhere under the main window and triggers it
        // synchronously. Flush then processes whatever the command left pending.
        QAction *action = main->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        action->trigger();
        Flush();
    }
    // The import's preview: step looks at it and answers it.
    void Preview(const std::function<void(QDialog *)> &step) {
        // The step is captured by value because the queued lambda runs later, inside the dialog
        // the next command opens, after this helper and its reference parameter are gone. The
        // object-name check makes any other dialog fail the test instead of receiving the step.
        answerer.dialogSteps.push_back([step](QDialog *dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("FrmNumeroskopImport"));
            step(dialog);
        });
    }
    static void Click(QDialog *dialog, const char *button) {
        auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        // Requiring the button to be enabled makes a greyed-out button fail here, rather than a
        // click that silently does nothing.
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Runs a step in the chart selection, opened from the menu.
    void InSelection(const std::function<void(TNumeroskopauswahl *)> &step) {
        bool ran = false;
        // Capturing ran and step by reference works only because the trigger below runs the
        // dialog, and so the step, before this function returns. For the same reason the step must
        // be queued before the trigger.
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            auto *window = qobject_cast<TNumeroskopauswahl *>(dialog);
            ASSERT_NE(window, nullptr);
            ran = true;
            step(window);
        });
        main->findChild<QAction *>(QStringLiteral("actNumeroskopOpen"))->trigger();
        // ran stays false if no dialog reached the answerer, so a selection that never opened is
        // reported instead of passing with no checks done.
        EXPECT_TRUE(ran);
    }
};

TEST_F(NumeroskopTransferTest, allChartsGoOutAndComeBackIntoAnEmptyDataFolderAsTheSameFile) {
    StartMain();
    std::vector<TNumeroskop> charts;
    // Names and dates vary with i. Odd i gives Jürgen and even i gives Anna, i % 9 extra 'e' go
    // onto the surname, and the date has day 1(i%10) and year 1910+i. For example, i = 23 gives
    // "Müllereeeee" and "13.02.1933".
    for (int i = 0; i < 60; ++i) {
        TNumeroskop chart = Person(i % 2 ? "Jürgen" : "Anna", "Müller", "01.02.1970");
        chart.Nachname += FString(std::string(static_cast<size_t>(i % 9), 'e').c_str());
        char date[16];
        std::snprintf(date, sizeof date, "1%d.02.19%02d", i % 10, 10 + i);
        chart.Geburtsdatum = FString(date);
        // Every third chart, 20 of the 60, gets a text title whose value starts with '=' and holds
        // quotes and a semicolon, so both formats must quote it.
        if (i % 3 == 0)
            chart.AddOrUpdateTitle({FString("Beruf"), FString("=Arzt; \"Dr.\""), TTitleType::Text});
        charts.push_back(chart);
    }
    StoreCharts(charts);
    const QByteArray original = ReadFile(ChartFile());
    // Both formats go through the same menu command. The file answer is queued before Choose
    // because the command asks for the file during the call.
    for (const QString &name : {QStringLiteral("alle.csv"), QStringLiteral("alle.json")}) {
        const QString file = home->path() + u'/' + name;
        answerer.fileAnswers.push_back({file});
        Choose("actNumeroskopeExportieren");
        EXPECT_EQ(answerer.fileRequests.back().caption, QStringLiteral("Numeroskope exportieren"));
        EXPECT_EQ(answerer.Texts().last(),
                  QStringLiteral("60 Numeroskope wurden nach %1 exportiert.").arg(QDir::toNativeSeparators(file)));
    }
    // The CSV holds the title value with an apostrophe before the '='. The JSON is checked only
    // through the round trip below.
    EXPECT_TRUE(ReadFile(home->path() + QStringLiteral("/alle.csv")).contains("'=Arzt"));

    for (const QString &name : {QStringLiteral("alle.csv"), QStringLiteral("alle.json")}) {
        SCOPED_TRACE(name.toStdString());
        // A data folder of its own, as on another machine.
        main.reset();
        QTemporaryDir other;
        qputenv("XDG_DATA_HOME", other.path().toLocal8Bit());
        StartMain();
        const QString otherCharts = other.path() + QStringLiteral("/Kalvora/Numeroskope.kvsk");
        answerer.fileAnswers.push_back({home->path() + u'/' + name});
        Preview([&](QDialog *d) {
            auto *list = d->findChild<QTreeView *>(QStringLiteral("lstNumeroskope"));
            ASSERT_NE(list, nullptr);
            // Every one of the 60 rows is marked "neu", because the fresh data folder holds no
            // charts yet.
            EXPECT_EQ(Column(list, 3), QStringList(60, QStringLiteral("neu")));
            EXPECT_FALSE(QFile::exists(otherCharts)) << "stored before it was confirmed";
            Click(d, "btnUebernehmen");
        });
        Choose("actNumeroskopeImportieren");
        // The store saved in the empty folder must be byte for byte the file the export started
        // from. This checks that each format carries every field and title, in order.
        EXPECT_EQ(ReadFile(otherCharts), original);
        EXPECT_EQ(main->NumeroskopStore().Count(), 60);
    }
}

// The export replaces an existing file only after asking, and as a whole: a write that fails
// leaves the old file as it was.
TEST_F(NumeroskopTransferTest, anExportThatCannotBeWrittenLeavesTheOldFile) {
    StartMain();
    StoreCharts({Person("Anna", "Berg", "01.02.1970")});
    const QString file = home->path() + QStringLiteral("/alt.csv");
    // An existing file with known content, so the check after the failed export can show it
    // untouched.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("alt");
    out.close();
    answerer.fileAnswers.push_back({file});
    // Yes answers the overwrite question, so the failure comes from the write alone.
    answerer.messageAnswers.push_back(Dialogs::Yes);
    // The fault is switched off directly after Choose. An ASSERT inside Choose only leaves Choose,
    // so this reset is still reached and later writes behave normally.
    FileIO::SetFaultForTesting(FileIO::TFault::ShortWrite);
    Choose("actNumeroskopeExportieren");
    FileIO::SetFaultForTesting(FileIO::TFault::None);
    EXPECT_TRUE(answerer.Texts().contains(QDir::toNativeSeparators(file) +
                                          QStringLiteral(" existiert bereits.\nWollen Sie die Datei überschreiben?")));
    // The last message is the error about the failed write, shown after the overwrite question.
    EXPECT_EQ(answerer.messages.back().icon, Dialogs::Icon::Error);
    EXPECT_EQ(ReadFile(file), QByteArray("alt"));
    // No file named alt.csv.*, hidden ones included, may remain beside the target after the
    // failure.
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("alt.csv.*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// The export's file dialog: a name typed without an ending gets the ending of the kind chosen.
TEST_F(NumeroskopTransferTest, theSaveDialogsEndingFollowsTheKindChosen) {
    // The dialog is built directly rather than through the menu, so its combo box can be driven.
    // Its default suffix starts as "csv", taken from the last argument.
    const auto dialog = Dialogs::MakeFileDialog(
        nullptr, {Dialogs::FileKind::Save, QStringLiteral("Numeroskope exportieren"), home->path(),
                  QStringLiteral("CSV für Tabellenkalkulationen (*.csv);;JSON (*.json)"), QStringLiteral("csv")});
    dialog->show();
    auto *kinds = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("csv"));
    kinds->setFocus();
    // One Down key in the focused combo moves to the second filter, and the suffix must follow it
    // to "json".
    QTest::keyClick(kinds, Qt::Key_Down);
    EXPECT_EQ(kinds->currentText(), QStringLiteral("JSON (*.json)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("json"));
}

// Unknown columns are named, bad rows listed with line and reason; cancelling stores nothing,
// and a stored chart is replaced only where the user ticks it (or ticks all).
TEST_F(NumeroskopTransferTest, thePreviewShowsEveryRowAndStoresOnlyWhatIsConfirmedAndChosen) {
    StartMain();
    TNumeroskop anna = Person("Anna", "Berg", "01.02.1970");
    TNumeroskop max = Person("Max", "Mustermann", "29.02.1960");
    TNumeroskop eva = Person("Eva", "Roth", "03.04.1980");
    StoreCharts({anna, max, eva});
    // The stored file's bytes before any import, compared after the cancel.
    const QByteArray before = ReadFile(ChartFile());
    // Saved by a spreadsheet: "," and Windows-1252.
    const QByteArray csv = "Nachname,Vornamen,Geburtsdatum,Geburtsort,Wohnort,Rufname,Kunde\r\n"
                           "Berg,Anna,01.02.1970,K\xF6ln,M\xFCnchen,,1\r\n"
                           "Mustermann,Max,29.02.1960,K\xF6ln,M\xFCnchen,Maxi,2\r\n"
                           ",Otto,05.06.1990,Bonn,Bonn,,3\r\n"
                           "Neu,Lea,1990-13-01,Bonn,Bonn,,4\r\n"
                           "Roth,Eva,03.04.1980,K\xF6ln,M\xFCnchen,Evi,5\r\n"
                           "Sommer,J\xFCrgen,07.08.1975,Bonn,Bonn,,6\r\n";
    const QString file = home->path() + QStringLiteral("/liste.csv");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();

    answerer.fileAnswers.push_back({file});
    Preview([&](QDialog *d) {
        auto *list = d->findChild<QTreeView *>(QStringLiteral("lstNumeroskope"));
        auto *errors = d->findChild<QTreeView *>(QStringLiteral("lstFehler"));
        ASSERT_TRUE(list && errors);
        // Only the four valid rows are listed. Anna matches the stored chart, Max and Eva differ
        // in the Rufname, and Jürgen is not stored.
        EXPECT_EQ(Column(list, 1), (QStringList{"Anna Berg", "Max Mustermann", "Eva Roth", "Jürgen Sommer"}));
        EXPECT_EQ(Column(list, 3),
                  (QStringList{"gleich wie gespeichert", "ersetzt gespeichertes", "ersetzt gespeichertes", "neu"}));
        EXPECT_EQ(Column(errors, 0), (QStringList{"4", "5"}));
        EXPECT_EQ(Column(errors, 1),
                  (QStringList{"Der Nachname fehlt.", "„1990-13-01“ ist kein Geburtsdatum der Form TT.MM.JJJJ."}));
        // The extra column Kunde is named as unknown rather than treated as a row error.
        EXPECT_TRUE(d->findChild<QLabel *>(QStringLiteral("lblUnbekannt"))->text().endsWith(QStringLiteral("„Kunde“")));
        Click(d, "btnAbbrechen");
    });
    Choose("actNumeroskopeImportieren");
    // Cancelling leaves the chart file byte for byte as it was, and the store with its three
    // charts.
    EXPECT_EQ(ReadFile(ChartFile()), before);
    EXPECT_EQ(main->NumeroskopStore().Count(), 3);

    // Max's row ticked with the keyboard: Max replaced, Eva kept, Jürgen new, in one save.
    answerer.fileAnswers.push_back({file});
    Preview([&](QDialog *d) {
        auto *list = d->findChild<QTreeView *>(QStringLiteral("lstNumeroskope"));
        // Column 4 holds the replace tick. The row is clicked first to focus the view, then Space
        // on the current index toggles Max's tick.
        const QModelIndex maxBox = list->model()->index(1, 4);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        list->setCurrentIndex(maxBox);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(maxBox.data(Qt::CheckStateRole).toInt(), Qt::Checked);
        // With one of the two replacing rows ticked, the "replace all" box shows the partial
        // state.
        EXPECT_EQ(d->findChild<QCheckBox *>(QStringLiteral("chkAlleErsetzen"))->checkState(), Qt::PartiallyChecked);
        // Two charts are taken over: Max, now ticked, and Jürgen, who is new. Anna is unchanged
        // and Eva is unticked.
        EXPECT_TRUE(d->findChild<QLabel *>(QStringLiteral("lblZusammenfassung"))
                        ->text()
                        .contains(QStringLiteral("Übernommen werden 2 Numeroskope.")));
        Click(d, "btnUebernehmen");
    });
    Choose("actNumeroskopeImportieren");
    EXPECT_EQ(main->NumeroskopStore().Count(), 4);
    EXPECT_EQ(main->NumeroskopStore().Find(max)->Rufname, FString("Maxi"));
    // Eva's stored chart keeps its empty Rufname because her row was not ticked.
    EXPECT_EQ(main->NumeroskopStore().Find(eva)->Rufname, FString(""));

    // "Alle ... ersetzen" ticks the rest.
    answerer.fileAnswers.push_back({file});
    Preview([&](QDialog *d) {
        auto *all = d->findChild<QCheckBox *>(QStringLiteral("chkAlleErsetzen"));
        // The click lands 8 pixels in, on the box itself, and ticks every replacing row at once.
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
        EXPECT_EQ(all->checkState(), Qt::Checked)
            << d->findChild<QLabel *>(QStringLiteral("lblZusammenfassung"))->text().toStdString();
        Click(d, "btnUebernehmen");
    });
    Choose("actNumeroskopeImportieren");
    EXPECT_EQ(main->NumeroskopStore().Find(eva)->Rufname, FString("Evi"));
    // A separate list loaded from the file checks that Eva's replacement reached the disk, not
    // only the store in memory.
    TNumeroskopList reread;
    reread.FileName = ChartFile().toStdString();
    ASSERT_EQ(reread.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(reread.Find(eva)->Rufname, FString("Evi"));
}

TEST_F(NumeroskopTransferTest, aBinaryFileIsRefusedWithItsReasonAndNothingChanges) {
    StartMain();
    StoreCharts({Person("Anna", "Berg", "01.02.1970")});
    const QByteArray before = ReadFile(ChartFile());
    const QString file = home->path() + QStringLiteral("/bild.csv");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The length 16 is given explicitly because the content holds null bytes, where a plain C
    // string would end.
    out.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    out.close();
    answerer.fileAnswers.push_back({file});
    Preview([&](QDialog *d) {
        EXPECT_EQ(Column(d->findChild<QTreeView *>(QStringLiteral("lstFehler")), 1),
                  QStringList{"Die Datei ist keine Text-Datei (sie enthält Null-Bytes) und wird nicht gelesen."});
        // The accept button stays disabled, so nothing can be stored from this file and only
        // Cancel is left.
        EXPECT_FALSE(d->findChild<QPushButton *>(QStringLiteral("btnUebernehmen"))->isEnabled());
        Click(d, "btnAbbrechen");
    });
    Choose("actNumeroskopeImportieren");
    EXPECT_EQ(ReadFile(ChartFile()), before);
}

// From the chart selection: the selected charts exported, and the data report of a person with
// every field, title and number, the pyramids stored under the names, and the data folder.
TEST_F(NumeroskopTransferTest, theSelectionExportsItsSelectedChartsAndPrintsTheDataReport) {
    StartMain();
    TNumeroskop max = Person("Max", "Mustermann", "29.02.1960");
    // A date title, expected both in the exported CSV row and in the report.
    max.AddOrUpdateTitle({FString("Hochzeit"), FString("12.06.1985"), TTitleType::Date});
    StoreCharts({Person("Anna", "Berg", "01.02.1970"), max, Person("Eva", "Roth", "03.04.1980")});
    // Pyramids are stored for Max and Anna, so the report can be checked to list only the reported
    // person's pyramid.
    ASSERT_TRUE(main->PyramidenStore().Add(FString("Max Mustermann")));
    ASSERT_TRUE(main->PyramidenStore().Add(FString("Anna Berg")));
    main->PyramidenStore().Save();
    const QString csv = home->path() + QStringLiteral("/auswahl.csv");
    const QString pdf = home->path() + QStringLiteral("/auskunft.pdf");
    InSelection([&](TNumeroskopauswahl *w) {
        auto *view = w->findChild<QTreeView *>(QStringLiteral("ListView1"));
        ASSERT_NE(view, nullptr);
        // indexOf matches whole texts, so a row is found only where column 0 reads exactly a space
        // followed by that first name.
        const auto rowOf = [&](const QString &first) { return Column(view, 0).indexOf(u' ' + first); };
        const QPoint anna = view->visualRect(view->model()->index(rowOf("Anna"), 0)).center();
        const QPoint maxAt = view->visualRect(view->model()->index(rowOf("Max"), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, anna);
        // A click on Anna and a Ctrl-click on Max select exactly two charts, so the export must
        // report 2.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, maxAt);
        answerer.fileAnswers.push_back({csv});
        ASSERT_TRUE(ChooseFromContextMenu(view->viewport(), maxAt, QStringLiteral("Exportieren...")));
        EXPECT_EQ(answerer.Texts().last(),
                  QStringLiteral("2 Numeroskope wurden nach %1 exportiert.").arg(QDir::toNativeSeparators(csv)));

        // A plain click leaves Max alone selected, so the report covers one person.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, maxAt);
        answerer.fileAnswers.push_back({pdf});
        answerer.previewAnswer = true;
        ASSERT_TRUE(ChooseFromContextMenu(view->viewport(), maxAt, QStringLiteral("Datenauskunft...")));
        EXPECT_EQ(answerer.fileRequests.back().caption, QStringLiteral("Datenauskunft als PDF-Datei speichern"));
        // The report passed through the print preview once before it was saved.
        EXPECT_EQ(answerer.previews, 1);
        // Rejecting closes the selection, which lets the menu action, and so InSelection, return.
        w->reject();
    });
    const QByteArray exported = ReadFile(csv);
    // Three line ends: the header and the two selected charts, with fields separated by ';'.
    EXPECT_EQ(exported.count("\r\n"), 3);
    EXPECT_TRUE(exported.contains("Max;Mustermann;;;;29.02.1960;:;Köln;;München;Hochzeit;Datum;12.06.1985"));
    EXPECT_FALSE(exported.contains("Roth"));

    const QString text = PdfText(pdf);
    for (const QString &expected :
         {QStringLiteral("Datenauskunft für Max Mustermann, geboren am 29.02.1960"),
          QStringLiteral("Persönlichkeitszahl"), QStringLiteral("Hochzeit"),
          QStringLiteral("Was Kalvora über diese Person gespeichert hat"),
          QStringLiteral("Titel „Hochzeit“ (Datum): 12.06.1985"), QStringLiteral("Geburtszeit: (leer)"),
          QStringLiteral("Prägeort: (leer)"), QStringLiteral("Wo die Daten gespeichert sind")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // Max's pyramid is listed on a line of its own, while Anna's, though stored, must not appear.
    EXPECT_TRUE(text.contains(QStringLiteral("Max Mustermann\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Anna Berg")));
    // simplified() joins text the PDF wrapped across lines before the data folder path is searched
    // for.
    EXPECT_TRUE(text.simplified().contains(QDir::toNativeSeparators(DataFolder())));
}

// From the chart editor's grid menu: the stored chart's report; a chart not stored is said.
TEST_F(NumeroskopTransferTest, theEditorsGridMenuPrintsTheDataReportOfTheStoredChart) {
    StartMain();
    TNumeroskop anna = Person("Anna", "Berg", "01.02.1970");
    anna.Rufname = FString("Anni");
    StoreCharts({anna});
    // Anna is opened from the store, so the editor shows a stored chart.
    main->OpenNumeroskop(anna);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    auto *grid = editor->findChild<TErgebnisGrid *>(QStringLiteral("strngrdAusgabe"));
    const QPoint at = grid->visualRect(grid->Model()->IndexOf(TNumeroskopRechnung::rowVornamen, 1)).center();
    const QString pdf = home->path() + QStringLiteral("/anna.pdf");
    answerer.fileAnswers.push_back({pdf});
    answerer.previewAnswer = true;
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), at, QStringLiteral("Datenauskunft...")));
    // The proposed file name, the last part of the path the dialog is given, is built from the
    // person's full name.
    EXPECT_EQ(answerer.fileRequests.back().directory.section(u'/', -1), QStringLiteral("Datenauskunft Anna Berg.pdf"));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Rufname: Anni"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Keine.")));

    // A new, empty editor. Otto Neu is typed in but never stored.
    main->Numeroskop1Click();
    auto *empty = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(empty, nullptr);
    TypeHere(empty->findChild<QLineEdit *>(QStringLiteral("edtVornamen")), QStringLiteral("Otto"));
    TypeHere(empty->findChild<QLineEdit *>(QStringLiteral("edtNachname")), QStringLiteral("Neu"));
    auto *emptyGrid = empty->findChild<TErgebnisGrid *>(QStringLiteral("strngrdAusgabe"));
    const QPoint emptyAt =
        emptyGrid->visualRect(emptyGrid->Model()->IndexOf(TNumeroskopRechnung::rowVornamen, 1)).center();
    ASSERT_TRUE(ChooseFromContextMenu(emptyGrid->viewport(), emptyAt, QStringLiteral("Datenauskunft...")));
    EXPECT_EQ(answerer.Texts().last(),
              QStringLiteral("Das Numeroskop für Otto Neu ist nicht gespeichert; speichern Sie es zuerst."));
    // Still one preview: for the unstored chart only the message appears, and no report is made.
    EXPECT_EQ(answerer.previews, 1);
}

} // namespace
