// The chart selection, the dictionary browser and the pyramid selection, opened from the menu
// and used as the user does: typing into the filter boxes, clicking headers and rows.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "app/MainWindow.h"
#include "charts/FrmNumeroskop.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Numeroskopauswahl.h"
#include "dictionary/FrmOpenWB.h"
#include "dictionary/FrmWortEingabe.h"
#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "platform/FilteredList.h"
#include "pyramids/FrmDreiecke.h"
#include "pyramids/FrmOpenMFP.h"
#include "util/Cp1252.h"

namespace {

class SelectionListsTest : public GuiTest {
protected:
    // Runs a modal window opened by command; step acts in it while it is shown.
    template <typename Window> void InWindow(QAction *command, std::function<void(Window *)> step) {
        bool ran = false;
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            auto *window = qobject_cast<Window *>(dialog);
            ASSERT_NE(window, nullptr);
            ran = true;
            step(window);
        });
        command->trigger();
        EXPECT_TRUE(ran);
    }

    // Types a pattern into a filter box as the user does, then lets the refill happen.
    static void Filter(TFilteredList *list, int column, const QString &text) {
        QLineEdit *edit = list->FilterBox(column)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        TypeHere(edit, text);
        EXPECT_TRUE(list->RefreshPending());
        list->Refill();
    }

    static QStringList Column(TFilteredList *list, int column) {
        QStringList texts;
        for (int r = 0; r < list->RowCount(); ++r)
            texts << list->View()->model()->index(r, column).data().toString().mid(1);
        return texts;
    }

    static void ClickRow(TFilteredList *list, int row) {
        QTreeView *view = list->View();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // As the platform delivers it: a click, then the second press as a double click.
    static void DoubleClick(QWidget *widget, const QPoint &pos) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    }

    static void ClickHeader(TFilteredList *list, int column) {
        QHeaderView *header = list->View()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    void StoreCharts(std::initializer_list<std::pair<const char *, const char *>> names) {
        for (const auto &[first, last] : names) {
            TNumeroskop chart;
            chart.Vorname = L1252(first);
            chart.Nachname = L1252(last);
            chart.Geburtsdatum = FString("12.03.1970");
            chart.Geburtsort = FString("Hamburg");
            chart.Wohnort = FString("Bonn");
            main->Numeroskope.Store(chart);
        }
    }
};

} // namespace

TEST_F(SelectionListsTest, ChartSelectionFiltersSortsOpensAndDeletes) {
    StartMain();
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [](TNumeroskopauswahl *w) {
        EXPECT_EQ(w->ListView1->RowCount(), 0); // an empty store
        EXPECT_FALSE(w->btnOk->isEnabled());
        EXPECT_FALSE(w->btnDel->isEnabled());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Numeroskopauswahl"));
    });

    StoreCharts({{"Anna", "Berg"}, {"anton", "Adler"}, {"Hanna", "Zorn"}, {"Annabell", "Kurz"}});
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        TFilteredList *list = w->ListView1;
        const struct {
            const char *pattern;
            QStringList listed;
        } patterns[] = {
            {"A*", {"Anna", "anton", "Annabell"}},
            {"a*", {"Anna", "anton", "Annabell"}},
            {"ANNA", {"Anna"}},
            {"*", {"Anna", "anton", "Hanna", "Annabell"}},
        };
        for (const auto &p : patterns) {
            Filter(list, 0, QString::fromUtf8(p.pattern));
            EXPECT_EQ(Column(list, 0), p.listed) << p.pattern;
        }
        // Refused characters; an emptied box shows "*" again when left.
        Filter(list, 0, QStringLiteral("1-.ß"));
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QString());
        list->FilterBox(1)->lineEdit()->setFocus();
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QStringLiteral("*"));
        // The date box sets its own full stops and takes no letter and no eleventh character.
        Filter(list, 3, QStringLiteral("12031970"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        TypeHere(list->FilterBox(3)->lineEdit(), QStringLiteral("5x"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        list->Refill();
        EXPECT_EQ(list->RowCount(), 4);

        // "Name" ascending, then descending; "Vorname" ascending.
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Adler", "Berg", "Kurz", "Zorn"}));
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Zorn", "Kurz", "Berg", "Adler"}));
        ClickHeader(list, 0);
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell", "Hanna", "anton"}));

        // Right clicks on a header or below the last row open no menu.
        EXPECT_TRUE(ContextMenuEntries(list->View()->header()->viewport(), QPoint(5, 5)).isEmpty());
        EXPECT_TRUE(ContextMenuEntries(list->View()->viewport(), QPoint(5, 400)).isEmpty());

        // Opening twice gives one editor, which shows the chart's grid; the list stays open.
        ClickRow(list, 0);
        EXPECT_TRUE(w->btnOk->isEnabled());
        w->btnOk->click();
        w->btnOk->click();
        EXPECT_TRUE(w->isVisible());

        // Deleting: singular, then plural with both names in quotes.
        answerer.messageAnswers = {Dialogs::No, Dialogs::Yes};
        ChooseFromContextMenu(list->View()->viewport(),
                              list->View()->visualRect(list->View()->model()->index(3, 0)).center(),
                              QStringLiteral("Löschen"));
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie das Numeroskop für\n'anton Adler'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Numeroskop löschen"));
        EXPECT_EQ(answerer.messages.back().defaultButton, Dialogs::No);
        EXPECT_EQ(list->RowCount(), 4);
        list->View()->selectAll();
        list->View()->selectionModel()->select(list->View()->model()->index(0, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        list->View()->selectionModel()->select(list->View()->model()->index(1, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        w->btnDel->click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie die Numeroskope für\n'Hanna Zorn'\n'anton Adler'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Numeroskope löschen"));
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell"}));
    });
    EXPECT_EQ(main->Numeroskope.Count(), 2);
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Codec::ToQ(editor->Grid().Cell(TNumeroskopRechnung::rowGesamtName, 1)), QStringLiteral(" Anna Berg"));
    TNumeroskopList reloaded;
    reloaded.FileName = main->Numeroskope.FileName;
    EXPECT_EQ(reloaded.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(reloaded.Count(), 2);
}

TEST_F(SelectionListsTest, DictionaryBrowserFiltersByEveryColumn) {
    StartMain();
    main->Woerterbuch.Add(FString("Auto"));
    main->Woerterbuch.Add(L1252("ärger"));
    const int words = main->Woerterbuch.Count();
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        TFilteredList *list = w->ListView1;
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("%1 / %1").arg(words));
        EXPECT_EQ(list->SortImage(0), 0);

        Filter(list, 0, QStringLiteral("A*"));
        EXPECT_TRUE(Column(list, 0).contains(QStringLiteral("Auto")));
        EXPECT_FALSE(Column(list, 0).contains(QStringLiteral("ärger")));
        Filter(list, 0, QStringLiteral("ä*"));
        EXPECT_TRUE(Column(list, 0).contains(QStringLiteral("ärger")));
        Filter(list, 0, QStringLiteral("7"));
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QString()); // no digits in "Worte"
        list->Refill();

        const struct {
            int column;
            const char *pattern;
            std::function<bool(const QString &)> holds;
        } filters[] = {
            {1, "*2", [](const QString &chain) { return chain.endsWith(u'2'); }},
            {2, "4*", [](const QString &code) { return code.startsWith(u'4'); }},
            {2, "47", [](const QString &code) { return code == QLatin1String("472"); }},
        };
        for (const auto &f : filters) {
            Filter(list, f.column, QString::fromUtf8(f.pattern));
            ASSERT_GT(list->RowCount(), 0) << f.pattern;
            for (const QString &value : Column(list, f.column))
                EXPECT_TRUE(f.holds(value)) << f.pattern << " " << value.toStdString();
            Filter(list, f.column, QStringLiteral("*"));
        }
        Filter(list, 1, QStringLiteral("a"));
        EXPECT_EQ(list->FilterBox(1)->lineEdit()->text(), QString()); // no letters in "Quersumme"
        list->FilterBox(3)->setCurrentIndex(list->FilterBox(3)->findText(QStringLiteral("5")));
        list->Refill();
        ASSERT_GT(list->RowCount(), 0);
        for (const QString &target : Column(list, 3))
            EXPECT_EQ(target, QStringLiteral("5"));
        EXPECT_TRUE(w->pnlCount->text().startsWith(QStringLiteral("%1 / ").arg(words)));

        // Sorting by "Quersumme" twice reverses the order.
        list->FilterBox(3)->setCurrentIndex(0);
        list->Refill();
        ClickHeader(list, 1);
        const QStringList ascending = Column(list, 0);
        ClickHeader(list, 1);
        QStringList descending = Column(list, 0);
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(descending, ascending);

        // Right clicks on headers: "Worte" offers to add a word, "Quersumme" nothing.
        QHeaderView *header = list->View()->header();
        EXPECT_EQ(ContextMenuEntries(header->viewport(), QPoint(header->sectionViewportPosition(0) + 5, 5)).keys(),
                  QStringList{QStringLiteral("Neues Wort hinzufügen...")});
        EXPECT_TRUE(
            ContextMenuEntries(header->viewport(), QPoint(header->sectionViewportPosition(1) + 5, 5)).isEmpty());
    });
}

TEST_F(SelectionListsTest, DictionaryBrowserAddsCorrectsAndDeletesWords) {
    StartMain();
    main->Woerterbuch.Remove(FString("Liebe"));
    main->Woerterbuch.Remove(L1252("Häuser"));
    ASSERT_TRUE(main->Woerterbuch.Contains(FString("Haus")));
    main->OpenPyramide({QStringLiteral("Haus")});
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        TFilteredList *list = w->ListView1;
        // Adding "Liebe"; then "LIEBE" is refused by the dialog itself.
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Wort hinzufügen"));
            TypeHere(entry->edtText, QStringLiteral("L"));
            EXPECT_FALSE(entry->btnOk->isEnabled());
            EXPECT_EQ(entry->lblMsg->text(), QStringLiteral("Mindestens zwei Buchstaben erforderlich"));
            TypeHere(entry->edtText, QStringLiteral("i3ebe"));
            EXPECT_EQ(entry->edtText->text(), QStringLiteral("Liebe"));
            entry->btnOk->click();
        });
        w->btnNeuesWort->click();
        EXPECT_TRUE(main->Woerterbuch.Contains(FString("Liebe")));
        ASSERT_GE(list->CurrentRow(), 0);
        EXPECT_EQ(Column(list, 0).at(list->CurrentRow()), QStringLiteral("Liebe"));
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            TypeHere(entry->edtText, QStringLiteral("LIEBE"));
            EXPECT_FALSE(entry->btnOk->isEnabled());
            EXPECT_EQ(entry->lblMsg->text(), QStringLiteral("Das Wort existiert bereits"));
            entry->btnESC->click();
        });
        w->btnNeuesWort->click();

        // Correcting "Haus" to "Häuser": the open pyramid window follows.
        Filter(list, 0, QStringLiteral("HAUS"));
        ASSERT_EQ(list->RowCount(), 1);
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Wort korrigieren"));
            EXPECT_EQ(entry->edtText->text(), QStringLiteral("Haus"));
            entry->edtText->clear();
            TypeHere(entry->edtText, QStringLiteral("Häuser"));
            EXPECT_EQ(entry->edtText->text(), QStringLiteral("Häuser"));
            EXPECT_TRUE(entry->btnOk->isEnabled()) << entry->lblMsg->text().toStdString();
            entry->btnOk->click();
        });
        ASSERT_TRUE(ChooseFromContextMenu(list->View()->viewport(),
                                          list->View()->visualRect(list->View()->model()->index(0, 0)).center(),
                                          QStringLiteral("Selektiertes Wort korrigieren...")));
        EXPECT_TRUE(answerer.dialogSteps.empty());
        EXPECT_FALSE(main->Woerterbuch.Contains(FString("Haus")));
        EXPECT_TRUE(main->Woerterbuch.Contains(L1252("Häuser")));
        EXPECT_NE(main->FindPyramide(FString("HAEUSER")), nullptr);

        // Deleting the last row selects the new last row.
        Filter(list, 0, QStringLiteral("LIEB*"));
        const int rows = list->RowCount();
        ASSERT_GE(rows, 2);
        list->SelectRow(rows - 1);
        const QString last = Column(list, 0).last();
        answerer.messageAnswers.push_back(Dialogs::Yes);
        w->Lschen1Click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie das Wort \n'") + last + QStringLiteral("'\nwirklich löschen"));
        EXPECT_EQ(list->RowCount(), rows - 1);
        EXPECT_EQ(list->CurrentRow(), rows - 2);
    });
    EXPECT_TRUE(GuiTest::ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("LIEBE=Liebe;"));
}

TEST_F(SelectionListsTest, PyramidSelectionOpensClosesAndDeletes) {
    StartMain();
    for (const char *text : {"Anna", "Berg", "Ehe"})
        main->Pyramiden.Add(FString(text));
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        TFilteredList *list = w->ListView1;
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("3 / 3"));
        EXPECT_FALSE(w->btnOpen->isEnabled());
        // A double click opens the pyramid with its input panel; a second one closes it.
        const QRect first = list->View()->visualRect(list->View()->model()->index(0, 0));
        ASSERT_TRUE(first.isValid());
        DoubleClick(list->View()->viewport(), first.center());
        TFrmDreiecke *anna = main->FindPyramide(FString("ANNA"));
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(anna->Text->text(), QStringLiteral("Anna"));
        DoubleClick(list->View()->viewport(), first.center());
        Flush();
        EXPECT_EQ(main->FindPyramide(FString("ANNA")), nullptr);

        // Deleting the last two rows: one question with both texts; their windows close.
        main->OpenPyramide({QStringLiteral("Ehe"), -1, true});
        list->SelectRow(1);
        list->View()->selectionModel()->select(list->View()->model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(w->btnDel->isEnabled());
        answerer.messageAnswers.push_back(Dialogs::Yes);
        w->btnDel->click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie die Mischfeld-Pyramide(n) \n'Berg'\n'Ehe'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Mischfeld-Pyramide(n) löschen"));
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("1 / 1"));
        EXPECT_EQ(list->CurrentRow(), 0);
    });
    Flush();
    EXPECT_EQ(main->FindPyramide(FString("EHE")), nullptr);
    EXPECT_EQ(main->Pyramiden.Count(), 1);
}

TEST_F(SelectionListsTest, FilterBoxesFollowTheirColumnsExplainThemselvesAndWaitForTheTyping) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [](TNumeroskopauswahl *w) {
        TFilteredList *list = w->ListView1;
        list->View()->header()->resizeSection(0, 200);
        EXPECT_EQ(list->FilterBox(0)->width(), 200);
        EXPECT_EQ(list->FilterBox(1)->x(), 1 + 200);

        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(list->FilterBox(0), &enter);
        EXPECT_TRUE(list->Balloon()->isVisible());
        EXPECT_EQ(list->Balloon()->Title(), QStringLiteral("Vorname- Filter"));
        EXPECT_EQ(list->Balloon()->Body(),
                  QStringLiteral("Hier können Sie die Anzeige nach dem Vorname filtern lassen. \n"
                                 "Dabei steht:\n* für eine beliebige Anzahl an Zeichen\n"
                                 "? für ein beliebiges Zeichen.\n\n"));

        // The list follows 800 ms after the last keystroke, once.
        QLineEdit *edit = list->FilterBox(0)->lineEdit();
        edit->selectAll();
        TypeHere(edit, QStringLiteral("H*"));
        QTest::qWait(400);
        EXPECT_EQ(list->RowCount(), 2);
        QTest::qWait(600);
        EXPECT_EQ(list->RowCount(), 1);
    });
}
