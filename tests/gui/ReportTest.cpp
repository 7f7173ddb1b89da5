// The printed chart report, printed to PDF and read back with pdftotext.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QStatusBar>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include "app/MainWindow.h"
#include "charts/FrmNumeroskop.h"
#include "charts/FrmPersTitel.h"
#include "charts/NumeroskopList.h"
#include "charts/Report.h"
#include "util/FileTransaction.h"
#include "interpretations/AboutBox.h"
#include "engine/Rechenweg.h"
#include "platform/Codec.h"
#include "util/Cp1252.h"

namespace {

// The text of a PDF, page by page.
QStringList PdfPages(const QString &pdf) {
    // PdfText's result is split at form feeds; a text that ends in a form feed leaves an empty
    // last piece, which is dropped, so "A\fB\f" gives two pages, not three.
    QStringList pages = PdfText(pdf).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// True when the texts appear in this order.
bool InOrder(const QString &text, const QStringList &texts) {
    // The search resumes where the previous match ended, so texts {"b", "a"} in "a b c" fail: "b"
    // is found at 2, and "a" is then searched from 3 and not found.
    qsizetype at = 0;
    for (const QString &t : texts) {
        at = text.indexOf(t, at);
        if (at < 0) {
            // The failure names the first text not found after its predecessor, whether it is
            // absent or only placed earlier.
            ADD_FAILURE() << "missing or out of order: " << t.toStdString();
            return false;
        }
        // Moving past the whole match means overlapping texts cannot share letters, and a text
        // listed twice must occur twice.
        at += t.size();
    }
    return true;
}

// Each test drives one main window with scripted dialog answers in `answerer` and writes its PDFs
// into the folder `home`.
class ReportTest : public GuiTest {
protected:
    // Builds `titles` numbered titles, "Titel1" to "TitelN", each holding the text "Wert", and
    // opens the chart through the overload below.
    TFrmNumeroskop *EditorFor(const char *first, const char *last, int titles = 0) {
        std::vector<TNumeroskop::TPT> numbered;
        for (int t = 0; t < titles; ++t)
            numbered.push_back({FString(("Titel" + std::to_string(t + 1)).c_str()), FString("Wert"), TTitleType::Text});
        return EditorFor(first, last, numbered);
    }
    // Every chart gets the same birth date, birth place and residence, so only the names and
    // titles differ between tests.
    TFrmNumeroskop *EditorFor(const char *first, const char *last, const std::vector<TNumeroskop::TPT> &titles) {
        // The main window starts on first use only; later calls open further charts in the same
        // window.
        if (!main)
            StartMain();
        TNumeroskop chart;
        // The names and the residence "Köln" go through L1252, while the ASCII-only values use
        // FString directly.
        chart.Vorname = L1252(first);
        chart.Nachname = L1252(last);
        // The leap day gives the report's expected values "Fische" and "29 / 11 / 2".
        chart.Geburtsdatum = FString("29.02.1960");
        chart.Geburtsort = FString("Hamburg");
        chart.Wohnort = L1252("Köln");
        for (const TNumeroskop::TPT &title : titles)
            chart.AddOrUpdateTitle(title);
        main->OpenNumeroskop(chart);
        // The chart just opened is taken as the active document; the cast yields null if that is
        // not a chart editor.
        return qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    }
    // Prints the editor's chart through the preview into a PDF file chosen as the printer.
    QStringList Print(TFrmNumeroskop *editor, const QString &name) {
        // Setting PrinterFile sends the print into this path, so no printer or file dialog is
        // needed.
        const QString pdf = home->path() + u'/' + name;
        main->PrinterFile = pdf;
        // The scripted preview answer is set before the click, as the print path shows a preview
        // first.
        answerer.previewAnswer = true;
        Child<QPushButton>(editor, "btnDrucken")->click();
        // Pages are still read back when the file is missing, so a failed print also fails the
        // page assertions that follow.
        EXPECT_TRUE(QFile::exists(pdf));
        return PdfPages(pdf);
    }
    // The program started on this test's data folder without a screen; its exit code.
    int RunProgram(const QStringList &arguments, QString *error = nullptr) const {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing XDG_DATA_HOME at `home` makes the child read and write this test's data, not
        // the user's.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
        // With no platform plugin override and no DISPLAY, the child has no screen, which is what
        // the command-line mode must cope with.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KALVORA_BIN), arguments);
        // Waits at most 60 seconds; the exit code is read whether or not the process finished in
        // time.
        process.waitForFinished(60000);
        if (error)
            *error = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }
};

} // namespace

TEST_F(ReportTest, AChartPrintsItsHeadingEveryRowAndTheFooter) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    const QStringList pages = Print(editor, QStringLiteral("max.pdf"));
    // With no titles, the whole chart must fit on a single page.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(InOrder(pages[0], {"Numeroskop für Max Mustermann",
                                   "Persönliche Daten",
                                   "Quersumme",
                                   "Goldenes",
                                   "Dreieck",
                                   "Vornamen",
                                   "Max",
                                   "10 / 1",
                                   "Nachname",
                                   "Mustermann",
                                   "Gesamt Name",
                                   "Max Mustermann",
                                   "49 / 13 / 4",
                                   "Persönlichkeitszahl",
                                   "Herzzahl",
                                   "Monogrammzahl",
                                   "Geburtsname",
                                   "Rufname",
                                   "Kosename",
                                   "Geburtsdatum",
                                   "29.02.1960",
                                   "29 / 11 / 2",
                                   "Geburtszeit",
                                   "Sternzeichen",
                                   "Fische",
                                   "Schicksalszahl",
                                   "Geburtsort",
                                   "Hamburg",
                                   "Prägeort",
                                   "Wohnort",
                                   "Köln",
                                   TReport::Footer(),
                                   TReport::Hyperlink()}));
    // One preview per print: the report is not previewed twice.
    EXPECT_EQ(answerer.previews, 1);
}

TEST_F(ReportTest, FortyTitlesContinueOnASecondPageWithTheHeadingsRepeated) {
    // Forty titles are more than the first page holds, so the rows continue on a second page.
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann", 40);
    const QStringList pages = Print(editor, QStringLiteral("titles.pdf"));
    ASSERT_EQ(pages.size(), 2);
    QStringList titles;
    for (int t = 1; t <= 40; ++t)
        titles << QStringLiteral("Titel%1 ").arg(t);
    const QString all = pages.join(QString());
    // The appended space lets "Titel40 " match even when it is the last text of the page.
    EXPECT_TRUE(InOrder(all + u' ', titles));
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains(QStringLiteral("Persönliche Daten")));
        EXPECT_TRUE(page.contains(TReport::Footer()));
    }
    // The second page says whose chart it continues, above the column headings.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Fortsetzung")));
    EXPECT_TRUE(InOrder(pages[1], {"Numeroskop für Max Mustermann (Fortsetzung)", "Persönliche Daten"}));
}

// Arial, or Liberation Sans with Arial's widths, for the report's texts.
TEST_F(ReportTest, TheReportIsSetInArialOrLiberationSans) {
    Print(EditorFor("Max", "Mustermann"), QStringLiteral("schrift.pdf"));
    // pdffonts lists the fonts embedded in the PDF, one per line, with the name in the first
    // column.
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdffonts")),
                  {home->path() + QStringLiteral("/schrift.pdf")});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString fonts = QString::fromUtf8(process.readAllStandardOutput());
    QStringList names;
    // Only the text before the first space is kept; header lines become names that never match a
    // font.
    for (const QString &line : fonts.split(u'\n'))
        names << line.section(u' ', 0, 0);
    // Text, bold column headings, bold italic heading.
    for (const char *style : {"", "-Bold", "-BoldItalic"})
        EXPECT_TRUE(names.contains(QStringLiteral("LiberationSans") + QLatin1String(style)) ||
                    names.contains(QStringLiteral("Arial") + QLatin1String(style)) ||
                    names.contains(QStringLiteral("ArialMT") + QLatin1String(style)))
            << "Arial" << style << " is missing:\n"
            << fonts.toStdString();
}

TEST_F(ReportTest, AnIncompleteChartIsRefusedAndNothingIsPrinted) {
    // A new, empty chart is made through the menu action, and only the first name is filled, so
    // the required fields stay incomplete.
    StartMain();
    Child<QAction>(main, "actNumeroskoperstellen")->trigger();
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    Child<QLineEdit>(editor, "edtVornamen")->setText(QStringLiteral("Max"));
    main->PrinterFile = home->path() + QStringLiteral("/none.pdf");
    answerer.previewAnswer = true;
    // Earlier messages are cleared, so the size check counts only the refusal.
    answerer.messages.clear();
    Child<QPushButton>(editor, "btnDrucken")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Bitte geben Sie in allen gelben Datenfeldern Daten ein, \n"
                                                        "damit das Numeroskop gedruckt werden kann !!"));
    // The refusal comes before the preview, so no preview is shown and no file is created.
    EXPECT_EQ(answerer.previews, 0);
    EXPECT_FALSE(QFile::exists(main->PrinterFile));
}

TEST_F(ReportTest, TwoOpenChartsEachPrintTheirOwn) {
    TFrmNumeroskop *max = EditorFor("Max", "Mustermann");
    // Erika's chart opens second and is printed first; Max's page is then checked for any leftover
    // of Erika.
    TFrmNumeroskop *erika = EditorFor("Erika", "Musterfrau");
    EXPECT_TRUE(
        Print(erika, QStringLiteral("erika.pdf")).value(0).contains(QStringLiteral("Numeroskop für Erika Musterfrau")));
    const QString maxPage = Print(max, QStringLiteral("max.pdf")).value(0);
    EXPECT_TRUE(maxPage.contains(QStringLiteral("Numeroskop für Max Mustermann")));
    EXPECT_FALSE(maxPage.contains(QStringLiteral("Erika")));
    // Through the main window's "Drucken": the active window's chart.
    main->ClientArea()->setActiveSubWindow(max->SubWindow());
    main->PrinterFile = home->path() + QStringLiteral("/active.pdf");
    // The scripted preview answer is still set from the earlier Print calls.
    Child<QAction>(main, "actDrucken")->trigger();
    EXPECT_TRUE(PdfPages(main->PrinterFile).value(0).contains(QStringLiteral("Max Mustermann")));
}

TEST_F(ReportTest, WithoutAnyPrinterItAsksForAPdfFile) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    QPrinter probe;
    // Where a printer can be configured, no file is asked for, so the test cannot run on that
    // machine.
    if (main->ConfigurePrinter(probe))
        GTEST_SKIP() << "this machine has a printer";
    const QString pdf = home->path() + QStringLiteral("/gewaehlt.pdf");
    // The queued file answer is what the file dialog returns: the PDF path.
    answerer.fileAnswers.push_back({pdf});
    answerer.previewAnswer = true;
    Child<QPushButton>(editor, "btnDrucken")->click();
    // Exactly one file request, and it must offer only PDF files.
    ASSERT_EQ(answerer.fileRequests.size(), 1u);
    EXPECT_EQ(answerer.fileRequests[0].filter, QStringLiteral("PDF-Datei (*.pdf)"));
    EXPECT_TRUE(PdfPages(pdf).value(0).contains(QStringLiteral("Numeroskop für Max Mustermann")));
}

// An existing PDF file is replaced only when the user says so.
TEST_F(ReportTest, WithoutAnyPrinterAnExistingPdfIsReplacedOnlyAfterAsking) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    QPrinter probe;
    if (main->ConfigurePrinter(probe))
        GTEST_SKIP() << "this machine has a printer";
    const QString pdf = home->path() + QStringLiteral("/vorhanden.pdf");
    {
        // A file with known content stands in the way, so the test can check whether it was
        // replaced.
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    answerer.previewAnswer = true;
    answerer.fileAnswers.push_back({pdf});
    // The first overwrite question is answered No.
    answerer.messageAnswers.push_back(Dialogs::No);
    answerer.messages.clear();
    Child<QPushButton>(editor, "btnDrucken")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text,
              QDir::toNativeSeparators(pdf) +
                  QStringLiteral(" existiert bereits.\nWollen Sie die Datei überschreiben?"));
    // Yes and No are offered, with No as the default, so pressing Enter keeps the existing file.
    EXPECT_EQ(answerer.messages[0].buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    // Declining ends the print before the preview, and the old content "alt" is still there.
    EXPECT_EQ(answerer.previews, 0);
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("alt"));
    kept.close();

    // The second round chooses the same file and answers Yes, so the preview appears and the PDF
    // replaces the old file.
    answerer.fileAnswers.push_back({pdf});
    answerer.messageAnswers.push_back(Dialogs::Yes);
    Child<QPushButton>(editor, "btnDrucken")->click();
    EXPECT_EQ(answerer.previews, 1);
    EXPECT_TRUE(PdfPages(pdf).value(0).contains(QStringLiteral("Numeroskop für Max Mustermann")));
    // Said as a save is: quietly, in the status bar.
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("PDF-Datei '") + QDir::toNativeSeparators(pdf) + QStringLiteral("' geschrieben."));
}

// A very long surname wraps between its words or after its hyphens, in a smaller type where
// one word is wider than its cell, not inside a word.
TEST_F(ReportTest, AVeryLongSurnameIsNotBrokenInsideAWord) {
    // The first surname is one unbroken word; the second has hyphens at which a break is allowed.
    const char *kSurnames[] = {"Wolfeschlegelsteinhausenbergerdorffvoralt",
                               "Müller-Lüdenscheidtmeyerhausen-Wolfenbüttelermann"};
    for (const char *surname : kSurnames) {
        SCOPED_TRACE(surname);
        TFrmNumeroskop *editor = EditorFor("Max", surname);
        const QStringList pages = Print(editor, QStringLiteral("lang.pdf"));
        ASSERT_FALSE(pages.isEmpty());
        QString text = pages[0];
        // A line that ends after a hyphen is the allowed break.
        text.replace(QStringLiteral("-\n"), QStringLiteral("-"));
        const QString name = QString::fromUtf8(surname);
        // Fewer than two whole occurrences means the name was broken inside a word in the heading
        // or in its row.
        EXPECT_GE(text.count(name), 2) << text.toStdString(); // the heading and the row of the surname
        // Closing asks whether to save; the queued No discards the chart.
        answerer.messageAnswers.push_back(Dialogs::No);       // not saved
        editor->CloseWindow();
        // Pending events are processed so the window is gone before the next surname opens its own
        // editor.
        Flush();
        answerer.messages.clear();
    }
}

// A PDF file that cannot be written (its folder has gone since it was chosen as the printer)
// is said so; no note claims it was written.
TEST_F(ReportTest, APdfThatCannotBeWrittenIsSaidSo) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    // The folder "fehlt" is never created, so writing the PDF fails after the preview.
    const QString pdf = home->path() + QStringLiteral("/fehlt/bericht.pdf");
    main->PrinterFile = pdf;
    answerer.previewAnswer = true;
    answerer.messages.clear();
    Child<QPushButton>(editor, "btnDrucken")->click();
    // The failure shows only once printing runs, after the preview.
    EXPECT_EQ(answerer.previews, 1);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Die PDF-Datei ") + QDir::toNativeSeparators(pdf) +
                                             QStringLiteral(" kann nicht geschrieben werden."));
    // An empty status bar shows that no "written" note was given.
    EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty());
}

// The real preview: it fits the screen with every control in view, and its print button
// prints into the chosen file without asking for a printer again.
TEST_F(ReportTest, ThePreviewFitsTheScreenAndItsPrintButtonPrintsAtOnce) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    const QString pdf = home->path() + QStringLiteral("/vorschau.pdf");
    main->PrinterFile = pdf;
    bool askedAgain = false;
    // previewStep receives the real preview dialog, which the test inspects and then drives.
    answerer.previewStep = [&](QDialog *preview) {
        const QRect screen = preview->screen()->availableGeometry();
        // The whole frame, title bar included, must lie within the screen's available area.
        EXPECT_TRUE(screen.contains(preview->frameGeometry()))
            << preview->frameGeometry().width() << "x" << preview->frameGeometry().height();
        QCheckBox *path = nullptr;
        QToolButton *print = nullptr;
        for (QToolBar *bar : preview->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                // Separators and hidden actions have no control to show, so only visible actions
                // are checked.
                if (action->isSeparator() || !action->isVisible())
                    continue;
                QWidget *widget = bar->widgetForAction(action);
                ASSERT_TRUE(widget);
                EXPECT_TRUE(widget->isVisible()) << action->text().toStdString() << " is out of view";
                // Each control's rectangle, mapped into the preview's coordinates, must lie fully
                // inside the preview.
                EXPECT_TRUE(preview->rect().contains(QRect(widget->mapTo(preview, QPoint(0, 0)), widget->size())))
                    << action->text().toStdString() << " is cut off";
                if (auto *box = qobject_cast<QCheckBox *>(widget); box && box->text() == "Rechenweg anhängen")
                    path = box;
                // The print button is found by the translated "Print" action text, so this works
                // in any language the dialog uses.
                if (auto *button = qobject_cast<QToolButton *>(widget);
                    button && action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    print = button;
            }
        }
        EXPECT_TRUE(path);
        ASSERT_TRUE(print);
        // A print dialog that opens now would ask for the printer once more: note it and cancel it.
        auto *guard = new QTimer(preview);
        QObject::connect(guard, &QTimer::timeout, preview, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QPrintDialog *>(widget); dialog && dialog->isVisible()) {
                    askedAgain = true;
                    dialog->reject();
                }
        });
        guard->start(0);
        print->click();
        // A preview still open after printing is closed by the test, and counts as a failure.
        QTimer::singleShot(0, preview, [guard, preview] {
            if (!preview->isVisible())
                return;
            ADD_FAILURE() << "the preview stayed open";
            guard->stop();
            preview->reject();
        });
    };
    Child<QPushButton>(editor, "btnDrucken")->click();
    EXPECT_EQ(answerer.previews, 1);
    // askedAgain is set only by the guard, so false means no print dialog appeared during the
    // print.
    EXPECT_FALSE(askedAgain);
    EXPECT_TRUE(PdfPages(pdf).value(0).contains(QStringLiteral("Numeroskop für Max Mustermann")));
}

// The footer names the web address that the about box's link shows and opens.
TEST_F(ReportTest, TheFooterAndTheAboutBoxNameOneWebAddress) {
    TAboutBox about;
    QTextDocument link;
    // The label holds HTML; a QTextDocument turns it into the link's plain text.
    link.setHtml(Child<QLabel>(&about, "WebLink")->text());
    const QString address = link.toPlainText().trimmed();
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
    const QStringList pages = Print(EditorFor("Max", "Mustermann"), QStringLiteral("adresse.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // The address must be the last line of the page, directly after a newline.
    EXPECT_TRUE(pages[0].trimmed().endsWith(u'\n' + address)) << pages[0].toStdString();
}

TEST_F(ReportTest, TheCommandLineWritesPdfsWithoutAWindow) {
    // Two stored charts in this test's data folder.
    StartMain();
    // Both charts share a surname, so the name lookup must use the first name too.
    for (const char *first : {"Max", "Erika"}) {
        TNumeroskop chart;
        chart.Vorname = FString(first);
        chart.Nachname = FString("Mustermann");
        chart.Geburtsdatum = FString("29.02.1960");
        main->NumeroskopStore().Store(chart);
    }
    // Saving writes the store to the data folder that the child process reads.
    main->NumeroskopStore().Save();
    // Wraps RunProgram so the calls below stay short.
    const auto run = [this](const QStringList &arguments, QString *error = nullptr) {
        return RunProgram(arguments, error);
    };
    const QString one = home->path() + QStringLiteral("/one.pdf");
    EXPECT_EQ(run({QStringLiteral("--pdf"), one, QStringLiteral("--numeroskop"), QStringLiteral("Erika Mustermann")}),
              0);
    QStringList pages = PdfPages(one);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Numeroskop für Erika Mustermann")));
    // The name is found whatever its case.
    EXPECT_EQ(run({QStringLiteral("--pdf"), one, QStringLiteral("--numeroskop"), QStringLiteral("erika MUSTERMANN")}),
              0);
    pages = PdfPages(one);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Numeroskop für Erika Mustermann")));

    const QString all = home->path() + QStringLiteral("/all.pdf");
    // Without --numeroskop every stored chart is printed, one page each.
    EXPECT_EQ(run({QStringLiteral("--pdf"), all}), 0);
    pages = PdfPages(all);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Mustermann")));
    // Erika is on exactly one of the two pages, whichever order the charts come in.
    EXPECT_NE(pages[0].contains(QStringLiteral("Erika")), pages[1].contains(QStringLiteral("Erika")));

    QString error;
    // An unknown name exits with 1 and explains itself on standard error.
    EXPECT_EQ(
        run({QStringLiteral("--pdf"), one, QStringLiteral("--numeroskop"), QStringLiteral("Otto Normal")}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("Es ist kein Numeroskop für \"Otto Normal\" gespeichert.")));
    // A path whose folder does not exist also exits with 1, with the write failure named on
    // standard error.
    EXPECT_EQ(run({QStringLiteral("--pdf"), QStringLiteral("/kein/ordner/x.pdf")}, &error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("kann nicht geschrieben werden")));
    // Help is a normal exit with 0; `error` now holds that run's standard error.
    EXPECT_EQ(run({QStringLiteral("--help")}, &error), 0);
}

// A restore killed after its journal was written is finished before --pdf reads the charts, as
// the program's start does: the report shows the restored charts, not the half-replaced folder.
TEST_F(ReportTest, ThePdfOfTheCommandLineFollowsAnInterruptedRestore) {
    // The data folder is prepared by hand here, without starting the main window.
    ASSERT_TRUE(QDir().mkpath(DataFolder()));
    const std::string folder = DataFolder().toStdString();
    const std::string charts = folder + "Numeroskope.kvsk", restored = charts + ".kvtmp-abcdefghij";
    TNumeroskopList backup;
    // The backup holding Erika's chart is saved under the temporary name beside the charts file.
    backup.FileName = restored;
    TNumeroskop chart;
    chart.Vorname = FString("Erika");
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    backup.Store(chart);
    backup.Save();
    // The charts file itself is overwritten with four zero bytes.
    QFile empty(QString::fromStdString(charts));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write(QByteArray(4, '\0')); // no chart
    empty.close();
    QFile journal(QString::fromStdString(folder + TFileTransaction::kJournalName));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The journal lists the charts file and then the temporary file, as the restore left them.
    journal.write(QByteArray::fromStdString("KVJOURNAL 1\nvorwaerts\n" + charts + "\n" + restored + "\n\nENDE\n"));
    journal.close();

    const QString pdf = home->path() + QStringLiteral("/alle.pdf");
    QString error;
    // The restore must be finished first, or the report would show the contents of the overwritten
    // charts file.
    ASSERT_EQ(RunProgram({QStringLiteral("--pdf"), pdf}, &error), 0) << error.toStdString();
    EXPECT_TRUE(PdfPages(pdf).value(0).contains(QStringLiteral("Erika"))) << PdfPages(pdf).join(u'|').toStdString();
    // A journal still there after the run would mean the restore was not finished.
    EXPECT_FALSE(QFile::exists(journal.fileName()));
}

// The preview offers "Rechenweg anhängen"; ticked, the calculation path of every row follows
// the chart from a new page, with the footer on each; unticked, the report stays as it was.
TEST_F(ReportTest, TheCalculationPathAsAnAppendix) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    const QStringList plain = Print(editor, QStringLiteral("plain.pdf"));
    // The preview offers exactly one option, and it is unticked unless told otherwise.
    EXPECT_EQ(answerer.previewOptions, QStringList{QStringLiteral("Rechenweg anhängen")});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].contains(QStringLiteral("Rechenweg")));

    // Ticking the option for the second print makes the appendix follow the chart.
    answerer.previewTicks = {QStringLiteral("Rechenweg anhängen")};
    const QStringList pages = Print(editor, QStringLiteral("appendix.pdf"));
    ASSERT_GE(pages.size(), 2);
    // The chart's page must be unchanged by the appendix: identical text to the plain print.
    EXPECT_EQ(pages[0], plain[0]);
    const QString appendix = pages.mid(1).join(u'\n');
    // The letter values 4 + 1 + 5 give 10, whose digits add to 1, the "10 / 1" of the chart row.
    EXPECT_TRUE(InOrder(appendix, {"Rechenweg: Numeroskop für Max Mustermann", "Vornamen: Max",
                                   "Buchstaben: M 4, A 1, X 5", "Summe: 4 + 1 + 5 = 10", "Quersumme: 10 → 1 (10 / 1)",
                                   "Goldenes Dreieck: 5 / 6 / 2", "Persönlichkeitszahl (Konsonanten): Max Mustermann",
                                   "(A 1)", "Summe:", "= 36", "(36 / 9)", "Monogrammzahl (Anfangsbuchstaben): MM",
                                   "Geburtsdatum: 29.02.1960", "Gruppen: 29 → 11 → 2; 02 → 2; 1960 → 16 → 7",
                                   "Summe: 2 + 9 + 0 + 2 + 1 + 9 + 6 + 0 = 29", TReport::Footer()}))
        << appendix.toStdString();
    for (const QString &page : pages)
        EXPECT_TRUE(page.contains(TReport::Footer()));
}

// A title of 600 letters: its letters and its sum run over several lines and pages, and no
// page loses its footer or runs into it.
TEST_F(ReportTest, TheAppendixOfALongTitleStaysOnItsPages) {
    std::string letters;
    // "Anna Maria " has 11 letters; 55 copies make 605, cut back to 600, so the text ends in "Anna
    // M".
    while (letters.size() < 600)
        letters += "Anna Maria ";
    letters.resize(600);
    auto *editor = EditorFor("Max", "Mustermann", {{FString("Lang"), FString(letters.c_str()), TTitleType::Text}});
    ASSERT_TRUE(editor);
    answerer.previewTicks = {QStringLiteral("Rechenweg anhängen")};
    const QStringList pages = Print(editor, QStringLiteral("long.pdf"));
    // A title this long must spread its appendix over at least two pages after the chart.
    ASSERT_GE(pages.size(), 3);
    for (const QString &page : pages) {
        // Each page ending in the hyperlink shows that no appendix text ran past the footer.
        EXPECT_TRUE(page.trimmed().endsWith(TReport::Hyperlink())) << page.toStdString();
        EXPECT_EQ(page.count(TReport::Footer()), 1);
    }
    const QString all = pages.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Lang: Anna Maria")));
    // The expected sum comes from the same calculation class, not from a number in the test.
    const TRechenweg path = TRechenweg::OfText(FString(letters.c_str()));
    EXPECT_TRUE(all.contains(QStringLiteral("= %1").arg(path.sum))) << path.sum;
}

// The appendix has the rows from the birth date too: their groups, sum and reduction, and the
// sign with its days.
TEST_F(ReportTest, TheAppendixHasTheRowsFromTheBirthDate) {
    TFrmNumeroskop *editor = EditorFor("Max", "Mustermann");
    answerer.previewTicks = {QStringLiteral("Rechenweg anhängen")};
    // The chart page is skipped and the appendix pages are joined, so the checks can span page
    // breaks.
    const QString appendix = Print(editor, QStringLiteral("datum.pdf")).mid(1).join(u'\n');
    EXPECT_TRUE(
        InOrder(appendix, {"Sternzeichen: 29.02.1960", "Geburtstag 29.02.: Fische (20.02. bis 20.03.)",
                           "Schicksalszahl: 29.02.1960", "Tag, Monat und Jahr: 29 → 11 → 2; 02 → 2; 1960 → 16 → 7",
                           "Summe: 2 + 9 + 0 + 2 + 1 + 9 + 6 + 0 = 29", "Quersumme: 29 → 11 → 2 (29 / 11 / 2)",
                           "GeburtsTAGszahl: 29.02.1960", "Tag: 29 → 11 → 2", "Quersumme: 11 → 2 (2)",
                           "GeburtsMONATszahl: 29.02.1960", "GeburtsJAHRESzahl: 29.02.1960", "Jahr: 1960 → 16 → 7",
                           "Quersumme: 16 → 7 (7)"}))
        << appendix.toStdString();
}
