// The chart selection, the dictionary browser and the pyramid selection, opened from the menu
// and used as the user does: typing into the filter boxes, clicking headers and rows.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "app/FrmKV.h"
#include "app/MainWindow.h"
#include "charts/FrmNumeroskop.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Numeroskopauswahl.h"
#include "dictionary/FrmOpenWB.h"
#include "dictionary/FrmWortEingabe.h"
#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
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

    // Empties a filter box and types into it from the keyboard: the keys reach the combo box,
    // which has the focus for its line edit.
    static void TypeIntoFilter(TFilteredList *list, int column, const QString &text) {
        QComboBox *box = list->FilterBox(column);
        box->setFocus();
        box->lineEdit()->selectAll();
        KeyboardKey(box, Qt::Key_Backspace);
        KeyboardType(box, text);
    }

    // Waits until the filter's timer has refilled the list.
    static bool WaitForRefill(TFilteredList *list) {
        return QTest::qWaitFor([list] { return !list->RefreshPending(); }, 20000);
    }

    // Types a pattern into a filter box as the user does, then lets the refill happen.
    static void Filter(TFilteredList *list, int column, const QString &text) {
        TypeIntoFilter(list, column, text);
        EXPECT_TRUE(list->RefreshPending());
        list->Refill();
    }

    // The colour behind a row's first cell and whether its text is drawn in the given colour.
    static std::pair<QColor, bool> RowColours(TFilteredList *list, int row, const QColor &text) {
        QTreeView *view = list->View();
        const QImage image = view->viewport()->grab().toImage();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const qreal ratio = image.devicePixelRatio();
        const QColor background = image.pixelColor(QPoint(rect.left() + 2, rect.center().y()) * ratio);
        bool textSeen = false;
        for (int x = rect.left(); x < rect.right() && !textSeen; ++x)
            for (int y = rect.top(); y < rect.bottom() && !textSeen; ++y) {
                const QColor c = image.pixelColor(QPoint(x, y) * ratio);
                textSeen =
                    qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 60;
            }
        return {background, textSeen};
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
            main->NumeroskopStore().Store(chart);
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
            {"A*", {"Anna", "Annabell", "anton"}},
            {"a*", {"Anna", "Annabell", "anton"}},
            {"ANNA", {"Anna"}},
            {"*", {"Anna", "Annabell", "anton", "Hanna"}},
        };
        for (const auto &p : patterns) {
            Filter(list, 0, QString::fromUtf8(p.pattern));
            EXPECT_EQ(Column(list, 0), p.listed) << p.pattern;
        }
        // Refused characters; an emptied box shows "*" again when left.
        Filter(list, 0, QStringLiteral("1-.ß"));
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QString());
        list->FilterBox(1)->setFocus();
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QStringLiteral("*"));
        // The date box sets its own full stops and takes no letter and no eleventh character.
        Filter(list, 3, QStringLiteral("12031970"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        KeyboardType(list->FilterBox(3), QStringLiteral("5x"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        list->Refill();
        EXPECT_EQ(list->RowCount(), 4);

        // "Name" ascending, then descending; "Vorname" ascending.
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Adler", "Berg", "Kurz", "Zorn"}));
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Zorn", "Kurz", "Berg", "Adler"}));
        ClickHeader(list, 0);
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell", "anton", "Hanna"}));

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
                              list->View()->visualRect(list->View()->model()->index(2, 0)).center(),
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
                  QStringLiteral("Möchten Sie die Numeroskope für\n'anton Adler'\n'Hanna Zorn'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Numeroskope löschen"));
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell"}));
    });
    EXPECT_EQ(main->NumeroskopStore().Count(), 2);
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Codec::ToQ(editor->Grid().Cell(TNumeroskopRechnung::rowGesamtName, 1)), QStringLiteral(" Anna Berg"));
    TNumeroskopList reloaded;
    reloaded.FileName = main->NumeroskopStore().FileName;
    EXPECT_EQ(reloaded.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(reloaded.Count(), 2);
}

TEST_F(SelectionListsTest, DictionaryBrowserFiltersByEveryColumn) {
    StartMain();
    main->WoerterbuchStore().Add(FString("Auto"));
    main->WoerterbuchStore().Add(L1252("ärger"));
    const int words = main->WoerterbuchStore().Count();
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
    main->WoerterbuchStore().Remove(FString("Liebe"));
    main->WoerterbuchStore().Remove(L1252("Häuser"));
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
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
        EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Liebe")));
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
        EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Haus")));
        EXPECT_TRUE(main->WoerterbuchStore().Contains(L1252("Häuser")));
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

TEST_F(SelectionListsTest, WordEntryShowsOnlyTrueMessagesAndEachInFull) {
    StartMain();
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Abend")));
    // The message as the user sees it: empty means no bar at all; otherwise the whole text.
    const auto shown = [](TfrmWortEingabe *entry) -> QString {
        if (!entry->lblMsg->isVisible())
            return {};
        const QString text = entry->lblMsg->text();
        if (text.isEmpty())
            return QStringLiteral("(an empty bar)");
        EXPECT_GE(entry->lblMsg->contentsRect().width(), entry->lblMsg->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
        return text;
    };
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        Filter(w->ListView1, 0, QStringLiteral("HAUS"));
        ASSERT_EQ(w->ListView1->RowCount(), 1);
        answerer.dialogSteps.push_back([&](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            ASSERT_NE(entry, nullptr);
            // The word being corrected is not a word that "exists already".
            EXPECT_EQ(entry->edtText->text(), QStringLiteral("Haus"));
            EXPECT_EQ(shown(entry), QString());
            EXPECT_TRUE(entry->btnOk->isEnabled());
            const struct {
                Qt::Key key; // or else typed
                const char *typed;
                const char *message;
                bool ok;
            } steps[] = {
                {Qt::Key_Backspace, "", "", true},                                         // "Hau"
                {Qt::Key_Backspace, "", "", true},                                         // "Ha"
                {Qt::Key_Backspace, "", "Mindestens zwei Buchstaben erforderlich", false}, // "H"
                {Qt::Key_unknown, "aus", "", true},                                        // "Haus" again
                {Qt::Key_unknown, "e", "", true},                                          // "Hause"
            };
            for (const auto &step : steps) {
                if (step.key != Qt::Key_unknown)
                    KeyboardKey(entry, step.key);
                else
                    KeyboardType(entry, QString::fromUtf8(step.typed));
                SCOPED_TRACE(entry->edtText->text().toStdString());
                EXPECT_EQ(shown(entry), QString::fromUtf8(step.message));
                EXPECT_EQ(entry->btnOk->isEnabled(), step.ok);
            }
            // Another word of the dictionary is one that exists.
            entry->edtText->selectAll();
            KeyboardType(entry, QStringLiteral("Abend"));
            EXPECT_EQ(shown(entry), QStringLiteral("Das Wort existiert bereits"));
            EXPECT_FALSE(entry->btnOk->isEnabled());
            entry->btnESC->click();
        });
        ASSERT_TRUE(
            ChooseFromContextMenu(w->ListView1->View()->viewport(),
                                  w->ListView1->View()->visualRect(w->ListView1->View()->model()->index(0, 0)).center(),
                                  QStringLiteral("Selektiertes Wort korrigieren...")));
        EXPECT_TRUE(answerer.dialogSteps.empty());
    });
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
}

TEST_F(SelectionListsTest, APyramidOpenedFromTheModalBrowserIsNotHiddenBehindIt) {
    StartMain();
    answerer.dialogSteps.push_back([&](QDialog *d) {
        auto *w = qobject_cast<TFrmOpenWB *>(d);
        ASSERT_NE(w, nullptr);
        // Modal, as the program shows it.
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QApplication::setActiveWindow(w);
        QTreeView *view = w->ListView1->View();
        ASSERT_TRUE(ChooseFromContextMenu(view->viewport(), view->visualRect(view->model()->index(0, 0)).center(),
                                          QStringLiteral("Mischfeld-Pyramide öffnen")));
        Flush();
        TFrmKV *pyramid = main->ActiveDocument();
        ASSERT_NE(pyramid, nullptr);
        const QRect dialog = w->frameGeometry();
        const QRect room = w->screen()->availableGeometry();
        const QRect shown(pyramid->SubWindow()->mapToGlobal(QPoint(0, 0)), pyramid->SubWindow()->size());
        // From its left edge (where its pyramid is) as much of the window is in view as the screen
        // leaves beside the dialog (the frame's client area begins a little right of the screen's edge).
        const int frameLeft = std::max(room.left(), main->ClientArea()->viewport()->mapToGlobal(QPoint(0, 0)).x());
        const int inView = std::min(dialog.left(), room.right() + 1) - std::max(shown.left(), frameLeft);
        EXPECT_GE(inView, std::min(shown.width(), room.right() + 1 - dialog.width() - frameLeft))
            << "dialog " << dialog.left() << ".." << dialog.right() << ", window " << shown.left() << ".."
            << shown.right();
        EXPECT_TRUE(room.contains(dialog.topLeft()) && room.contains(dialog.topRight()));
        w->reject();
    });
    main->actWBopen->trigger();
    EXPECT_TRUE(answerer.dialogSteps.empty());
}

TEST_F(SelectionListsTest, PyramidSelectionOpensClosesAndDeletes) {
    StartMain();
    for (const char *text : {"Anna", "Berg", "Ehe"})
        main->PyramidenStore().Add(FString(text));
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
        EXPECT_TRUE(ContextMenuEntries(list->View()->viewport(), first.center())
                        .value(QStringLiteral("Mischfeld-Pyramide(n) schließen")));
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
    EXPECT_EQ(main->PyramidenStore().Count(), 1);
}

// A question quotes a long text cut, so that its buttons stay on the screen.
TEST_F(SelectionListsTest, DeletingALongPyramidQuotesItsTextCut) {
    StartMain();
    std::string letters;
    for (int i = 0; i < 6000; ++i)
        letters += static_cast<char>('A' + i * 7 % 26);
    ASSERT_TRUE(main->PyramidenStore().Add(FString(letters.c_str())));
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        w->ListView1->SelectRow(0);
        ASSERT_TRUE(w->btnDel->isEnabled());
        answerer.messageAnswers.push_back(Dialogs::No);
        w->btnDel->click();
        const QString question = answerer.messages.back().text;
        EXPECT_LT(question.size(), 200) << question.left(300).toStdString();
        EXPECT_TRUE(question.contains(QString::fromLatin1(letters.substr(0, 79)) + QChar(0x2026)));
    });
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
        EXPECT_EQ(list->Balloon()->Title(), QStringLiteral("Vornamen-Filter"));
        EXPECT_EQ(list->Balloon()->Body(),
                  QStringLiteral("Hier können Sie die Anzeige nach dem Vornamen filtern lassen. \n"
                                 "Dabei steht:\n* für eine beliebige Anzahl an Zeichen\n"
                                 "? für ein beliebiges Zeichen.\n\n"));

        // The list follows when the typing has paused, once for all the keys.
        QSignalSpy refills(list, &TFilteredList::refilled);
        TypeIntoFilter(list, 0, QStringLiteral("H*"));
        EXPECT_TRUE(list->RefreshPending());
        EXPECT_EQ(list->RowCount(), 2);
        ASSERT_TRUE(refills.wait(20000));
        EXPECT_EQ(list->RowCount(), 1);
        EXPECT_EQ(refills.count(), 1);
        EXPECT_FALSE(list->RefreshPending());
    });
}

TEST_F(SelectionListsTest, HeadingsRowsBalloonAndNarrowWindowLetEverythingBeRead) {
    StartMain();
    StoreCharts({{"Özlem", "Übel"}, {"Anna", "Berg"}});
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [](TNumeroskopauswahl *w) {
        TFilteredList *list = w->ListView1;
        QTreeView *view = list->View();
        QHeaderView *header = view->header();
        // Every heading in full beside the sort arrow, wherever the arrow is.
        ClickHeader(list, 3);
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption) + 16)
                << caption.toStdString();
        }
        // Rows with room above the capitals for the dots of Ö and Ü.
        EXPECT_GE(view->visualRect(view->model()->index(0, 0)).height(), view->fontMetrics().height() + 3);

        // The balloon points at its box from where it hides no row.
        w->move(w->x(), 300);
        QApplication::processEvents();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(list->FilterBox(1), &enter);
        ASSERT_TRUE(list->Balloon()->isVisible());
        const QRect rows(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size());
        EXPECT_FALSE(list->Balloon()->geometry().intersects(rows));

        // At the smallest size the right-hand columns are reached by scrolling, boxes and all.
        w->resize(w->minimumSize());
        QApplication::processEvents();
        QScrollBar *bar = view->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        bar->setValue(bar->maximum());
        const int last = header->count() - 1;
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width());
        EXPECT_EQ(list->FilterBox(last)->x(), header->sectionViewportPosition(last) + 1);
    });
}

TEST_F(SelectionListsTest, FilterBoxesTakeOnlyTheirCharactersFromTheKeyboardAndFromPastes) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}});
    main->PyramidenStore().Add(FString("Anna"));
    struct TCase {
        const char *typed;
        int column;
        const char *shown;
    };
    const std::vector<TCase> charts{
        {"hans-pß.ä1/", 0, "hanspä"},
        {"120319701a", 3, "12.03.1970"},
        {"*?x", 3, "*?"},
    };
    // The "Worte" box completes "h" to its entry "H*".
    const std::vector<TCase> words{
        {"h5.;=#", 0, "h*"}, {"ß-Ä ?*", 0, "ß-Ä ?*"}, {"0a", 2, ""}, {"47", 2, "47"}, {"x1 / 2", 1, "1 / 2"},
    };
    const std::vector<TCase> pyramids{
        {"Anna 1.:;=", 0, "Anna 1.:"},
        {"0a", 2, ""},
    };
    // Each typed text through the keyboard, then pastes: one with a refused character is refused
    // whole, a date's digits get their full stops.
    const auto check = [&](TFilteredList *list, const std::vector<TCase> &cases) {
        for (const auto &c : cases) {
            TypeIntoFilter(list, c.column, QString::fromUtf8(c.typed));
            EXPECT_EQ(list->FilterBox(c.column)->lineEdit()->text(), QString::fromUtf8(c.shown)) << c.typed;
        }
        for (int column = 0; column < 3; ++column) {
            QComboBox *box = list->FilterBox(column);
            TypeIntoFilter(list, column, QString());
            KeyboardPaste(box, QStringLiteral("a-b;1"));
            EXPECT_EQ(box->lineEdit()->text(), QString()) << column;
        }
    };
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        check(w->ListView1, charts);
        TypeIntoFilter(w->ListView1, 3, QString());
        KeyboardPaste(w->ListView1->FilterBox(3), QStringLiteral("12031970"));
        EXPECT_EQ(w->ListView1->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        TypeIntoFilter(w->ListView1, 0, QString());
        KeyboardPaste(w->ListView1->FilterBox(0), QStringLiteral("an*"));
        EXPECT_EQ(w->ListView1->FilterBox(0)->lineEdit()->text(), QStringLiteral("an*"));
    });
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) { check(w->ListView1, words); });
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) { check(w->ListView1, pyramids); });
}

TEST_F(SelectionListsTest, ListsSortAsAGermanReaderExpectsAndOpenAsTheUserLeftThem) {
    StartMain();
    const char *const charts[][2] = {{"Zimmermann", "01.01.1965"}, {"Özlem", "02.02.2002"}, {"Ärmel", "03.10.1955"},
                                     {"von Bergen", "15.06.1965"}, {"Çelik", "31.12.1964"}, {"Anna", "01.01.2000"}};
    for (const auto &c : charts) {
        TNumeroskop chart;
        chart.Vorname = L1252(c[0]);
        chart.Nachname = FString("Berg");
        chart.Geburtsdatum = FString(c[1]);
        main->NumeroskopStore().Store(chart);
    }
    main->NumeroskopStore().Save();
    const QByteArray file = ReadFile(QString::fromStdString(main->NumeroskopStore().FileName.string()));
    ASSERT_FALSE(file.isEmpty());
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        TFilteredList *list = w->ListView1;
        // The first time: by first name, in German order; the count as in the other lists.
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Ärmel", "Çelik", "Özlem", "von Bergen", "Zimmermann"}));
        EXPECT_EQ(list->SortImage(0), 0);
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("6 / 6"));
        ClickHeader(list, 3);
        EXPECT_EQ(Column(list, 3),
                  (QStringList{"03.10.1955", "31.12.1964", "01.01.1965", "15.06.1965", "01.01.2000", "02.02.2002"}));
        ClickHeader(list, 3);
        EXPECT_EQ(Column(list, 0).value(0), QStringLiteral("Özlem"));
    });
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        EXPECT_EQ(w->ListView1->SortColumn(), 3);
        EXPECT_EQ(w->ListView1->SortImage(3), 1);
        EXPECT_EQ(Column(w->ListView1, 3).value(0), QStringLiteral("02.02.2002"));
    });
    // Sorting changes nothing in the file.
    EXPECT_EQ(ReadFile(QString::fromStdString(main->NumeroskopStore().FileName.string())), file);

    // The next start: a new main window on the same data and settings.
    main.reset();
    Flush();
    StartMain();
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        EXPECT_EQ(w->ListView1->SortImage(3), 1);
        EXPECT_EQ(Column(w->ListView1, 0).value(0), QStringLiteral("Özlem"));
    });
    for (const char *text : {"Übel", "Zorn", "Ulme", "apfel"})
        ASSERT_TRUE(main->PyramidenStore().Add(L1252(text)));
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        EXPECT_EQ(Column(w->ListView1, 0), (QStringList{"apfel", "Übel", "Ulme", "Zorn"}));
        ClickHeader(w->ListView1, 0);
    });
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        EXPECT_EQ(Column(w->ListView1, 0), (QStringList{"Zorn", "Ulme", "Übel", "apfel"}));
    });
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        EXPECT_EQ(w->ListView1->SortColumn(), 0);
        ClickHeader(w->ListView1, 2);
    });
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        EXPECT_EQ(w->ListView1->SortColumn(), 2);
        EXPECT_EQ(w->ListView1->SortImage(2), 0);
    });
}

TEST_F(SelectionListsTest, CountPanelsFollowEveryRefill) {
    StartMain();
    for (const char *text : {"5555", "5 Tage", "Anna", "Berg"})
        ASSERT_TRUE(main->PyramidenStore().Add(FString(text)));
    const int words = main->WoerterbuchStore().Count();
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) {
        TypeIntoFilter(w->ListView1, 0, QStringLiteral("a*x"));
        ASSERT_TRUE(WaitForRefill(w->ListView1));
        EXPECT_EQ(Column(w->ListView1, 0), QStringList{QStringLiteral("Alex")});
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("%1 / 1").arg(words));
    });
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        TypeIntoFilter(w->ListView1, 0, QStringLiteral("5*"));
        ASSERT_TRUE(WaitForRefill(w->ListView1));
        EXPECT_EQ(w->ListView1->RowCount(), 2);
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("4 / 2"));
        // A choice in the pick-only box refills as well.
        TypeIntoFilter(w->ListView1, 0, QStringLiteral("*"));
        QComboBox *target = w->ListView1->FilterBox(3);
        target->setCurrentIndex(target->findText(QStringLiteral("5")));
        ASSERT_TRUE(WaitForRefill(w->ListView1));
        EXPECT_EQ(Column(w->ListView1, 0), QStringList{QStringLiteral("Anna")});
        EXPECT_EQ(w->pnlCount->text(), QStringLiteral("4 / 1"));
    });
}

TEST_F(SelectionListsTest, ChartSelectionOpensWithNothingChosen) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) {
        // The list gets the focus, and with it a row that has the focus but is not chosen.
        w->ListView1->View()->setFocus();
        Flush();
        EXPECT_TRUE(w->ListView1->SelectedRows().isEmpty());
        EXPECT_FALSE(w->btnOk->isEnabled());
        EXPECT_FALSE(w->btnDel->isEnabled());
        KeyboardKey(w, Qt::Key_Return);
        EXPECT_TRUE(main->DocumentWindows().isEmpty());

        // A clicked row is chosen; a refill forgets it, and the buttons follow.
        ClickRow(w->ListView1, 1);
        EXPECT_TRUE(w->btnOk->isEnabled());
        EXPECT_TRUE(w->btnDel->isEnabled());
        Filter(w->ListView1, 0, QStringLiteral("*"));
        EXPECT_FALSE(w->btnOk->isEnabled());
        EXPECT_FALSE(w->btnDel->isEnabled());

        ClickRow(w->ListView1, 0);
        KeyboardKey(w, Qt::Key_Return);
        EXPECT_EQ(main->DocumentWindows().size(), 1);
    });
}

TEST_F(SelectionListsTest, SelectedRowsAreDrawnInTheHighlightColours) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    for (const char *text : {"Anna", "Berg"})
        main->PyramidenStore().Add(FString(text));
    // Whether the list has the focus or a filter box has it.
    const auto check = [](TFilteredList *list) {
        const QPalette colours = list->View()->palette();
        const QColor highlight = colours.color(QPalette::Active, QPalette::Highlight);
        const QColor text = colours.color(QPalette::Active, QPalette::HighlightedText);
        ClickRow(list, 1);
        for (QWidget *focus : {static_cast<QWidget *>(list->View()), static_cast<QWidget *>(list->FilterBox(0))}) {
            focus->setFocus();
            Flush();
            const auto [background, textSeen] = RowColours(list, 1, text);
            // The style may shade the row with the focus a little.
            EXPECT_LT(qAbs(background.red() - highlight.red()) + qAbs(background.green() - highlight.green()) +
                          qAbs(background.blue() - highlight.blue()),
                      12)
                << background.name().toStdString() << " " << focus->metaObject()->className();
            EXPECT_TRUE(textSeen) << focus->metaObject()->className();
        }
    };
    InWindow<TNumeroskopauswahl>(main->actNumeroskopOpen, [&](TNumeroskopauswahl *w) { check(w->ListView1); });
    InWindow<TFrmOpenWB>(main->actWBopen, [&](TFrmOpenWB *w) { check(w->ListView1); });
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) { check(w->ListView1); });
}

TEST_F(SelectionListsTest, PyramidListCountsEachPyramidAsItsWindowDoes) {
    StartMain();
    for (const char *text : {"29.02.1960", "Anna", "12:45"})
        ASSERT_TRUE(main->PyramidenStore().Add(FString(text)));
    InWindow<TfrmOpenMFP>(main->actMFPOpen, [&](TfrmOpenMFP *w) {
        TFilteredList *list = w->ListView1;
        for (int row = 0; row < list->RowCount(); ++row) {
            const QModelIndex index = list->View()->model()->index(row, 0);
            DoubleClick(list->View()->viewport(), list->View()->visualRect(index).center());
            TFrmDreiecke *window = main->FindPyramide(NormalizeText(Codec::FromQ(Column(list, 0).at(row))));
            ASSERT_NE(window, nullptr) << row;
            const TDreiecke &pyramid = window->Pyramid();
            EXPECT_EQ(Column(list, 1).at(row), Codec::ToQ(pyramid.Quersumme())) << row;
            EXPECT_EQ(Column(list, 2).at(row), Codec::ToQ(pyramid.GoldenTriangle())) << row;
            EXPECT_EQ(Column(list, 3).at(row), Codec::ToQ(pyramid.GoldenTriangle()).right(1)) << row;
        }
        EXPECT_EQ(Column(list, 2).at(Column(list, 0).indexOf(QStringLiteral("29.02.1960"))), QStringLiteral("494"));
        // The filter and the sort go by the numbers shown.
        Filter(list, 2, QStringLiteral("49"));
        EXPECT_EQ(Column(list, 0), QStringList{QStringLiteral("29.02.1960")});
        Filter(list, 2, QStringLiteral("*"));
        ClickHeader(list, 2);
        QStringList codes = Column(list, 2);
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << codes.join(u' ').toStdString();
    });
}
