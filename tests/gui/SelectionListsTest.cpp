// The chart selection, the dictionary browser and the pyramid selection, opened from the menu
// and used as the user does: typing into the filter boxes, clicking headers and rows.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QWindow>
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
#include "util/GermanSort.h"

namespace {

// Drives the chart selection, the dictionary browser and the pyramid selection through the main
// window's menu actions and checks what the user would see. Each test calls StartMain first; the
// inherited answerer then handles the dialogs and questions: a step pushed onto
// answerer.dialogSteps runs when the next dialog is shown, so it has to be queued before the
// action that opens that dialog, and messageAnswers and fileAnswers are used up in the order the
// questions come. InWindow runs one modal visit and checks that its step ran. OpenList sets
// leaveShown so a list stays open beside the main window, and it returns a QPointer that turns
// null once the list is destroyed. The filter helpers type through the keyboard and then call
// Refill, so results can be read at once instead of after the filter timer; the click helpers aim
// at header sections and row cells by their visual rectangles, so the target has to be in view.
class SelectionListsTest : public GuiTest {
protected:
    // Runs a modal window opened by command; step acts in it while it is shown.
    template <typename Window> void InWindow(QAction *command, std::function<void(Window *)> step) {
        // ran and step are captured by reference, so the queued step has to be used up while
        // trigger() is still running; the EXPECT_TRUE after the trigger catches a command that
        // showed no window at all.
        bool ran = false;
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            auto *window = qobject_cast<Window *>(dialog);
            // ASSERT_NE returns from this lambda alone: ran stays false and step is skipped, so a
            // window of another class shows up as two failures, this one and the EXPECT_TRUE
            // below.
            ASSERT_NE(window, nullptr);
            ran = true;
            step(window);
        });
        // The answerer calls the queued step while the window is shown, before trigger() returns.
        command->trigger();
        EXPECT_TRUE(ran);
    }

    // Backs the data up through the menu into a folder of this test; the archive's path.
    QString BackUp() {
        // A folder inside the test's own home, so the name pattern below searches only this test's
        // archives.
        const QString folder = home->path() + QStringLiteral("/Sicherungen");
        QDir().mkpath(folder);
        // Queued as the answer to the folder question the backup command asks.
        answerer.fileAnswers.push_back({folder});
        Child<QAction>(main, "actDatenSichern")->trigger();
        // Archives are found by their name pattern. Exactly one is expected; none or several give
        // an empty path, which callers check with isEmpty.
        const QStringList archives = QDir(folder).entryList({QStringLiteral("KVBACKUP_*.kvbk")});
        return archives.size() == 1 ? folder + u'/' + archives.first() : QString();
    }

    // Types a chart into a new editor and saves it with its button; the editor is closed.
    void SaveNewChart(const char *first, const char *last) {
        // The new editor becomes the active document, which is how it is found.
        Child<QAction>(main, "actNumeroskoperstellen")->trigger();
        auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
        ASSERT_NE(editor, nullptr);
        for (auto [field, text] : {std::pair{Child<QLineEdit>(editor, "edtVornamen"), first},
                                   {Child<QLineEdit>(editor, "edtNachname"), last},
                                   {Child<QLineEdit>(editor, "medtGeburtstag"), "01021990"},
                                   {Child<QLineEdit>(editor, "edtGeburtsort"), "hamburg"},
                                   {Child<QLineEdit>(editor, "edtWohnort"), "bonn"}}) {
            // The focus and a cursor at position 0 make the typed text start at the beginning of
            // each field, whatever the field shows beforehand; the birthday is typed as eight
            // digits without full stops.
            field->setFocus();
            field->setCursorPosition(0);
            TypeHere(field, QString::fromLatin1(text));
        }
        // Saving goes through the editor's button, so the store is updated the way a user's save
        // updates it; the Flush after closing lets queued events reach any open list before the
        // caller checks it.
        Child<QPushButton>(editor, "btnSpeichern")->click();
        editor->CloseWindow();
        Flush();
    }

    // Opens a list by its command and leaves it open, as the user does.
    template <typename Window> QPointer<Window> OpenList(QAction *command) {
        // leaveShown keeps the answerer from ending the dialog after its step, and this step only
        // records the pointer, so the window is still up after trigger() returns. The QPointer
        // lets tests see the window turn null once it is destroyed, as when its close button or
        // the quit command ends it.
        QPointer<Window> list;
        answerer.leaveShown = true;
        answerer.dialogSteps.push_back([&](QDialog *dialog) { list = qobject_cast<Window *>(dialog); });
        command->trigger();
        EXPECT_TRUE(list);
        return list;
    }

    // Empties a filter box and types into it from the keyboard: the keys reach the combo box,
    // which has the focus for its line edit.
    static void TypeIntoFilter(TFilteredList *list, int column, const QString &text) {
        // The combo box takes the focus, and the keys are sent to the box rather than to its line
        // edit, as the keyboard would send them.
        QComboBox *box = list->FilterBox(column);
        box->setFocus();
        // Select all followed by Backspace clears the box by key, so the box's own key handling
        // sees the clearing as well. The text is then sent character by character, and a refused
        // character leaves the box as it was.
        box->lineEdit()->selectAll();
        KeyboardKey(box, Qt::Key_Backspace);
        KeyboardType(box, text);
    }

    // Waits until the filter's timer has refilled the list.
    static bool WaitForRefill(TFilteredList *list) {
        // qWaitFor keeps processing events, so the filter's timer can fire, until no refresh is
        // pending or 20000 ms have passed; false means the refill never came.
        return QTest::qWaitFor([list] { return !list->RefreshPending(); }, 20000);
    }

    // Types a pattern into a filter box as the user does, then lets the refill happen.
    static void Filter(TFilteredList *list, int column, const QString &text) {
        // A refresh is expected to be pending right after the typing even when every typed
        // character was refused, as with "1-.ß" in the chart test. Refill then fills the list at
        // once, so the test does not wait for the timer.
        TypeIntoFilter(list, column, text);
        EXPECT_TRUE(list->RefreshPending());
        list->Refill();
    }

    // The colour behind a row's first cell and whether its text is drawn in the given colour.
    static std::pair<QColor, bool> RowColours(TFilteredList *list, int row, const QColor &text) {
        // The viewport is grabbed as painted. visualRect gives logical coordinates, which are
        // scaled by the image's device pixel ratio: at a ratio of 2 the point (10, 5) is read at
        // pixel (20, 10).
        QTreeView *view = list->View();
        const QImage image = view->viewport()->grab().toImage();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const qreal ratio = image.devicePixelRatio();
        // The background is sampled 2 pixels in from the cell's left edge, at its vertical middle.
        const QColor background = image.pixelColor(QPoint(rect.left() + 2, rect.center().y()) * ratio);
        // Every pixel of the cell is scanned until one is close to the text colour, that is, until
        // the summed red, green and blue differences stay under 60. For white text a pixel (240,
        // 235, 250) gives 15 + 20 + 5 = 40 and counts as text.
        bool textSeen = false;
        for (int x = rect.left(); x < rect.right() && !textSeen; ++x)
            for (int y = rect.top(); y < rect.bottom() && !textSeen; ++y) {
                const QColor c = image.pixelColor(QPoint(x, y) * ratio);
                textSeen =
                    qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 60;
            }
        return {background, textSeen};
    }

    // The texts of one column, row by row. mid(1) drops the leading character the cells carry, so
    // a cell " Kind" reads "Kind".
    static QStringList Column(TFilteredList *list, int column) {
        QStringList texts;
        for (int r = 0; r < list->RowCount(); ++r)
            texts << list->View()->model()->index(r, column).data().toString().mid(1);
        return texts;
    }

    // Clicks the middle of the row's first cell. The row has to be visible in the viewport, which
    // is why the browser test scrolls to a row before clicking it.
    static void ClickRow(TFilteredList *list, int row) {
        QTreeView *view = list->View();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // As the platform delivers it: a click, then the second press as a double click.
    static void DoubleClick(QWidget *widget, const QPoint &pos) {
        // mouseDClick sends only the double-click event, so the single click before it supplies
        // the first press and release.
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    }

    // Clicks 5 pixels into the column's section, at half the header's height; the section has to
    // be scrolled into the header's viewport for the click to reach it.
    static void ClickHeader(TFilteredList *list, int column) {
        QHeaderView *header = list->View()->header();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

    // Writes charts straight into the chart store, with no editor involved. Every chart gets the
    // birth date 12.03.1970, which is why the date filter "12031970" keeps all four rows in the
    // first test.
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

// Visits the chart selection twice: once on an empty store, where nothing can be opened or
// deleted, and once on four charts for filtering, sorting, opening and deleting.
TEST_F(SelectionListsTest, ChartSelectionFiltersSortsOpensAndDeletes) {
    StartMain();
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [](TNumeroskopauswahl *w) {
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->RowCount(), 0); // an empty store
        // With no rows there is nothing to choose, so neither opening nor deleting is offered.
        EXPECT_FALSE(Child<QPushButton>(w, "btnOk")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(w, "btnDel")->isEnabled());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Numeroskopauswahl"));
    });

    // Four charts whose first names differ in case and in where the letters a and A occur, for the
    // patterns below.
    StoreCharts({{"Anna", "Berg"}, {"anton", "Adler"}, {"Hanna", "Zorn"}, {"Annabell", "Kurz"}});
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        // Each pattern with the first names expected, in the list's opening order by first name.
        // Case is ignored when matching: "a*" finds "Anna", and "ANNA" finds "Anna" but not
        // "Annabell" or "Hanna". Case is also ignored in the order, where "anton" follows
        // "Annabell".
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
            // Each pattern replaces the previous one, because Filter empties the box first.
            Filter(list, 0, QString::fromUtf8(p.pattern));
            EXPECT_EQ(Column(list, 0), p.listed) << p.pattern;
        }
        // Refused characters; an emptied box shows "*" again when left.
        Filter(list, 0, QStringLiteral("1-.ß"));
        // Every character of "1-.ß" is refused in the first-name box, so only the Backspace took
        // effect.
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QString());
        list->FilterBox(1)->setFocus();
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QStringLiteral("*"));
        // The date box sets its own full stops and takes no letter and no eleventh character.
        Filter(list, 3, QStringLiteral("12031970"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        KeyboardType(list->FilterBox(3), QStringLiteral("5x"));
        EXPECT_EQ(list->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        // All four charts share the stored date 12.03.1970, so the full date keeps every row.
        list->Refill();
        EXPECT_EQ(list->RowCount(), 4);

        // "Name" ascending, then descending; "Vorname" ascending.
        ClickHeader(list, 1);
        // The first click on a column sorts it ascending.
        EXPECT_EQ(Column(list, 1), (QStringList{"Adler", "Berg", "Kurz", "Zorn"}));
        ClickHeader(list, 1);
        EXPECT_EQ(Column(list, 1), (QStringList{"Zorn", "Kurz", "Berg", "Adler"}));
        // A click on another column starts that column ascending, whatever direction the previous
        // column had.
        ClickHeader(list, 0);
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell", "anton", "Hanna"}));

        // Right clicks on a header or below the last row open no menu.
        EXPECT_TRUE(ContextMenuEntries(list->View()->header()->viewport(), QPoint(5, 5)).isEmpty());
        EXPECT_TRUE(ContextMenuEntries(list->View()->viewport(), QPoint(5, 400)).isEmpty());

        // Opening twice gives one editor, which shows the chart's grid; the list stays open.
        ClickRow(list, 0);
        EXPECT_TRUE(Child<QPushButton>(w, "btnOk")->isEnabled());
        Child<QPushButton>(w, "btnOk")->click();
        Child<QPushButton>(w, "btnOk")->click();
        EXPECT_TRUE(w->isVisible());

        // Deleting: singular, then plural with both names in quotes.
        answerer.messageAnswers = {Dialogs::No, Dialogs::Yes};
        // Row 2 is anton Adler; its context menu's delete entry asks about that one chart.
        ChooseFromContextMenu(list->View()->viewport(),
                              list->View()->visualRect(list->View()->model()->index(2, 0)).center(),
                              QStringLiteral("Löschen"));
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie das Numeroskop für\n'anton Adler'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Numeroskop löschen"));
        EXPECT_EQ(answerer.messages.back().defaultButton, Dialogs::No);
        EXPECT_EQ(list->RowCount(), 4);
        // Select all, then deselect rows 0 and 1. That leaves rows 2 and 3, anton Adler and Hanna
        // Zorn, selected for the Delete button.
        list->View()->selectAll();
        list->View()->selectionModel()->select(list->View()->model()->index(0, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        list->View()->selectionModel()->select(list->View()->model()->index(1, 0),
                                               QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        Child<QPushButton>(w, "btnDel")->click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie die Numeroskope für\n'anton Adler'\n'Hanna Zorn'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Numeroskope löschen"));
        // After the Yes both charts are gone, leaving Anna and Annabell.
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Annabell"}));
    });
    // Once the window is gone, the store holds the two remaining charts, and the one editor opened
    // by both Ok clicks is the only document.
    EXPECT_EQ(main->NumeroskopStore().Count(), 2);
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    // The grid's full-name cell starts with the same leading blank the list cells carry.
    EXPECT_EQ(Codec::ToQ(editor->Grid().Cell(TNumeroskopRechnung::rowGesamtName, 1)), QStringLiteral(" Anna Berg"));
    // A second list object loads the store's file, which shows that the deletions were written to
    // disk and not only made in memory.
    TNumeroskopList reloaded;
    reloaded.FileName = main->NumeroskopStore().FileName;
    EXPECT_EQ(reloaded.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(reloaded.Count(), 2);
}

// Filters the browser by each of its four columns: the word, the chain in the "Quersumme" column,
// the code and the target number.
TEST_F(SelectionListsTest, DictionaryBrowserFiltersByEveryColumn) {
    StartMain();
    main->WoerterbuchStore().Add(FString("Auto"));
    main->WoerterbuchStore().Add(L1252("ärger"));
    // words is taken after the two additions, so before any filter the count label is expected to
    // read "words / words".
    const int words = main->WoerterbuchStore().Count();
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("%1 / %1").arg(words));
        // SortImage 0 on column 0 means the browser opens sorted by word in ascending order; a
        // later test treats a SortImage of 1 as descending.
        EXPECT_EQ(list->SortImage(0), 0);

        // "A*" finds "Auto" but not "ärger", so an umlaut is not matched as its plain vowel; it
        // takes "ä*" to find it.
        Filter(list, 0, QStringLiteral("A*"));
        EXPECT_TRUE(Column(list, 0).contains(QStringLiteral("Auto")));
        EXPECT_FALSE(Column(list, 0).contains(QStringLiteral("ärger")));
        Filter(list, 0, QStringLiteral("ä*"));
        EXPECT_TRUE(Column(list, 0).contains(QStringLiteral("ärger")));
        // The digit is refused and the box stays empty; the Refill lists every word again before
        // the column filters below.
        Filter(list, 0, QStringLiteral("7"));
        EXPECT_EQ(list->FilterBox(0)->lineEdit()->text(), QString()); // no digits in "Worte"
        list->Refill();

        // Each filter is applied alone and checked against every listed value of its column. The
        // code box matches a pattern against the first two characters of the code, as the fresh
        // listing in a later test models it, so "47" with no wildcard lists codes such as "472",
        // and here nothing else is expected.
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
            // A filter that left no rows would pass the loop below unchecked, so at least one row
            // is required.
            ASSERT_GT(list->RowCount(), 0) << f.pattern;
            for (const QString &value : Column(list, f.column))
                EXPECT_TRUE(f.holds(value)) << f.pattern << " " << value.toStdString();
            // Back to "*", so the next filter acts on the whole list.
            Filter(list, f.column, QStringLiteral("*"));
        }
        Filter(list, 1, QStringLiteral("a"));
        EXPECT_EQ(list->FilterBox(1)->lineEdit()->text(), QString()); // no letters in "Quersumme"
        // The target box is chosen from, not typed into: setCurrentIndex with the index of "5"
        // selects that entry, and Refill applies it.
        list->FilterBox(3)->setCurrentIndex(list->FilterBox(3)->findText(QStringLiteral("5")));
        list->Refill();
        ASSERT_GT(list->RowCount(), 0);
        for (const QString &target : Column(list, 3))
            EXPECT_EQ(target, QStringLiteral("5"));
        // The count reads total / shown, so the total stays at words while the shown number drops.
        EXPECT_TRUE(Child<QLabel>(w, "pnlCount")->text().startsWith(QStringLiteral("%1 / ").arg(words)));

        // Sorting by "Quersumme" twice reverses the order.
        list->FilterBox(3)->setCurrentIndex(0);
        list->Refill();
        // Two clicks on column 1 give ascending and then descending order; the words read after
        // each click must mirror each other exactly.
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

// Adds, corrects and deletes words through the browser's own dialogs, and checks the store, an
// open pyramid window and the dictionary file.
TEST_F(SelectionListsTest, DictionaryBrowserAddsCorrectsAndDeletesWords) {
    StartMain();
    // "Liebe" and "Häuser" are removed first, so adding or correcting to them cannot meet an
    // existing word; "Haus" has to be there to be corrected.
    main->WoerterbuchStore().Remove(FString("Liebe"));
    main->WoerterbuchStore().Remove(L1252("Häuser"));
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
    // A pyramid window for "Haus" is opened so that the correction can be seen reaching it.
    main->OpenPyramide({QStringLiteral("Haus")});
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        // Adding "Liebe"; then "LIEBE" is refused by the dialog itself.
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Wort hinzufügen"));
            TypeHere(Child<QLineEdit>(entry, "edtText"), QStringLiteral("L"));
            EXPECT_FALSE(Child<QPushButton>(entry, "btnOk")->isEnabled());
            EXPECT_EQ(Child<QLabel>(entry, "lblMsg")->text(),
                      QStringLiteral("Mindestens zwei Buchstaben erforderlich"));
            // The digit 3 is refused, so typing "i3ebe" after "L" leaves "Liebe".
            TypeHere(Child<QLineEdit>(entry, "edtText"), QStringLiteral("i3ebe"));
            EXPECT_EQ(Child<QLineEdit>(entry, "edtText")->text(), QStringLiteral("Liebe"));
            Child<QPushButton>(entry, "btnOk")->click();
        });
        // After the dialog closes, the new word is in the store and is the list's current row.
        Child<QPushButton>(w, "btnNeuesWort")->click();
        EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Liebe")));
        ASSERT_GE(list->CurrentRow(), 0);
        EXPECT_EQ(Column(list, 0).at(list->CurrentRow()), QStringLiteral("Liebe"));
        // "LIEBE" differs from the stored "Liebe" only in case and is still reported as existing;
        // ESC leaves the store unchanged.
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            TypeHere(Child<QLineEdit>(entry, "edtText"), QStringLiteral("LIEBE"));
            EXPECT_FALSE(Child<QPushButton>(entry, "btnOk")->isEnabled());
            EXPECT_EQ(Child<QLabel>(entry, "lblMsg")->text(), QStringLiteral("Das Wort existiert bereits"));
            Child<QPushButton>(entry, "btnESC")->click();
        });
        Child<QPushButton>(w, "btnNeuesWort")->click();

        // Correcting "Haus" to "Häuser": the open pyramid window follows.
        Filter(list, 0, QStringLiteral("HAUS"));
        ASSERT_EQ(list->RowCount(), 1);
        // The correcting dialog opens with the word already in its box; clear() empties the box
        // before the new word is typed.
        answerer.dialogSteps.push_back([](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            EXPECT_EQ(entry->windowTitle(), QStringLiteral("Wort korrigieren"));
            EXPECT_EQ(Child<QLineEdit>(entry, "edtText")->text(), QStringLiteral("Haus"));
            Child<QLineEdit>(entry, "edtText")->clear();
            TypeHere(Child<QLineEdit>(entry, "edtText"), QStringLiteral("Häuser"));
            EXPECT_EQ(Child<QLineEdit>(entry, "edtText")->text(), QStringLiteral("Häuser"));
            EXPECT_TRUE(Child<QPushButton>(entry, "btnOk")->isEnabled())
                << Child<QLabel>(entry, "lblMsg")->text().toStdString();
            Child<QPushButton>(entry, "btnOk")->click();
        });
        // ChooseFromContextMenu reports whether the entry was found and chosen. An empty
        // dialogSteps afterwards shows that the queued step was used, so the dialog did open.
        ASSERT_TRUE(ChooseFromContextMenu(list->View()->viewport(),
                                          list->View()->visualRect(list->View()->model()->index(0, 0)).center(),
                                          QStringLiteral("Selektiertes Wort korrigieren...")));
        EXPECT_TRUE(answerer.dialogSteps.empty());
        EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Haus")));
        EXPECT_TRUE(main->WoerterbuchStore().Contains(L1252("Häuser")));
        // The pyramid is now found under the key of the new word: upper case with ä written as AE,
        // so "Häuser" becomes "HAEUSER".
        EXPECT_NE(main->FindPyramide(FString("HAEUSER")), nullptr);

        // Deleting the last row selects the new last row.
        Filter(list, 0, QStringLiteral("LIEB*"));
        const int rows = list->RowCount();
        ASSERT_GE(rows, 2);
        list->SelectRow(rows - 1);
        const QString last = Column(list, 0).last();
        // Yes is queued before Lschen1Click, which is called directly and asks before it deletes.
        answerer.messageAnswers.push_back(Dialogs::Yes);
        w->Lschen1Click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie das Wort \n'") + last + QStringLiteral("'\nwirklich löschen"));
        // There is one row fewer, and the current row moves to the new last row, rows - 2: with
        // three rows, deleting row 2 leaves row 1 current.
        EXPECT_EQ(list->RowCount(), rows - 1);
        EXPECT_EQ(list->CurrentRow(), rows - 2);
    });
    // The word file holds the added word as "LIEBE=Liebe;", in upper case and then as typed, so
    // the addition reached the disk.
    EXPECT_TRUE(GuiTest::ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("LIEBE=Liebe;"));
}

// Follows the entry dialog's message bar key by key while a word is corrected. A message shows
// only when one applies, and each message must fit the label in full.
TEST_F(SelectionListsTest, WordEntryShowsOnlyTrueMessagesAndEachInFull) {
    StartMain();
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Abend")));
    // The message as the user sees it: empty means no bar at all; otherwise the whole text.
    const auto shown = [](TfrmWortEingabe *entry) -> QString {
        // A hidden label means no bar, which is returned as an empty string.
        if (!Child<QLabel>(entry, "lblMsg")->isVisible())
            return {};
        const QString text = Child<QLabel>(entry, "lblMsg")->text();
        // A visible but empty label is returned as a marker text, so it cannot match an expected
        // empty message.
        if (text.isEmpty())
            return QStringLiteral("(an empty bar)");
        // The label's contents width must be at least the text's advance in the label's font, so
        // the whole text is drawn and not cut.
        EXPECT_GE(Child<QLabel>(entry, "lblMsg")->contentsRect().width(),
                  Child<QLabel>(entry, "lblMsg")->fontMetrics().horizontalAdvance(text))
            << text.toStdString();
        return text;
    };
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        Filter(Child<TFilteredList>(w, "ListView1"), 0, QStringLiteral("HAUS"));
        ASSERT_EQ(Child<TFilteredList>(w, "ListView1")->RowCount(), 1);
        answerer.dialogSteps.push_back([&](QDialog *d) {
            auto *entry = qobject_cast<TfrmWortEingabe *>(d);
            ASSERT_NE(entry, nullptr);
            // The word being corrected is not a word that "exists already".
            EXPECT_EQ(Child<QLineEdit>(entry, "edtText")->text(), QStringLiteral("Haus"));
            EXPECT_EQ(shown(entry), QString());
            EXPECT_TRUE(Child<QPushButton>(entry, "btnOk")->isEnabled());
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
                // SCOPED_TRACE is set after the key, so a failure names the text the box holds at
                // that moment.
                SCOPED_TRACE(Child<QLineEdit>(entry, "edtText")->text().toStdString());
                EXPECT_EQ(shown(entry), QString::fromUtf8(step.message));
                EXPECT_EQ(Child<QPushButton>(entry, "btnOk")->isEnabled(), step.ok);
            }
            // Another word of the dictionary is one that exists.
            Child<QLineEdit>(entry, "edtText")->selectAll();
            KeyboardType(entry, QStringLiteral("Abend"));
            EXPECT_EQ(shown(entry), QStringLiteral("Das Wort existiert bereits"));
            EXPECT_FALSE(Child<QPushButton>(entry, "btnOk")->isEnabled());
            Child<QPushButton>(entry, "btnESC")->click();
        });
        // The correction is started from row 0's context menu, on the single row "HAUS" left.
        ASSERT_TRUE(
            ChooseFromContextMenu(Child<TFilteredList>(w, "ListView1")->View()->viewport(),
                                  Child<TFilteredList>(w, "ListView1")
                                      ->View()
                                      ->visualRect(Child<TFilteredList>(w, "ListView1")->View()->model()->index(0, 0))
                                      .center(),
                                  QStringLiteral("Selektiertes Wort korrigieren...")));
        // The step ran, so the dialog did open.
        EXPECT_TRUE(answerer.dialogSteps.empty());
    });
    // The dialog was cancelled, so "Haus" is unchanged.
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
}

// A list opened from the menu stays open beside the main window: what it opens comes to the
// front, the list does not move under the mouse, and the command brings the same list back.
TEST_F(SelectionListsTest, AWindowOpenedFromAListComesToTheFrontAndTheListStaysWhereItIs) {
    StartMain();
    main->resize(1024, 700);
    // One chart and one pyramid give each list a row 0 to open; the browser lists the words the
    // dictionary starts with.
    StoreCharts({{"Max", "Mustermann"}});
    main->PyramidenStore().Add(FString("Berg"));
    // A double click on row 0 opens what that row stands for in the main window's frame.
    const auto openFirstRow = [](TFilteredList *list) {
        DoubleClick(list->View()->viewport(), list->View()->visualRect(list->View()->model()->index(0, 0)).center());
    };
    // All three lists go through the same loop: each is opened, used to open a document, called up
    // again and then closed.
    const struct {
        const char *name;
        QAction *command;
    } kLists[] = {{"chart selection", Child<QAction>(main, "actNumeroskopOpen")},
                  {"dictionary browser", Child<QAction>(main, "actWBopen")},
                  {"pyramid selection", Child<QAction>(main, "actMFPOpen")}};
    for (const auto &entry : kLists) {
        SCOPED_TRACE(entry.name);
        // Opened as a plain QDialog, since the loop only uses what the three lists have in common.
        QPointer<QDialog> list = OpenList<QDialog>(entry.command);
        ASSERT_TRUE(list && list->isVisible());
        // No modal widget is active, so the list does not block the main window.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), list.data());
        // Not held above the main window: the window system lets the frame come in front of it.
        EXPECT_EQ(list->windowHandle()->transientParent(), nullptr);
        // The frame geometry before the double click, compared afterwards to show that the list
        // has not moved.
        const QRect before = list->frameGeometry();
        openFirstRow(list->findChild<TFilteredList *>());
        Flush();
        // The opened document is the active subwindow and the last one in stacking order, which
        // puts it on top, while the main window holds the activation.
        TFrmKV *opened = main->ActiveDocument();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(QApplication::activeWindow(), main.get());
        EXPECT_EQ(main->ClientArea()->activeSubWindow(), opened->SubWindow());
        EXPECT_EQ(main->ClientArea()->subWindowList(QMdiArea::StackingOrder).last(), opened->SubWindow());
        EXPECT_EQ(list->frameGeometry(), before);
        EXPECT_TRUE(list->isVisible());
        // The command again: the same list, in front.
        bool same = false;
        // leaveShown is still set from OpenList, so this step only compares the dialog shown with
        // the list already open.
        answerer.dialogSteps.push_back([&](QDialog *d) { same = d == list.data(); });
        entry.command->trigger();
        EXPECT_TRUE(same);
        EXPECT_EQ(QApplication::activeWindow(), list.data());
        // "Schließen" ends the list; the window it opened stays and still works.
        QPushButton *close = nullptr;
        // The close button is found by its text, with the & mnemonic marker removed.
        for (QPushButton *button : list->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == QStringLiteral("Schließen"))
                close = button;
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
        Flush();
        // The QPointer is null, so the list was destroyed and not just hidden.
        EXPECT_TRUE(list.isNull());
        ASSERT_EQ(main->ActiveDocument(), opened);
        // The document is closed so that the next list starts with no document open.
        opened->CloseWindow();
        Flush();
    }
}

// A word merely chosen in the browser whose pyramid is open: the pyramid comes up to date in
// the frame, and the browser, where the user is choosing, stays in front.
TEST_F(SelectionListsTest, ChoosingAWordWhosePyramidIsOpenKeepsTheBrowserInFront) {
    StartMain();
    // The browser stays open beside the main window.
    QPointer<TFrmOpenWB> browser = OpenList<TFrmOpenWB>(Child<QAction>(main, "actWBopen"));
    ASSERT_TRUE(browser);
    QTreeView *view = Child<TFilteredList>(browser, "ListView1")->View();
    // A double click on row 1 opens that word's pyramid as the active document.
    DoubleClick(view->viewport(), view->visualRect(view->model()->index(1, 0)).center());
    Flush();
    TFrmKV *pyramid = main->ActiveDocument();
    ASSERT_NE(pyramid, nullptr);
    Child<QAction>(main, "actMFPWorte")->trigger(); // another window in front of it
    Flush();
    ASSERT_NE(main->ActiveDocument(), pyramid);
    // Activation is handed back to the browser, as when the user returns to it.
    QApplication::setActiveWindow(browser);
    // A single click on the same row chooses the word whose pyramid is open.
    ClickRow(Child<TFilteredList>(browser, "ListView1"), 1);
    Flush();
    // The browser keeps the activation while the frame raises the pyramid again.
    EXPECT_EQ(QApplication::activeWindow(), browser.data());
    EXPECT_EQ(main->ActiveDocument(), pyramid);
}

// The browser's own "Neues Wort hinzufügen" asks over the browser, so the browser stays in
// front instead of sinking behind the main window with the question.
TEST_F(SelectionListsTest, TheWordEntryAskedFromTheBrowserStandsOverTheBrowser) {
    StartMain();
    QPointer<TFrmOpenWB> browser = OpenList<TFrmOpenWB>(Child<QAction>(main, "actWBopen"));
    ASSERT_TRUE(browser);
    QWidget *over = nullptr;
    // The step records the parent the entry dialog was created with and rejects the dialog, so
    // nothing is added.
    answerer.dialogSteps.push_back([&](QDialog *d) {
        over = d->parentWidget();
        d->reject();
    });
    // A real mouse click, so the press goes through the button the way the user's would.
    QTest::mouseClick(Child<QPushButton>(browser, "btnNeuesWort"), Qt::LeftButton);
    Flush();
    EXPECT_EQ(over, browser.data());
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisible());
}

// A chart chosen again in the list brings its open editor to the front instead of a second one.
TEST_F(SelectionListsTest, AnOpenChartChosenAgainComesToTheFront) {
    StartMain();
    main->resize(1024, 700);
    StoreCharts({{"Max", "Mustermann"}});
    QPointer<TNumeroskopauswahl> list = OpenList<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"));
    ASSERT_TRUE(list);
    // Choosing row 0 and pressing Ok opens the chart's editor.
    ClickRow(Child<TFilteredList>(list, "ListView1"), 0);
    QTest::mouseClick(Child<QPushButton>(list, "btnOk"), Qt::LeftButton);
    Flush();
    TFrmKV *chart = main->ActiveDocument();
    ASSERT_NE(chart, nullptr);
    // A new, empty chart editor comes to the front.
    Child<QAction>(main, "actNumeroskoperstellen")->trigger();
    Flush();
    ASSERT_NE(main->ActiveDocument(), chart);
    // The list is activated again before its Ok is pressed, as a user's click into it would do.
    QApplication::setActiveWindow(list);
    QTest::mouseClick(Child<QPushButton>(list, "btnOk"), Qt::LeftButton);
    Flush();
    // There are still two documents: Ok on the same chart raised the editor that was already open,
    // put it on top of the stacking order and activated the main window.
    EXPECT_EQ(main->DocumentWindows().size(), 2);
    EXPECT_EQ(main->ActiveDocument(), chart);
    EXPECT_EQ(main->ClientArea()->subWindowList(QMdiArea::StackingOrder).last(), chart->SubWindow());
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

// The lists stay open while the user works elsewhere: each shows its store as it is after a
// change made in another window, a restore included, keeping the rows the user had selected.
TEST_F(SelectionListsTest, OpenListsFollowChangesMadeElsewhere) {
    StartMain();
    StoreCharts({{"Max", "Mustermann"}});
    // Saved to disk before the backup, so the archive holds Max and Berg.
    main->NumeroskopStore().Save();
    main->PyramidenStore().Add(FString("Berg"));
    main->PyramidenStore().Save();
    // The archive records the state before any list is opened: one chart, the pyramid Berg and the
    // words the dictionary starts with.
    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());

    QPointer<TNumeroskopauswahl> charts = OpenList<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"));
    QPointer<TFrmOpenWB> words = OpenList<TFrmOpenWB>(Child<QAction>(main, "actWBopen"));
    QPointer<TfrmOpenMFP> pyramids = OpenList<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"));
    ASSERT_TRUE(charts && words && pyramids);
    // The browser's row count before any change, compared after the addition and again after the
    // restore.
    const int factoryWords = Child<TFilteredList>(words, "ListView1")->RowCount();
    // Row 3 is chosen, and its text is kept to check that the choice survives the store's changes.
    ClickRow(Child<TFilteredList>(words, "ListView1"), 3);
    const QString selectedWord =
        Child<TFilteredList>(words, "ListView1")->View()->model()->index(3, 0).data().toString();
    // Each list is painted after each change, as the screen would show it.
    const auto paintAll = [&] {
        for (TFilteredList *list : {Child<TFilteredList>(charts, "ListView1"), Child<TFilteredList>(words, "ListView1"),
                                    Child<TFilteredList>(pyramids, "ListView1")})
            list->View()->viewport()->grab();
        Flush();
    };

    // A pyramid window saves its pyramid and adds its text to the dictionary.
    Child<QAction>(main, "actMFPWorte")->trigger();
    auto *pyramid = qobject_cast<TFrmDreiecke *>(main->ActiveDocument());
    ASSERT_NE(pyramid, nullptr);
    // Typed into the window's "Text" field, then added to the dictionary and saved as a pyramid,
    // with a paint after each step.
    TypeHere(Child<QLineEdit>(pyramid, "Text"), QStringLiteral("Kalvorawort"));
    Child<QPushButton>(pyramid, "btnAddToWB")->click();
    paintAll();
    Child<QPushButton>(pyramid, "btnSave")->click();
    paintAll();
    // The browser shows one word more, counts it in both numbers and still has the same word
    // chosen, although a row was added.
    EXPECT_GE(Child<TFilteredList>(words, "ListView1")->FindRow(QStringLiteral("Kalvorawort")), 0);
    EXPECT_EQ(Child<TFilteredList>(words, "ListView1")->RowCount(), factoryWords + 1);
    EXPECT_EQ(Child<QLabel>(words, "pnlCount")->text(), QStringLiteral("%1 / %1").arg(factoryWords + 1));
    ASSERT_EQ(Child<TFilteredList>(words, "ListView1")->SelectedRows().size(), 1);
    EXPECT_EQ(Child<TFilteredList>(words, "ListView1")
                  ->View()
                  ->model()
                  ->index(Child<TFilteredList>(words, "ListView1")->SelectedRows()[0], 0)
                  .data()
                  .toString(),
              selectedWord);
    // The pyramid list now shows both pyramids in order.
    EXPECT_EQ(Column(Child<TFilteredList>(pyramids, "ListView1"), 0),
              (QStringList{QStringLiteral("Berg"), QStringLiteral("Kalvorawort")}));
    pyramid->CloseWindow();

    // A chart editor saves a second chart.
    SaveNewChart("anna", "berg");
    paintAll();
    EXPECT_EQ(Column(Child<TFilteredList>(charts, "ListView1"), 0),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Max")}));
    EXPECT_EQ(Child<QLabel>(charts, "pnlCount")->text(), QStringLiteral("2 / 2"));

    // The restore replaces all three stores under the open lists.
    answerer.fileAnswers.push_back({archive});
    answerer.messageAnswers.push_back(Dialogs::Yes);
    Child<QAction>(main, "actDatenRestore")->trigger();
    paintAll();
    // All three open lists now show what the archive holds: one chart, the dictionary without the
    // added word, and one pyramid.
    EXPECT_EQ(Column(Child<TFilteredList>(charts, "ListView1"), 0), QStringList{QStringLiteral("Max")});
    EXPECT_EQ(Child<TFilteredList>(words, "ListView1")->FindRow(QStringLiteral("Kalvorawort")), -1);
    EXPECT_EQ(Child<TFilteredList>(words, "ListView1")->RowCount(), factoryWords);
    EXPECT_EQ(Column(Child<TFilteredList>(pyramids, "ListView1"), 0), QStringList{QStringLiteral("Berg")});
    EXPECT_EQ(Child<QLabel>(pyramids, "pnlCount")->text(), QStringLiteral("1 / 1"));
}

// The browser keeps its orders from one change of the store to the next (a word added or taken
// away is put into them). After many changes made elsewhere while it is open, each column in
// each direction, filtered, shows what a listing made afresh from the store shows, and the
// chosen word stays chosen wherever its row has gone.
TEST_F(SelectionListsTest, TheOpenBrowserShowsAfterEveryChangeWhatAFreshListingShows) {
    StartMain();
    // The store is changed directly, with no window involved, while the browser is open.
    TWoerterbuch &store = main->WoerterbuchStore();
    QPointer<TFrmOpenWB> browser = OpenList<TFrmOpenWB>(Child<QAction>(main, "actWBopen"));
    ASSERT_TRUE(browser);
    TFilteredList *list = Child<TFilteredList>(browser, "ListView1");
    // The user scrolls to the word and clicks it.
    const auto choose = [&] {
        // FindRow finds the row by its word. The row is scrolled into view first because ClickRow
        // aims at the row's rectangle.
        const int row = list->FindRow(QStringLiteral("Kind"));
        ASSERT_GE(row, 0);
        list->View()->scrollTo(list->View()->model()->index(row, 0));
        ClickRow(list, row);
    };
    choose();
    // Every row's four cells, as drawn, and the same from the store's words made and sorted anew.
    const auto rowsShown = [&] {
        QStringList rows;
        QAbstractItemModel *model = list->View()->model();
        // Four cells per row, each with its leading character dropped, joined by '|' into one
        // string that can be compared.
        for (int r = 0; r < list->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << model->index(r, c).data().toString().mid(1);
            rows << cells.join(u'|');
        }
        return rows;
    };
    // The expected listing. SortedWords fills sorted with the store's words, ordered by the column
    // and the direction, and a word is kept when the pattern matches its filter value for the
    // given column.
    const auto fresh = [&](int column, bool descending, int filterColumn, const char *pattern) {
        std::vector<const TWoerterbuch::TWort *> sorted;
        store.SortedWords(sorted, descending, column);
        const TWildCards matcher{L1252(pattern)};
        QStringList rows;
        for (const TWoerterbuch::TWort *w : sorted) {
            // The filter values by column: the word in upper case, the number chain, the first two
            // characters of the code, and the target number as text. So "*Ä*" is matched against
            // the upper-case word, and "4*" against two characters only.
            const FString values[] = {Cp1252::ToUpper(w->Text), w->NumberChain, w->GoldenTriangle.SubStr(0, 2),
                                      FString(std::to_string(w->TargetNumber).c_str())};
            // Kept rows are built from the values as shown, including the full code, in the same
            // '|' form that rowsShown uses.
            if (matcher.Match(values[filterColumn]))
                rows << QStringList{Codec::ToQ(w->Text), Codec::ToQ(w->NumberChain), Codec::ToQ(w->GoldenTriangle),
                                    QString::number(w->TargetNumber)}
                            .join(u'|');
        }
        // ForgetSortedWords is called once the pointers from SortedWords are no longer used.
        store.ForgetSortedWords();
        return rows;
    };
    const auto check = [&](const char *after) {
        // Flush lets the browser take in the store's changes before anything is read.
        Flush();
        // With no filter set, the total and the shown number both equal the store's count.
        EXPECT_EQ(Child<QLabel>(browser, "pnlCount")->text(), QStringLiteral("%1 / %1").arg(store.Count())) << after;
        // Exactly one row is chosen; it reads " Kind" and is the current row, even though the rows
        // around it changed.
        const QList<int> selected = list->SelectedRows();
        ASSERT_EQ(selected.size(), 1) << after;
        EXPECT_EQ(list->View()->model()->index(selected[0], 0).data().toString(), QStringLiteral(" Kind")) << after;
        EXPECT_EQ(list->CurrentRow(), selected[0]) << after;
        // Sorts by one click on the column, plus a second click when the first gave the other
        // direction; a SortImage of 1 is taken as descending.
        const auto sortBy = [&](int column, bool descending) {
            ClickHeader(list, column);
            if ((list->SortImage(column) == 1) != descending)
                ClickHeader(list, column);
        };
        // Eight orders, four columns in both directions, and each is compared whole with the fresh
        // listing.
        for (int column = 0; column < 4; ++column)
            for (const bool descending : {false, true}) {
                sortBy(column, descending);
                ASSERT_EQ(rowsShown(), fresh(column, descending, 0, "*"))
                    << after << ": column " << column << (descending ? " descending" : "");
                const int kind = list->FindRow(QStringLiteral("Kind"));
                ASSERT_GE(kind, 0);
                EXPECT_EQ(list->View()->model()->index(kind, 0).data().toString(), QStringLiteral(" Kind"));
                EXPECT_EQ(list->FindRow(QStringLiteral("Kinn?")), -1);
            }
        // The filters hit an umlaut ("*Ä*"), a single-character wildcard, a chain pattern with
        // blanks and a slash, a code prefix and a target number, and each is applied while column
        // 1 is sorted descending.
        const struct {
            int filterColumn;
            const char *pattern;
        } filters[] = {{0, "*Ä*"}, {0, "S?E*"}, {1, "*/ 2?*"}, {2, "4*"}, {3, "7"}};
        sortBy(1, true);
        for (const auto &f : filters) {
            // The target box is chosen from, so its entry is found by its text and the list is
            // refilled.
            if (f.filterColumn == 3) {
                list->FilterBox(3)->setCurrentIndex(list->FilterBox(3)->findText(QString::fromUtf8(f.pattern)));
                list->Refill();
            } else {
                Filter(list, f.filterColumn, QString::fromUtf8(f.pattern));
            }
            // The filtered list must equal the fresh listing filtered the same way, in column 1's
            // descending order.
            ASSERT_EQ(rowsShown(), fresh(1, true, f.filterColumn, f.pattern)) << after << ", " << f.pattern;
            // Each filter is undone before the next one: index 0 for the target box, "*" for the
            // other boxes.
            if (f.filterColumn == 3)
                list->FilterBox(3)->setCurrentIndex(0);
            else
                Filter(list, f.filterColumn, QStringLiteral("*"));
            list->Refill();
        }
        // Back to the opening order, column 0 ascending, with one click or two.
        ClickHeader(list, 0);
        if (list->SortImage(0) != 0)
            ClickHeader(list, 0);
        // A refill forgets the chosen row, as the chart test further down shows, so the word is
        // chosen again for the next check.
        choose();
    };
    check("opened");

    // Single words elsewhere: before and after every other word, with umlauts, ß, blanks and
    // digits; one taken away again before the browser looked; factory words taken away.
    for (const char *word : {"aaa", "Zzzz", "Äpfelchen", "Straßenfest", "Strasse 2", "von Bergen", "Öl-Ümlaut",
                             "Kindlein 3", "Kin", "kind 7", "Müllerin"})
        ASSERT_TRUE(store.Add(L1252(word))) << word;
    // "Kin" was added above and is removed again before any Flush, so the browser meets the
    // addition and the removal together.
    ASSERT_TRUE(store.Remove(FString("Kin")));
    // Words the dictionary starts with are removed; each Remove must succeed.
    for (const char *word : {"Haus", "Abend", "Zwerg"})
        ASSERT_TRUE(store.Remove(L1252(word))) << word;
    check("single changes");

    // More changes at once than the browser puts into its orders one by one.
    for (int i = 0; i < 1500; ++i) {
        // 1500 additions. Every third word starts with "Ärger" and the others with "Wort",
        // followed by i's digits in base 26 as letters, lowest digit first. For i = 27: 27 % 3 is
        // 0, giving "Ärger"; 27 % 26 = 1 adds 'b', then 1 % 26 = 1 adds another 'b', giving
        // "Ärgerbb". For i = 0 the loop adds nothing, and the word is plain "Ärger".
        std::string word = i % 3 ? "Wort" : "Ärger";
        for (int n = i; n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        // The result of Add is not checked, so a word that already exists does not stop the loop.
        store.Add(L1252(word));
    }
    check("many changes");
    browser->close();
}

// Quitting with the lists open closes them with the program.
TEST_F(SelectionListsTest, QuittingWithTheListsOpenEndsThem) {
    StartMain();
    // Two lists are left open while the program quits.
    QPointer<TNumeroskopauswahl> charts = OpenList<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"));
    QPointer<TFrmOpenWB> words = OpenList<TFrmOpenWB>(Child<QAction>(main, "actWBopen"));
    ASSERT_TRUE(charts && words);
    QTreeView *view = Child<TFilteredList>(words, "ListView1")->View();
    // A pyramid is opened from the browser's context menu, so a document is open at quitting.
    ASSERT_TRUE(ChooseFromContextMenu(view->viewport(), view->visualRect(view->model()->index(0, 0)).center(),
                                      QStringLiteral("Mischfeld-Pyramide öffnen")));
    ASSERT_NE(main->ActiveDocument(), nullptr);
    Child<QAction>(main, "actBeenden")->trigger();
    Flush();
    // The main window is hidden, and both lists are destroyed, their QPointers null.
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(charts.isNull());
    EXPECT_TRUE(words.isNull());
    // main is reset here, within the test, after quitting.
    main.reset();
}

// Opens and closes a pyramid by double click, then deletes two pyramids at once and checks the
// question, the count and the open windows.
TEST_F(SelectionListsTest, PyramidSelectionOpensClosesAndDeletes) {
    StartMain();
    for (const char *text : {"Anna", "Berg", "Ehe"})
        main->PyramidenStore().Add(FString(text));
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("3 / 3"));
        // Open is disabled until a row is chosen.
        EXPECT_FALSE(Child<QPushButton>(w, "btnOpen")->isEnabled());
        // A double click opens the pyramid with its input panel; a second one closes it.
        const QRect first = list->View()->visualRect(list->View()->model()->index(0, 0));
        // A valid rectangle means row 0 is laid out and can be clicked.
        ASSERT_TRUE(first.isValid());
        DoubleClick(list->View()->viewport(), first.center());
        // Pyramid windows are found by their text in upper case.
        TFrmDreiecke *anna = main->FindPyramide(FString("ANNA"));
        ASSERT_NE(anna, nullptr);
        EXPECT_EQ(Child<QLineEdit>(anna, "Text")->text(), QStringLiteral("Anna"));
        // The close entry is offered for the row whose pyramid is open, and its value in the map
        // is true.
        EXPECT_TRUE(ContextMenuEntries(list->View()->viewport(), first.center())
                        .value(QStringLiteral("Mischfeld-Pyramide(n) schließen")));
        DoubleClick(list->View()->viewport(), first.center());
        Flush();
        EXPECT_EQ(main->FindPyramide(FString("ANNA")), nullptr);

        // Deleting the last two rows: one question with both texts; their windows close.
        main->OpenPyramide({QStringLiteral("Ehe"), -1, true});
        // Rows 1 and 2, Berg and Ehe, are chosen: SelectRow takes row 1, and row 2 is added to the
        // selection.
        list->SelectRow(1);
        list->View()->selectionModel()->select(list->View()->model()->index(2, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ASSERT_TRUE(Child<QPushButton>(w, "btnDel")->isEnabled());
        answerer.messageAnswers.push_back(Dialogs::Yes);
        Child<QPushButton>(w, "btnDel")->click();
        EXPECT_EQ(answerer.messages.back().text,
                  QStringLiteral("Möchten Sie die Mischfeld-Pyramide(n) \n'Berg'\n'Ehe'\nwirklich löschen?"));
        EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Mischfeld-Pyramide(n) löschen"));
        // One pyramid is left: total and shown are both 1, and the remaining row is current.
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("1 / 1"));
        EXPECT_EQ(list->CurrentRow(), 0);
    });
    // After the window is gone, Ehe's window is closed and the store holds one pyramid.
    Flush();
    EXPECT_EQ(main->FindPyramide(FString("EHE")), nullptr);
    EXPECT_EQ(main->PyramidenStore().Count(), 1);
}

// A question quotes a long text cut, so that its buttons stay on the screen.
TEST_F(SelectionListsTest, DeletingALongPyramidQuotesItsTextCut) {
    StartMain();
    std::string letters;
    // 6000 letters from 'A' + i * 7 % 26: i = 0 gives 'A', 1 gives 'H', 2 gives 'O', 3 gives 'V',
    // and 4 gives 28 % 26 = 2, which is 'C'.
    for (int i = 0; i < 6000; ++i)
        letters += static_cast<char>('A' + i * 7 % 26);
    ASSERT_TRUE(main->PyramidenStore().Add(FString(letters.c_str())));
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        Child<TFilteredList>(w, "ListView1")->SelectRow(0);
        ASSERT_TRUE(Child<QPushButton>(w, "btnDel")->isEnabled());
        // The answer is No, so the pyramid stays; the question's text is what is checked.
        answerer.messageAnswers.push_back(Dialogs::No);
        Child<QPushButton>(w, "btnDel")->click();
        const QString question = answerer.messages.back().text;
        // The question stays under 200 characters and quotes the first 79 letters followed by the
        // ellipsis U+2026.
        EXPECT_LT(question.size(), 200) << question.left(300).toStdString();
        EXPECT_TRUE(question.contains(QString::fromLatin1(letters.substr(0, 79)) + QChar(0x2026)));
    });
}

TEST_F(SelectionListsTest, FilterBoxesFollowTheirColumnsExplainThemselvesAndWaitForTheTyping) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [](TNumeroskopauswahl *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        // Widening column 0 to 200 pixels moves the boxes with it: box 0 takes the section's
        // width, and box 1 starts one pixel after the section's start, at 1 + 200 = 201.
        list->View()->header()->resizeSection(0, 200);
        EXPECT_EQ(list->FilterBox(0)->width(), 200);
        EXPECT_EQ(list->FilterBox(1)->x(), 1 + 200);

        // An Enter event on the box, as when the mouse moves onto it, shows the hint balloon.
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
        // Right after the typing both charts are still listed, because the refill has not run yet.
        EXPECT_EQ(list->RowCount(), 2);
        // wait() processes events until refilled is emitted or 20000 ms have passed.
        ASSERT_TRUE(refills.wait(20000));
        // Afterwards only Hanna matches "H*", and refilled was emitted once.
        EXPECT_EQ(list->RowCount(), 1);
        EXPECT_EQ(refills.count(), 1);
        EXPECT_FALSE(list->RefreshPending());
    });
}

// A list high up on a small screen, with no room for the filter hint above its boxes: the hint
// stands at its box and hides no row, not the count, not the box typed into. The chart list
// stands as it opens at 1024x700 (room above its rows for the hint, beside the box); the
// narrower lists at the top of the screen, at its left edge (room beside the window).
TEST_F(SelectionListsTest, TheFilterHintHighUpOnASmallScreenHidesNoRowAndNotTheCount) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    // Where each list is placed: the chart list keeps its x and is moved 60 pixels below the top
    // of the available area; the other two lists go to the area's top-left corner.
    const struct {
        const char *name;
        QAction *command;
        bool leftEdge;
        int top;
    } kLists[] = {{"chart selection", Child<QAction>(main, "actNumeroskopOpen"), false, 60},
                  {"dictionary browser", Child<QAction>(main, "actWBopen"), true, 0},
                  {"pyramid selection", Child<QAction>(main, "actMFPOpen"), true, 0}};
    for (const auto &entry : kLists) {
        SCOPED_TRACE(entry.name);
        QPointer<QDialog> window = OpenList<QDialog>(entry.command);
        ASSERT_TRUE(window);
        const QRect area = window->screen()->availableGeometry();
        // Placed within the screen's available geometry, which leaves out the areas the desktop
        // reserves for itself.
        window->move(entry.leftEdge ? area.left() : window->x(), area.top() + entry.top);
        // processEvents lets the move take effect before any position is read.
        QApplication::processEvents();
        auto *list = window->findChild<TFilteredList *>();
        auto *count = window->findChild<QLabel *>(QStringLiteral("pnlCount"));
        ASSERT_TRUE(list && count);
        // The hints of the first two filter boxes, each shown by an Enter event.
        for (int column : {0, 1}) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(list->FilterBox(column), &enter);
            ASSERT_TRUE(list->Balloon()->isVisible());
            const QRect balloon = list->Balloon()->geometry();
            const QWidget *rows = list->View()->viewport();
            const QWidget *box = list->FilterBox(column);
            EXPECT_LT(box->mapToGlobal(QPoint(0, 0)).y() - area.top(), balloon.height()); // no room above
            // The balloon may cover neither the rows, nor the count, nor the box it explains, all
            // compared in global coordinates, and it has to stay on the available screen.
            EXPECT_FALSE(balloon.intersects(QRect(rows->mapToGlobal(QPoint(0, 0)), rows->size())))
                << column << ": " << balloon.top() << ".." << balloon.bottom();
            EXPECT_FALSE(balloon.intersects(QRect(count->mapToGlobal(QPoint(0, 0)), count->size()))) << column;
            EXPECT_FALSE(balloon.intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()))) << column;
            EXPECT_TRUE(area.contains(balloon)) << column;
            // Hidden before the next column, so the next Enter shows the balloon afresh.
            list->Balloon()->hide();
        }
        // Closed and flushed before the next list opens.
        window->close();
        Flush();
    }
}

TEST_F(SelectionListsTest, HeadingsRowsBalloonAndNarrowWindowLetEverythingBeRead) {
    StartMain();
    StoreCharts({{"Özlem", "Übel"}, {"Anna", "Berg"}});
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [](TNumeroskopauswahl *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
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
        // Scrolled fully to the right, the last section ends inside the viewport, and its box sits
        // one pixel after the section's start, the same offset as box 1 at 201 in the filter-box
        // test.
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
    // "hans-pß.ä1/" keeps h, a, n, s, p and ä, because the hyphen, ß, the full stop, the digit and
    // the slash are refused in the first-name box. In the date box an eleventh character and
    // letters are refused, while * and ? are accepted.
    const std::vector<TCase> charts{
        {"hans-pß.ä1/", 0, "hanspä"},
        {"120319701a", 3, "12.03.1970"},
        {"*?x", 3, "*?"},
    };
    // The "Worte" box completes "h" to its entry "H*".
    const std::vector<TCase> words{
        {"h5.;=#", 0, "h*"}, {"ß-Ä ?*", 0, "ß-Ä ?*"}, {"0a", 2, ""}, {"47", 2, "47"}, {"x1 / 2", 1, "1 / 2"},
    };
    // The pyramid box accepts blanks, digits, full stops and colons, but not ; or =.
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
        // Columns 0 to 2 of each list: the paste "a-b;1" holds at least one character that each of
        // these boxes refuses, so the whole paste is refused and the box stays empty.
        for (int column = 0; column < 3; ++column) {
            QComboBox *box = list->FilterBox(column);
            TypeIntoFilter(list, column, QString());
            KeyboardPaste(box, QStringLiteral("a-b;1"));
            EXPECT_EQ(box->lineEdit()->text(), QString()) << column;
        }
    };
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        check(Child<TFilteredList>(w, "ListView1"), charts);
        TypeIntoFilter(Child<TFilteredList>(w, "ListView1"), 3, QString());
        KeyboardPaste(Child<TFilteredList>(w, "ListView1")->FilterBox(3), QStringLiteral("12031970"));
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->FilterBox(3)->lineEdit()->text(), QStringLiteral("12.03.1970"));
        TypeIntoFilter(Child<TFilteredList>(w, "ListView1"), 0, QString());
        // A paste made only of accepted characters, a wildcard included, is taken as it is.
        KeyboardPaste(Child<TFilteredList>(w, "ListView1")->FilterBox(0), QStringLiteral("an*"));
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->FilterBox(0)->lineEdit()->text(), QStringLiteral("an*"));
    });
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"),
                         [&](TFrmOpenWB *w) { check(Child<TFilteredList>(w, "ListView1"), words); });
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"),
                          [&](TfrmOpenMFP *w) { check(Child<TFilteredList>(w, "ListView1"), pyramids); });
}

TEST_F(SelectionListsTest, ListsSortAsAGermanReaderExpectsAndOpenAsTheUserLeftThem) {
    StartMain();
    // Six charts whose first names test German order: Ä sorts with A, Ç with C and Ö with O, and
    // "von Bergen" is sorted under v. The dates are not in textual order.
    const char *const charts[][2] = {{"Zimmermann", "01.01.1965"}, {"Özlem", "02.02.2002"}, {"Ärmel", "03.10.1955"},
                                     {"von Bergen", "15.06.1965"}, {"Çelik", "31.12.1964"}, {"Anna", "01.01.2000"}};
    for (const auto &c : charts) {
        TNumeroskop chart;
        chart.Vorname = L1252(c[0]);
        chart.Nachname = FString("Berg");
        chart.Geburtsdatum = FString(c[1]);
        main->NumeroskopStore().Store(chart);
    }
    // The file is read after saving, to compare with it after the sorting.
    main->NumeroskopStore().Save();
    const QByteArray file = ReadFile(QString::fromStdString(main->NumeroskopStore().FileName.string()));
    ASSERT_FALSE(file.isEmpty());
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        // The first time: by first name, in German order; the count as in the other lists.
        EXPECT_EQ(Column(list, 0), (QStringList{"Anna", "Ärmel", "Çelik", "Özlem", "von Bergen", "Zimmermann"}));
        EXPECT_EQ(list->SortImage(0), 0);
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("6 / 6"));
        // Column 3 holds dates and sorts them by date: 01.01.1965 comes after 31.12.1964, although
        // as text "01" sorts before "31".
        ClickHeader(list, 3);
        EXPECT_EQ(Column(list, 3),
                  (QStringList{"03.10.1955", "31.12.1964", "01.01.1965", "15.06.1965", "01.01.2000", "02.02.2002"}));
        // The second click makes the order descending, so Özlem's 02.02.2002, the newest date,
        // comes first.
        ClickHeader(list, 3);
        EXPECT_EQ(Column(list, 0).value(0), QStringLiteral("Özlem"));
    });
    // Opened again in the same run, the list keeps column 3 sorted descending.
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortColumn(), 3);
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortImage(3), 1);
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 3).value(0), QStringLiteral("02.02.2002"));
    });
    // Sorting changes nothing in the file.
    EXPECT_EQ(ReadFile(QString::fromStdString(main->NumeroskopStore().FileName.string())), file);

    // The next start: a new main window on the same data and settings.
    main.reset();
    // Flush lets the old main window finish going away before the new one starts.
    Flush();
    StartMain();
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        // The sort survives the restart.
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortImage(3), 1);
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 0).value(0), QStringLiteral("Özlem"));
    });
    // Pyramids that test case and umlauts in the order: lower-case "apfel" comes first, and "Übel"
    // comes before "Ulme" because Ü sorts with U.
    for (const char *text : {"Übel", "Zorn", "Ulme", "apfel"})
        ASSERT_TRUE(main->PyramidenStore().Add(L1252(text)));
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 0), (QStringList{"apfel", "Übel", "Ulme", "Zorn"}));
        // Column 0 is already sorted ascending, so this click makes it descending, which the next
        // opening shows.
        ClickHeader(Child<TFilteredList>(w, "ListView1"), 0);
    });
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 0), (QStringList{"Zorn", "Ulme", "Übel", "apfel"}));
    });
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortColumn(), 0);
        // The first click on column 2 sorts it ascending (SortImage 0), and the next opening
        // remembers both the column and the direction.
        ClickHeader(Child<TFilteredList>(w, "ListView1"), 2);
    });
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortColumn(), 2);
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->SortImage(2), 0);
    });
}

// A header click sorts the rows as shown before it, stably, by the German key of the column;
// it chooses no row, and a chosen chart stays chosen and in view.
TEST_F(SelectionListsTest, ChartSelectionSortsStablyAndKeepsTheChoiceAsItWas) {
    StartMain();
    // Names that differ only in case, in umlauts or in ß against ss, and a date that is blank
    // except for its year. They are cycled over 60 charts, so each value occurs many times and the
    // sorts have ties for stability to show.
    const char *const first[] = {"Anna", "anna", "Änne", "Özlem", "von Bergen", "Zoë", "Max"};
    const char *const last[] = {"Müller", "Mueller", "Straße", "Strasse", "Berg"};
    const char *const dates[] = {"01.02.1965", "31.12.1964", "01.02.1965", "  .  .1970", "15.06.2001"};
    for (int i = 0; i < 60; ++i) {
        TNumeroskop chart;
        chart.Vorname = L1252(first[i % 7]);
        chart.Nachname = L1252(last[i % 5]);
        // Each chart gets a different birth name, so every row can be told apart.
        chart.Geburtsname = FString(std::to_string(i).c_str());
        // (i / 3) % 5 changes the date every third chart: charts 0 to 2 get the first date, 3 to 5
        // the second, and 15 to 17 the first again.
        chart.Geburtsdatum = FString(dates[(i / 3) % 5]);
        chart.Wohnort = L1252(i % 2 ? "Köln" : "Bonn");
        ASSERT_TRUE(main->NumeroskopStore().Store(chart));
    }
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        // Every row's texts, the sorted column's first.
        const auto rows = [&](int column) {
            std::vector<QStringList> shown;
            for (int r = 0; r < list->RowCount(); ++r) {
                // Each row starts with the sorted column's text, followed by all nine columns, so
                // the comparator reads element 0 while the whole row is compared.
                QStringList texts{list->View()->model()->index(r, column).data().toString().mid(1)};
                for (int c = 0; c < 9; ++c)
                    texts << list->View()->model()->index(r, c).data().toString().mid(1);
                shown.push_back(texts);
            }
            return shown;
        };
        // Keys come from GermanSort: DateKey for the date column 3 and TextKey for the others,
        // built from the text converted back to an FString.
        const auto key = [](const QString &text, bool date) {
            const FString bytes = Codec::FromQ(text);
            return date ? GermanSort::DateKey(bytes.View()) : GermanSort::TextKey(bytes.View());
        };
        // The list has the focus, and with it a row that is not chosen.
        list->View()->setFocus();
        Flush();
        // Column 3 clicked twice in a row turns descending; the direction is read from SortImage
        // after each click instead of being assumed.
        for (const int column : {1, 3, 3, 0, 4, 2, 0, 1}) {
            // The expected rows start from the order shown before the click and are then
            // stable-sorted by the key in the new direction, so rows with equal keys keep their
            // previous relative order.
            std::vector<QStringList> expected = rows(column);
            ClickHeader(list, column);
            const bool descending = list->SortImage(column) == 1;
            // For descending order the comparison is swapped rather than the result reversed, so
            // tied rows still keep their earlier order.
            std::stable_sort(expected.begin(), expected.end(), [&](const QStringList &a, const QStringList &b) {
                return descending ? key(b[0], column == 3) < key(a[0], column == 3)
                                  : key(a[0], column == 3) < key(b[0], column == 3);
            });
            ASSERT_EQ(rows(column), expected) << "column " << column << (descending ? " descending" : "");
            // A header click chooses no row, so Ok stays disabled.
            EXPECT_TRUE(list->SelectedRows().isEmpty()) << column;
            EXPECT_FALSE(Child<QPushButton>(w, "btnOk")->isEnabled()) << column;
        }

        // A chosen chart far down moves with the sort, chosen and in view.
        list->View()->scrollToBottom();
        const int chosen = list->RowCount() - 2;
        ClickRow(list, chosen);
        // The chosen row's texts, used after each sort to find the row wherever it moved.
        const QStringList texts = rows(0)[static_cast<size_t>(chosen)];
        for (const int column : {2, 2, 4}) {
            ClickHeader(list, column);
            const QList<int> selected = list->SelectedRows();
            ASSERT_EQ(selected.size(), 1) << column;
            EXPECT_EQ(rows(0)[static_cast<size_t>(selected[0])], texts) << column;
            EXPECT_EQ(list->CurrentRow(), selected[0]);
            const QRect shown = list->View()->visualRect(list->View()->model()->index(selected[0], 0));
            // The centre of the chosen row lies inside the viewport, so the view scrolled to keep
            // the row visible.
            EXPECT_TRUE(list->View()->viewport()->rect().contains(shown.center())) << column;
            EXPECT_TRUE(Child<QPushButton>(w, "btnOk")->isEnabled());
        }
    });
}

// Without a chosen row, a filter or a sort shows the new rows from their beginning, not from
// where the old ones had been scrolled to.
TEST_F(SelectionListsTest, WithoutAChosenRowAFilterOrASortShowsTheRowsFromTheTop) {
    StartMain();
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        QScrollBar *bar = list->View()->verticalScrollBar();
        // The row at the viewport's top-left corner, 2 pixels in.
        const auto topRow = [&] { return list->View()->indexAt(QPoint(2, 2)).row(); };
        // Scrolled to the bottom, the top row is no longer row 0.
        bar->setValue(bar->maximum());
        ASSERT_GT(topRow(), 0);
        // Here the filter's timer is waited for instead of calling Refill, so the refill runs as
        // it would for the user.
        TypeIntoFilter(list, 0, QStringLiteral("H*"));
        ASSERT_TRUE(WaitForRefill(list));
        EXPECT_TRUE(list->SelectedRows().isEmpty());
        // With nothing chosen, the view starts from row 0 again.
        EXPECT_EQ(topRow(), 0);
        bar->setValue(bar->maximum());
        ASSERT_GT(topRow(), 0);
        // The same holds for a sort on column 2.
        ClickHeader(list, 2);
        EXPECT_TRUE(list->SelectedRows().isEmpty());
        EXPECT_EQ(topRow(), 0);
    });
}

TEST_F(SelectionListsTest, CountPanelsFollowEveryRefill) {
    StartMain();
    for (const char *text : {"5555", "5 Tage", "Anna", "Berg"})
        ASSERT_TRUE(main->PyramidenStore().Add(FString(text)));
    const int words = main->WoerterbuchStore().Count();
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"), [&](TFrmOpenWB *w) {
        // "a*x" matches words that start with a and end with x; in this dictionary that is "Alex"
        // alone.
        TypeIntoFilter(Child<TFilteredList>(w, "ListView1"), 0, QStringLiteral("a*x"));
        ASSERT_TRUE(WaitForRefill(Child<TFilteredList>(w, "ListView1")));
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 0), QStringList{QStringLiteral("Alex")});
        // The label reads total / shown: all words, and 1 shown.
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("%1 / 1").arg(words));
    });
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        TypeIntoFilter(Child<TFilteredList>(w, "ListView1"), 0, QStringLiteral("5*"));
        ASSERT_TRUE(WaitForRefill(Child<TFilteredList>(w, "ListView1")));
        EXPECT_EQ(Child<TFilteredList>(w, "ListView1")->RowCount(), 2);
        // 4 pyramids in total, 2 of them shown.
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("4 / 2"));
        // A choice in the pick-only box refills as well.
        TypeIntoFilter(Child<TFilteredList>(w, "ListView1"), 0, QStringLiteral("*"));
        // Choosing "5" in the target box starts a refill by itself, without Refill being called.
        QComboBox *target = Child<TFilteredList>(w, "ListView1")->FilterBox(3);
        target->setCurrentIndex(target->findText(QStringLiteral("5")));
        ASSERT_TRUE(WaitForRefill(Child<TFilteredList>(w, "ListView1")));
        EXPECT_EQ(Column(Child<TFilteredList>(w, "ListView1"), 0), QStringList{QStringLiteral("Anna")});
        // 4 in total, Anna alone shown.
        EXPECT_EQ(Child<QLabel>(w, "pnlCount")->text(), QStringLiteral("4 / 1"));
    });
}

TEST_F(SelectionListsTest, ChartSelectionOpensWithNothingChosen) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"), [&](TNumeroskopauswahl *w) {
        // The list gets the focus, and with it a row that has the focus but is not chosen.
        Child<TFilteredList>(w, "ListView1")->View()->setFocus();
        Flush();
        EXPECT_TRUE(Child<TFilteredList>(w, "ListView1")->SelectedRows().isEmpty());
        EXPECT_FALSE(Child<QPushButton>(w, "btnOk")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(w, "btnDel")->isEnabled());
        // Return with no chosen row opens nothing.
        KeyboardKey(w, Qt::Key_Return);
        EXPECT_TRUE(main->DocumentWindows().isEmpty());

        // A clicked row is chosen; a refill forgets it, and the buttons follow.
        ClickRow(Child<TFilteredList>(w, "ListView1"), 1);
        EXPECT_TRUE(Child<QPushButton>(w, "btnOk")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(w, "btnDel")->isEnabled());
        // Filtering with "*" refills the list, and the choice is forgotten.
        Filter(Child<TFilteredList>(w, "ListView1"), 0, QStringLiteral("*"));
        EXPECT_FALSE(Child<QPushButton>(w, "btnOk")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(w, "btnDel")->isEnabled());

        ClickRow(Child<TFilteredList>(w, "ListView1"), 0);
        // Return with row 0 chosen opens that chart's editor as the one document.
        KeyboardKey(w, Qt::Key_Return);
        EXPECT_EQ(main->DocumentWindows().size(), 1);
    });
}

TEST_F(SelectionListsTest, SelectedRowsAreDrawnInTheHighlightColours) {
    StartMain();
    StoreCharts({{"Anna", "Berg"}, {"Hanna", "Zorn"}});
    // Two pyramids so that row 1 exists in each list; the browser has the dictionary's words.
    for (const char *text : {"Anna", "Berg"})
        main->PyramidenStore().Add(FString(text));
    // Whether the list has the focus or a filter box has it.
    const auto check = [](TFilteredList *list) {
        // The active colours, read from the view's palette.
        const QPalette colours = list->View()->palette();
        const QColor highlight = colours.color(QPalette::Active, QPalette::Highlight);
        const QColor text = colours.color(QPalette::Active, QPalette::HighlightedText);
        ClickRow(list, 1);
        // The focus is first on the view and then on filter box 0; the row has to look chosen both
        // ways.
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
    InWindow<TNumeroskopauswahl>(Child<QAction>(main, "actNumeroskopOpen"),
                                 [&](TNumeroskopauswahl *w) { check(Child<TFilteredList>(w, "ListView1")); });
    InWindow<TFrmOpenWB>(Child<QAction>(main, "actWBopen"),
                         [&](TFrmOpenWB *w) { check(Child<TFilteredList>(w, "ListView1")); });
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"),
                          [&](TfrmOpenMFP *w) { check(Child<TFilteredList>(w, "ListView1")); });
}

TEST_F(SelectionListsTest, PyramidListCountsEachPyramidAsItsWindowDoes) {
    StartMain();
    // A date, a name and a time, so the columns show numbers for texts of different kinds.
    for (const char *text : {"29.02.1960", "Anna", "12:45"})
        ASSERT_TRUE(main->PyramidenStore().Add(FString(text)));
    InWindow<TfrmOpenMFP>(Child<QAction>(main, "actMFPOpen"), [&](TfrmOpenMFP *w) {
        TFilteredList *list = Child<TFilteredList>(w, "ListView1");
        for (int row = 0; row < list->RowCount(); ++row) {
            const QModelIndex index = list->View()->model()->index(row, 0);
            // Each row's pyramid is opened by double click and found under its normalized text.
            DoubleClick(list->View()->viewport(), list->View()->visualRect(index).center());
            TFrmDreiecke *window = main->FindPyramide(NormalizeText(Codec::FromQ(Column(list, 0).at(row))));
            ASSERT_NE(window, nullptr) << row;
            const TDreiecke &pyramid = window->Pyramid();
            // The list shows the window's Quersumme, its golden triangle and, as the target, the
            // triangle's last character.
            EXPECT_EQ(Column(list, 1).at(row), Codec::ToQ(pyramid.Quersumme())) << row;
            EXPECT_EQ(Column(list, 2).at(row), Codec::ToQ(pyramid.GoldenTriangle())) << row;
            EXPECT_EQ(Column(list, 3).at(row), Codec::ToQ(pyramid.GoldenTriangle()).right(1)) << row;
        }
        EXPECT_EQ(Column(list, 2).at(Column(list, 0).indexOf(QStringLiteral("29.02.1960"))), QStringLiteral("494"));
        // The filter and the sort go by the numbers shown.
        Filter(list, 2, QStringLiteral("49"));
        EXPECT_EQ(Column(list, 0), QStringList{QStringLiteral("29.02.1960")});
        Filter(list, 2, QStringLiteral("*"));
        // An ascending sort on column 2 leaves the shown codes in string order.
        ClickHeader(list, 2);
        QStringList codes = Column(list, 2);
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << codes.join(u' ').toStdString();
    });
}
