/*
 * Drives the pyramid windows of the main window through their widgets, the way a user would, and
 * checks what they show, store and pass on to other windows. Each test opens windows through
 * main-window actions or OpenPyramidWindow, types or pastes into the "Text" field, and then reads
 * the grid, the digit list, the word frame, the stores and their data files. Widgets are found by
 * object name through Child, so these tests depend on those names. Message boxes and modal dialogs
 * go to the fixture's answerer: a test clears its recorded messages or queues answers and dialog
 * steps before the step that raises them.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTest>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include "app/MainWindow.h"
#include "charts/ErgebnisGrid.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/FrmNumeroskop.h"
#include "dictionary/FrameWB.h"
#include "engine/FormatedText.h"
#include "interpretations/FrmDlgZahlendeutung.h"
#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "platform/FitLabel.h"
#include "pyramids/PyramidGrid.h"
#include "pyramids/FrmDreiecke.h"
#include "pyramids/FrameDreiecke.h"
#include "util/Cp1252.h"

// Grid rows and columns by name.
using enum TNumeroskopRechnung::Row;
using enum TNumeroskopRechnung::Column;

namespace {

// Fixture helpers for opening a pyramid window and reading back what its frame and grid show.
class PyramidTest : public GuiTest {
protected:
    // Opens a pyramid window by triggering a main-window action. Without one it uses
    // "actMFPWorte", which gives the letter pyramid titled "Buchstaben Mischfeld-Pyramide zu".
    TFrmDreiecke *NewWindow(QAction *command = nullptr) {
        // Starts the main window only on first use, so a test that already called StartMain keeps
        // its window and its stores.
        if (!main)
            StartMain();
        (command ? command : Child<QAction>(main, "actMFPWorte"))->trigger();
        // Returns null if the action left a document active that is not a pyramid window; tests
        // that dereference the result assert this first or rely on the action.
        return qobject_cast<TFrmDreiecke *>(main->ActiveDocument());
    }
    // Reads the digit list top to bottom as "digit:count" strings, in the list's own order (1 to
    // 9, then 0).
    static QStringList List(const TFrameDreiecke *view) {
        QStringList items;
        for (int i = 0; i < Child<QListWidget>(view, "lstFeldzahlen")->count(); ++i)
            items << Child<QListWidget>(view, "lstFeldzahlen")->item(i)->text();
        return items;
    }
    // The frame reports the code of the current cell, so the cell is made current in the grid
    // first; the result then depends only on that cell.
    static QString CodeAt(TFrmDreiecke *w, int column, int row) {
        Child<TPyramidGrid>(w, "Nummern")->SetCurrentCell({column, row});
        return Child<TFrameDreiecke>(w, "FrameDreiecke1")->TriangleCodeOfCurrentCell();
    }
};

} // namespace

// "Anna" worked through: the letters A N N A become the digits 1 5 5 1. Each row below joins
// neighbours by digit sum: 1+5=6, 5+5=10 → 1, 5+1=6, then 6+1=7, 1+6=7, then 7+7=14 → 5.
TEST_F(PyramidTest, AnnaIsLaidOutCountedAndMarked) {
    TFrmDreiecke *w = NewWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 - Buchstaben Mischfeld-Pyramide zu"));
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    // Typing extends the caption with the text, so the title follows every keystroke.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 - Buchstaben Mischfeld-Pyramide zu Anna"));
    const TPyramidGrid *grid = Child<TPyramidGrid>(w, "Nummern");
    // Four letters give 2·4−1 = 7 columns, with digits in every other column, and 5 rows: the
    // letter row plus the four digit rows 1 5 5 1, 6 1 6, 7 7 and 5.
    EXPECT_EQ(grid->ColumnCount(), 7);
    EXPECT_EQ(grid->RowCount(), 5);
    // Each digit sits centred between its two parents, so the rows shift right by one column each
    // step down to the single foot at column 3.
    const QStringList expected[] = {{"A", "", "N", "", "N", "", "A"},
                                    {"1", "", "5", "", "5", "", "1"},
                                    {"", "6", "", "1", "", "6", ""},
                                    {"", "", "7", "", "7", "", ""},
                                    {"", "", "", "5", "", "", ""}};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(grid->CellText(column, row), expected[row][column]) << column << "/" << row;
    // Ten digits in all: 1 appears three times (1, 1, 1), 5 three times, 6 and 7 twice each. All
    // other digits count zero and are still listed.
    EXPECT_EQ(List(Child<TFrameDreiecke>(w, "FrameDreiecke1")),
              (QStringList{"1:003", "2:000", "3:000", "4:000", "5:003", "6:002", "7:002", "8:000", "9:000", "0:000"}));
    // 12 is the sum of the first-row digits 1+5+5+1, and 3 is the digit sum of 12.
    EXPECT_EQ(Child<QLineEdit>(w, "Grundzahl")->text(), QStringLiteral("12 / 3"));
    QStringList codes;
    // PairCounts order is not relied on, so the codes are sorted first. Each code is a digit, its
    // right neighbour and the digit below them: 1-5-6, 5-5-1, 5-1-6, 6-1-7, 1-6-7 and 7-7-5.
    for (const auto &[code, count] : w->Pyramid().PairCounts())
        codes << Codec::ToQ(code);
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"156", "167", "516", "551", "617", "775"}));

    // The golden triangle is chosen and drawn gold; 156 is drawn in the chosen colour.
    EXPECT_EQ(Child<TFrameWB>(w, "FrameWB1")->SelectedTriangle(), QStringLiteral("775"));
    // The golden triangle's cells are marked: the left 7 at (2,3) and the foot 5 at (3,4).
    EXPECT_EQ(grid->MarkOf(2, 3), TPyramidGrid::markGolden);
    EXPECT_EQ(grid->MarkOf(3, 4), TPyramidGrid::markGolden);
    // Choosing 156 marks the 1 at (0,1), the 5 at (2,1) and the 6 at (1,2) below them.
    Child<TFrameWB>(w, "FrameWB1")->SelectTriangle(QStringLiteral("156"));
    EXPECT_EQ(grid->MarkOf(0, 1), TPyramidGrid::markChosen);
    EXPECT_EQ(grid->MarkOf(2, 1), TPyramidGrid::markChosen);
    EXPECT_EQ(grid->MarkOf(1, 2), TPyramidGrid::markChosen);
    // The second 5 at (4,1) belongs only to other triangles, so it stays unmarked.
    EXPECT_EQ(grid->MarkOf(4, 1), TPyramidGrid::markNone);

    // Clicked cells: a top-left digit gives its code, others none.
    EXPECT_EQ(CodeAt(w, 0, 1), QStringLiteral("156"));
    // Only the top-left digit of a triangle carries its code. Here (2,3) is the 7 that starts
    // 7-7-5.
    EXPECT_EQ(CodeAt(w, 2, 3), QStringLiteral("775"));
    // No code for the last digit of a row (6,1) and (5,2), for an empty cell (1,1), for the foot
    // (3,4) or for the letter row (0,0).
    for (const QPoint cell : {QPoint(6, 1), QPoint(1, 1), QPoint(3, 4), QPoint(0, 0), QPoint(5, 2)})
        EXPECT_TRUE(CodeAt(w, cell.x(), cell.y()).isEmpty()) << cell.x() << "/" << cell.y();

    // A digit clicked in the list is let go when the text changes, and the counts follow.
    QListWidget *list = Child<QListWidget>(w, "lstFeldzahlen");
    // Row 4 of the list is the entry "5:003".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    EXPECT_EQ(list->currentRow(), 4);
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("s"));
    // The text change clears the current row and every selection in the list.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // "Annas" adds a letter, so the counts of 1, 3, 4 and 8 change while the rest keep their
    // values.
    EXPECT_EQ(List(Child<TFrameDreiecke>(w, "FrameDreiecke1")),
              (QStringList{"1:004", "2:000", "3:001", "4:002", "5:003", "6:002", "7:002", "8:001", "9:000", "0:000"}));
}

// A date window: seven digits are not yet a date, and eight become 29.02.1960.
TEST_F(PyramidTest, DatePyramidHasWideColumnsAndSavesOnlyWhenComplete) {
    StartMain();
    TFrmDreiecke *w = NewWindow(Child<QAction>(main, "actMFPDatum"));
    EXPECT_EQ(w->HelpContext(), 8);
    // The date window hides the add-to-dictionary button.
    EXPECT_FALSE(Child<QPushButton>(w, "btnAddToWB")->isVisibleTo(w));
    // Typing starts from position 0 of the field.
    Child<QLineEdit>(w, "Text")->setCursorPosition(0);
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("2902196"));
    // With seven digits the date is incomplete, so both the button and a direct Speichern call
    // refuse.
    EXPECT_FALSE(Child<QPushButton>(w, "btnSave")->isEnabled());
    EXPECT_FALSE(w->Speichern(true));
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("0"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 - Datum Mischfeld-Pyramide zu 29.02.1960"));
    const TPyramidGrid *grid = Child<TPyramidGrid>(w, "Nummern");
    // Day, month and year fill the columns 0, 2 and 4 of a five-column grid.
    EXPECT_EQ(grid->ColumnCount(), 5);
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("29"));
    EXPECT_EQ(grid->CellText(2, 0), QStringLiteral("02"));
    EXPECT_EQ(grid->CellText(4, 0), QStringLiteral("1960"));
    // Row two takes digit sums of each part: 2+9=11 → 2, 0+2 = 2, 1+9+6+0=16 → 7.
    EXPECT_EQ(grid->CellText(0, 1) + grid->CellText(2, 1) + grid->CellText(4, 1), QStringLiteral("227"));
    // A column must fit four digits ("1960") plus at least 10 pixels.
    EXPECT_GE(grid->DefaultColumnWidth(), grid->fontMetrics().horizontalAdvance(QStringLiteral("8888")) + 10);
    // A chain of digit sums: the digits of 29021960 add up to 29, 2+9 = 11 and 1+1 = 2.
    EXPECT_EQ(Child<QLineEdit>(w, "Grundzahl")->text(), QStringLiteral("29 / 11 / 2"));
    EXPECT_TRUE(Child<QPushButton>(w, "btnSave")->isEnabled());
    Child<QPushButton>(w, "btnSave")->click();
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("29.02.1960")));
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("Mischfeld-Pyramide '29.02.1960' gespeichert."));
    // Once the shown text is stored, saving is offered again only after it changes.
    EXPECT_FALSE(Child<QPushButton>(w, "btnSave")->isEnabled());
    EXPECT_FALSE(w->Speichern(true)); // stays disabled for the saved text
    // The file line uses the digits as key and the dotted date as text, and it is written exactly
    // once.
    EXPECT_EQ(ReadFile(DataFolder() + QStringLiteral("MFP.KVMFP")).count("29021960=29.02.1960;"), 1);

    // Reopened from the store it is a date window again; a hyphenated date is not.
    w->SubWindow()->close();
    // Flush lets the closed sub-window be torn down before new windows open.
    Flush();
    // Only the dotted date form reopens as a date window; the hyphenated one falls back to
    // letters.
    EXPECT_EQ(main->OpenPyramidWindow({QStringLiteral("12.03.1970"), -1, true})->InputKind(), TFrmDreiecke::Date);
    EXPECT_EQ(main->OpenPyramidWindow({QStringLiteral("13-03-1970"), -1, true})->InputKind(), TFrmDreiecke::Letters);
}

// For each input kind: its action, caption ending, what is typed, what the field keeps, and
// whether the add button shows.
TEST_F(PyramidTest, InputKindsFilterTheirCharacters) {
    StartMain();
    const struct {
        QAction *command;
        const char *caption, *typed, *kept;
        bool addButton;
    } kinds[] = {
        {Child<QAction>(main, "actEingabeZahlen"), "Zahlen Mischfeld-Pyramide zu", "a1b2", "12", false},
        {Child<QAction>(main, "actMFPWorte"), "Buchstaben Mischfeld-Pyramide zu", "Jö ß1-", "Jö ß", true},
        {Child<QAction>(main, "actEingabeBuchstaben_zahlen"), "Buchstaben-Zahl Mischfeld-Pyramide zu", "A1-", "A1",
         false},
    };
    for (const auto &kind : kinds) {
        TFrmDreiecke *w = NewWindow(kind.command);
        EXPECT_TRUE(w->windowTitle().endsWith(QString::fromUtf8(kind.caption))) << kind.caption;
        // Typed characters the kind does not accept are dropped: numbers keep digits only, and
        // letters keep letters, umlauts, ß and spaces but drop digits and '-'.
        TypeHere(Child<QLineEdit>(w, "Text"), QString::fromUtf8(kind.typed));
        EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), QString::fromUtf8(kind.kept)) << kind.caption;
        EXPECT_EQ(Child<QPushButton>(w, "btnAddToWB")->isVisibleTo(w), kind.addButton) << kind.caption;
    }
}

// The add button is enabled only for a text the dictionary lacks, and adding disables it again.
TEST_F(PyramidTest, AddingToTheDictionary) {
    TFrmDreiecke *w = NewWindow();
    ASSERT_TRUE(main->WoerterbuchStore().Contains(FString("Anna")));
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    // "Anna" is already in the dictionary store, so it cannot be added.
    EXPECT_FALSE(Child<QPushButton>(w, "btnAddToWB")->isEnabled());
    Child<QLineEdit>(w, "Text")->clear();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Kalvorawort"));
    ASSERT_TRUE(Child<QPushButton>(w, "btnAddToWB")->isEnabled());
    Child<QPushButton>(w, "btnAddToWB")->click();
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Kalvorawort")));
    EXPECT_FALSE(Child<QPushButton>(w, "btnAddToWB")->isEnabled());
    EXPECT_TRUE(Child<TFrameWB>(w, "FrameWB1")->Words()->Words().contains(QStringLiteral("Kalvorawort")));
    // The dictionary file stores the upper-case key before '=' and the text as typed.
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("KALVORAWORT=Kalvorawort;"));
}

// The tab rows of the word frame, their colours, and their placement above or below the word
// table.
TEST_F(PyramidTest, WordFrameTabsAndWords) {
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    TFrameWB *frame = Child<TFrameWB>(w, "FrameWB1");
    // 156 shows in row 1 in the colour of a present triangle, and the golden 775 in row 7 in its
    // own colour, as the current tab.
    EXPECT_EQ(frame->TabRow(1)->TabColor(frame->TabRow(1)->IndexOf(QStringLiteral("156"))), QColor(75, 190, 175));
    EXPECT_EQ(frame->TabRow(7)->TabColor(frame->TabRow(7)->IndexOf(QStringLiteral("775"))), QColor(235, 200, 5));
    EXPECT_EQ(frame->TabRow(7)->Current(), frame->TabRow(7)->IndexOf(QStringLiteral("775")));
    // The rows up to the chosen one sit above the words, the rest below.
    Flush();
    // With row 7 chosen, rows 1 to 7 sit in the top panel and rows 8 and 9 in the bottom panel.
    for (int row = 1; row <= 9; ++row)
        EXPECT_TRUE((row <= 7 ? Child<QWidget>(frame, "pnlTop") : Child<QWidget>(frame, "pnlBottom"))
                        ->geometry()
                        .contains(frame->TabRow(row)->geometry()))
            << row;
    // Six distinct triangles in all for "Anna"; the chosen 775 occurs once.
    EXPECT_TRUE(Child<TFitLabel>(frame, "CntDreieckeAll")->text().endsWith(QStringLiteral("Dreiecke: 6")));
    EXPECT_TRUE(Child<TFitLabel>(frame, "CntDreiecke")->text().endsWith(QStringLiteral("Dreiecks: 1")));

    // An uncoloured tab cannot be chosen.
    emit frame->TabRow(9)->tabClicked(0);
    EXPECT_EQ(frame->SelectedTriangle(), QStringLiteral("775"));
    // Choosing 1-5-6 with the mouse moves the rows and clears the others.
    TTabRow *first = frame->TabRow(1);
    const QPoint tab = first->TabRect(first->IndexOf(QStringLiteral("156"))).center();
    // Checks that the row itself receives the click at that point, so the simulated mouse click
    // reaches the tab.
    EXPECT_EQ(frame->childAt(first->mapTo(frame, tab)), first); // nothing lies over the row
    QTest::mouseClick(first, Qt::LeftButton, {}, tab);
    EXPECT_EQ(frame->SelectedTriangle(), QStringLiteral("156"));
    // The previous row loses its current tab.
    EXPECT_EQ(frame->TabRow(7)->Current(), -1);
    EXPECT_EQ(frame->TabRow(1)->TabColor(frame->TabRow(1)->IndexOf(QStringLiteral("156"))), QColor(250, 100, 255));
    Flush();
    for (int row = 1; row <= 9; ++row)
        EXPECT_TRUE((row <= 1 ? Child<QWidget>(frame, "pnlTop") : Child<QWidget>(frame, "pnlBottom"))
                        ->geometry()
                        .contains(frame->TabRow(row)->geometry()))
            << row;
    // In their order, each right below the one before.
    for (int row = 3; row <= 9; ++row)
        EXPECT_EQ(frame->TabRow(row)->y(), frame->TabRow(row - 1)->y() + frame->TabRow(row - 1)->height()) << row;
    // The golden tab keeps its gold colour while another triangle is chosen.
    EXPECT_EQ(frame->TabRow(7)->TabColor(frame->TabRow(7)->IndexOf(QStringLiteral("775"))), QColor(235, 200, 5));

    // Five words fill three rows; the empty last cell gives no word. Case-insensitive order.
    main->WoerterbuchStore().LoadFromText(FString("APFEL=apfel;BAUM=Baum;AEPFEL=\xC4pfel;EHE=Ehe;EI=Ei;") +
                                          FString(std::string(81, '#').c_str()));
    // Shows every loaded word for the code "112", sorted without regard to case, so "apfel" comes
    // before "Äpfel" and both before "Baum".
    frame->ShowWords(QStringLiteral("112"));
    EXPECT_EQ(frame->Words()->Words(), (QStringList{"apfel", "Äpfel", "Baum", "Ehe", "Ei"}));
    // The words fill two columns row by row: (0,0) apfel, (0,1) Äpfel, (1,0) Baum, (1,1) Ehe,
    // (2,0) Ei, and (2,1) stays empty.
    EXPECT_EQ(frame->Words()->rowCount(), 3);
    Child<QTableView>(frame, "strngrdWoerterbuch")->setCurrentIndex(frame->Words()->index(2, 1));
    // Making the empty cell current selects no word; its text is a single space.
    EXPECT_TRUE(frame->SelectedWord().isEmpty());
    EXPECT_EQ(frame->Words()->data(frame->Words()->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral(" "));
    Child<QTableView>(frame, "strngrdWoerterbuch")->setCurrentIndex(frame->Words()->index(0, 1));
    EXPECT_EQ(frame->SelectedWord(), QStringLiteral("Äpfel"));
    // A code with no words hides the table, shows the label instead and counts 0.
    frame->ShowWords(QStringLiteral("999"));
    EXPECT_EQ(Child<QTableView>(frame, "strngrdWoerterbuch")->isVisibleTo(frame), false);
    EXPECT_TRUE(Child<QLabel>(frame, "Label1")->isVisibleTo(frame));
    EXPECT_EQ(Child<QLabel>(frame, "Label1")->text(), QStringLiteral("Keine passenden Wörter gefunden"));
    EXPECT_TRUE(Child<TFitLabel>(frame, "CntDreiecke")->text().endsWith(QStringLiteral(": 0")));
}

// Two pyramid windows keep their chosen triangle in step with each other.
TEST_F(PyramidTest, OpenWindowsFollowEachOther) {
    TFrmDreiecke *a = NewWindow();
    TypeHere(Child<QLineEdit>(a, "Text"), QStringLiteral("Anna"));
    TFrmDreiecke *b = NewWindow();
    TypeHere(Child<QLineEdit>(b, "Text"), QStringLiteral("Annas"));
    // "Annas" contains 156 too; choosing it in one window chooses it in the other.
    ASSERT_TRUE(b->Pyramid().PairCounts().end() != std::find_if(b->Pyramid().PairCounts().begin(),
                                                                b->Pyramid().PairCounts().end(),
                                                                [](const auto &p) { return p.first == "156"; }));
    // Emits the tab row's click signal directly, the same path a mouse click on the tab takes.
    emit Child<TFrameWB>(a, "FrameWB1")
        ->TabRow(1)
        ->tabClicked(Child<TFrameWB>(a, "FrameWB1")->TabRow(1)->IndexOf(QStringLiteral("156")));
    EXPECT_EQ(Child<TFrameWB>(b, "FrameWB1")->SelectedTriangle(), QStringLiteral("156"));
    EXPECT_EQ(Child<TPyramidGrid>(b, "Nummern")->MarkOf(0, 1), TPyramidGrid::markChosen);
    // Typing in one moves the other to the new golden triangle where it has it.
    Child<QLineEdit>(a, "Text")->clear();
    TypeHere(Child<QLineEdit>(a, "Text"), QStringLiteral("Annas"));
    // Retyping window a to "Annas" chooses its new golden triangle, and b, which shows the same
    // text, follows.
    EXPECT_EQ(Child<TFrameWB>(a, "FrameWB1")->SelectedTriangle(), Codec::ToQ(a->Pyramid().GoldenTriangle()));
    EXPECT_EQ(Child<TFrameWB>(b, "FrameWB1")->SelectedTriangle(), Codec::ToQ(a->Pyramid().GoldenTriangle()));
    // Both windows now show ANNAS; the lookup by upper-case key returns b.
    EXPECT_EQ(main->FindPyramide(FString("ANNAS")), b); // the most recently activated first
}

// Words in the table open their own pyramid window, at most one per word, and are deleted only
// when the question is answered Yes.
TEST_F(PyramidTest, WordsOpenTheirPyramidOnceAndAreDeletedAfterYes) {
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    TFrameWB *frame = Child<TFrameWB>(w, "FrameWB1");
    ASSERT_GT(frame->Words()->Words().size(), 1);
    // Cell (0,0) holds the first word in the frame's order.
    Child<QTableView>(frame, "strngrdWoerterbuch")->setCurrentIndex(frame->Words()->index(0, 0));
    const QString word = frame->SelectedWord();
    // Opens or activates the pyramid of the selected word.
    w->Pyramideanzeigen1Click();
    const int windows = main->DocumentWindows().size();
    // Windows are looked up by the normalized form of their text.
    auto *opened = main->FindPyramide(NormalizeText(Codec::FromQ(word)));
    ASSERT_NE(opened, nullptr);
    // A window opened from a word hides the input panel but can still save its shown text.
    EXPECT_FALSE(Child<QWidget>(opened, "InputPanel")->isVisibleTo(opened));
    EXPECT_TRUE(Child<QPushButton>(opened, "btnSave")->isEnabled()); // it saves the text it shows
    Child<QPushButton>(opened, "btnSave")->click();
    EXPECT_TRUE(main->PyramidenStore().Contains(Codec::FromQ(word)));
    // A second open for the same word adds no window.
    w->Pyramideanzeigen1Click();
    EXPECT_EQ(main->DocumentWindows().size(), windows);

    // The first question is answered No: one message with No as its default, and the entry stays.
    answerer.messages.clear();
    answerer.messageAnswers.push_back(Dialogs::No);
    w->Lschen1Click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text,
              QStringLiteral("Soll der Wörterbucheintrag \n") + word + QStringLiteral("\nwirklich gelöscht werden ?"));
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_TRUE(main->WoerterbuchStore().Contains(Codec::FromQ(word)));
    // A Yes answer removes the word from the store and from the file.
    answerer.messageAnswers.push_back(Dialogs::Yes);
    w->Lschen1Click();
    EXPECT_FALSE(main->WoerterbuchStore().Contains(Codec::FromQ(word)));
    // The file form of an entry is "=text;", which must no longer occur in the file.
    const FString stored = FString("=") + Codec::FromQ(word) + FString(";");
    EXPECT_FALSE(
        ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains(QByteArray(stored.Data(), stored.Length())));
}

// Hover balloons for digits and the interpretation dialog for a listed digit.
TEST_F(PyramidTest, BalloonAndInterpretationOfDigits) {
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    w->show();
    TFrameDreiecke *view = Child<TFrameDreiecke>(w, "FrameDreiecke1");
    // Grid cell (2,3) of "Anna" holds a 7, so the balloon is titled for seven.
    emit Child<TPyramidGrid>(view, "Nummern")->cellHovered(2, 3, QPoint(100, 100)); // a 7
    EXPECT_TRUE(Child<TBalloon>(view, "BalloonHint1")->isVisible());
    EXPECT_EQ(Child<TBalloon>(view, "BalloonHint1")->Title(), QStringLiteral("DIE SIEBEN"));
    // Hovering a letter cell hides the balloon.
    emit Child<TPyramidGrid>(view, "Nummern")->cellHovered(0, 0, QPoint(100, 100)); // a letter
    EXPECT_FALSE(Child<TBalloon>(view, "BalloonHint1")->isVisible());

    QString shown;
    // The queued step runs when the modal dialog opens: it checks the dialog type, keeps the shown
    // text and closes the dialog with OK.
    answerer.dialogSteps.push_back([&shown](QDialog *d) {
        auto *dialog = qobject_cast<TfrmDlgZahlendeutung *>(d);
        ASSERT_NE(dialog, nullptr);
        shown = Child<QTextEdit>(dialog, "RichEdit1")->toPlainText();
        Child<QPushButton>(dialog, "OKButton")->click();
    });
    // Row 9 of the digit list is the entry for 0.
    Child<QListWidget>(view, "lstFeldzahlen")->setCurrentRow(9);
    view->OpenInterpretation();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("DIE NULL")));
}

// The chart's result grid offers pyramid actions in its context menu and opens pyramids on double
// click.
TEST_F(PyramidTest, ChartGridOpensClosesAndSavesPyramids) {
    StartMain();
    TNumeroskop chart;
    chart.Vorname = FString("Anna");
    chart.Nachname = FString("Berg");
    chart.Geburtsdatum = FString("29.02.1960");
    main->OpenNumeroskop(chart);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    // Right clicks into the grid: the menu offers what the row allows, and its choice acts.
    TErgebnisGrid *grid = Child<TErgebnisGrid>(editor, "strngrdAusgabe");
    // Centre of a row's data cell in viewport coordinates, where the right clicks land.
    const auto at = [&](int row) { return grid->visualRect(grid->Model()->IndexOf(row, colDaten)).center(); };
    const QString open = QStringLiteral("Mischfeld-Pyramide öffnen"),
                  close = QStringLiteral("Mischfeld-Pyramide Schließen"),
                  save = QStringLiteral("Mischfeld-Pyramide Speichern");
    // Each step lists which menu entries the row offers; a non-empty choose entry is then picked,
    // and the next step sees its effect.
    const struct {
        const char *step;
        int row;
        bool open, close, save;
        QString choose;
    } steps[] = {
        {"the birth date row offers nothing", rowGeburtsdatum, false, false, false, {}},
        {"a name row without a window", rowVornamen, true, false, true, open},
        {"its window is open", rowVornamen, false, true, true, save},
        {"it is saved", rowVornamen, false, true, false, close},
        {"its window is closed again", rowVornamen, true, false, false, {}},
    };
    for (const auto &s : steps) {
        // Maps each entry text to whether it is offered and enabled; a missing entry reads false.
        const QMap<QString, bool> offered = ContextMenuEntries(grid->viewport(), at(s.row));
        EXPECT_EQ(offered.value(open), s.open) << s.step;
        EXPECT_EQ(offered.value(close), s.close) << s.step;
        EXPECT_EQ(offered.value(save), s.save) << s.step;
        if (!s.choose.isEmpty()) {
            ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), at(s.row), s.choose)) << s.step;
        }
    }
    // After the save and the close, the text is stored and no window is open for it.
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("Anna")));
    EXPECT_EQ(main->FindPyramide(FString("ANNA")), nullptr);

    // Double clicks: one window per text, a date row gives a date pyramid.
    editor->OpenPyramidOfCell(rowNachname);
    editor->OpenPyramidOfCell(rowNachname);
    int berg = 0;
    for (TFrmKV *window : main->DocumentWindows())
        if (auto *p = qobject_cast<TFrmDreiecke *>(window); p && p->PyramidKey() == "BERG")
            ++berg;
    EXPECT_EQ(berg, 1);
    // Without its input panel the window saves the text it shows, without the cell's blank.
    TFrmDreiecke *bergWindow = main->FindPyramide(FString("BERG"));
    ASSERT_NE(bergWindow, nullptr);
    ASSERT_TRUE(Child<QPushButton>(bergWindow, "btnSave")->isEnabled());
    Child<QPushButton>(bergWindow, "btnSave")->click();
    // The stored text is "Berg" without the blank the cell adds after it.
    EXPECT_EQ(Codec::ToQ(main->PyramidenStore().Get(FString("Berg")).Text), QStringLiteral("Berg"));
    editor->OpenPyramidOfCell(rowGeburtsdatum);
    // A date row opens under its digits-only key and as a date window.
    TFrmDreiecke *date = main->FindPyramide(FString("29021960"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->InputKind(), TFrmDreiecke::Date);
    // The same digit-sum chain as in the date test: 29, then 11, then 2.
    EXPECT_EQ(Child<QLineEdit>(date, "Grundzahl")->text(), QStringLiteral("29 / 11 / 2"));
    editor->OpenPyramidOfCell(rowGeburtsdatum);
    // A second open of the date row activates the existing window.
    EXPECT_EQ(main->ActiveDocument(), date);
}

// At the smallest window size, the count labels shrink their font to fit, and each digit-list line
// still fits.
TEST_F(PyramidTest, CountsAndDigitListShowTheirWholeTextForLongTexts) {
    TFrmDreiecke *w = NewWindow();
    for (const int letters : {300, 600}) {
        Child<QLineEdit>(w, "Text")->clear();
        // letters/4 'x' characters, each replaced by "anna", give exactly letters characters: 300
        // → 75 × "anna". left() trims any remainder.
        TypeHere(Child<QLineEdit>(w, "Text"),
                 QString(letters / 4, u'x').replace(u'x', QStringLiteral("anna")).left(letters));
        // At the smallest size the window allows.
        w->SubWindow()->resize(w->SubWindow()->minimumSizeHint());
        w->SubWindow()->show();
        Flush();
        for (TFitLabel *count : {Child<TFitLabel>(w, "CntDreieckeAll"), Child<TFitLabel>(w, "CntDreiecke")}) {
            // The label still ends in ": " and a count, so no part is cut away.
            EXPECT_TRUE(count->text().contains(QRegularExpression(QStringLiteral(": \\d+$"))))
                << count->text().toStdString();
            // The text drawn in the fitted font fits the label's content width.
            EXPECT_LE(QFontMetrics(count->FittedFont()).horizontalAdvance(count->text()), count->contentsRect().width())
                << letters << " " << count->text().toStdString();
            // Fitting never goes below 8 pixels.
            EXPECT_GE(count->FittedFont().pixelSize(), 8) << letters;
        }
        const QListWidget *digits = Child<QListWidget>(w, "lstFeldzahlen");
        for (int i = 0; i < digits->count(); ++i)
            EXPECT_LE(digits->fontMetrics().horizontalAdvance(digits->item(i)->text()) + 4, digits->viewport()->width())
                << letters << " " << digits->item(i)->text().toStdString();
    }
}

// When the window's smallest size grows, dragging the sub-window's corner stops there.
TEST_F(PyramidTest, TheWindowCannotBeDraggedSmallerThanItsGrownMinimum) {
    // The minimum set through setMinimumSize must hold against a corner drag on the sub-window.
    TFrmDreiecke *w = NewWindow();
    QMdiSubWindow *sub = w->SubWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("anna"));
    // The minimum is raised well past the size hint, then the text is edited once more before the
    // drag.
    const QSize wider = w->minimumSizeHint() + QSize(200, 100);
    w->setMinimumSize(wider);
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("s"));

    // A mouse drag on the bottom right corner, far up and to the left.
    const QPoint corner(sub->width() - 2, sub->height() - 2);
    // Sends a synthetic mouse event to the sub-window. A move carries no button of its own, press
    // and release carry the left button, and buttons gives the held state.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, sub->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(sub, &event);
    };
    // A plain move over the corner comes before the press, as a real pointer would.
    send(QEvent::MouseMove, corner, Qt::NoButton);
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    // Ten steps of (100, 60) add up to (1000, 600), far beyond the raised minimum.
    for (int step = 1; step <= 10; ++step)
        send(QEvent::MouseMove, corner - QPoint(step * 100, step * 60), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner - QPoint(1000, 600), Qt::NoButton);
    Flush();
    // Shows that the drag took effect before the size limits are checked.
    EXPECT_LT(sub->height(), corner.y()) << "the drag did not resize";
    EXPECT_GE(w->width(), wider.width());
    EXPECT_GE(w->height(), wider.height());
}

// A disabled button must not be drawn like an enabled one.
TEST_F(PyramidTest, DisabledButtonsLookDisabled) {
    TFrmDreiecke *w = NewWindow();
    Flush();
    ASSERT_FALSE(Child<QPushButton>(w, "btnSave")->isEnabled());
    const QImage disabled = Child<QPushButton>(w, "btnSave")->grab().toImage();
    Child<QPushButton>(w, "btnSave")->setEnabled(true);
    // Enabling alone changes the grabbed picture.
    EXPECT_NE(Child<QPushButton>(w, "btnSave")->grab().toImage(), disabled);
}

// Alt+W is the menu "Wörterbuch" also in a pyramid window; the add button has a key that no
// menu of the main window uses, and every word it adds is confirmed in the status bar.
TEST_F(PyramidTest, AltWOpensTheDictionaryMenuAndTheAddButtonHasAKeyOfItsOwn) {
    // "Zyxwu" is not in the dictionary, so the add button is enabled.
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Zyxwu"));
    ASSERT_TRUE(Child<QPushButton>(w, "btnAddToWB")->isEnabled());
    // The mnemonic is read from the '&' in the button text.
    const QKeySequence buttonKey = QKeySequence::mnemonic(Child<QPushButton>(w, "btnAddToWB")->text());
    ASSERT_FALSE(buttonKey.isEmpty());
    // No top-level menu of the main window shares that mnemonic.
    for (QAction *menu : main->menuBar()->actions())
        EXPECT_NE(QKeySequence::mnemonic(menu->text()), buttonKey) << menu->text().toStdString();

    Child<QLineEdit>(w, "Text")->setFocus();
    QWidget *keys = QApplication::focusWidget();
    ASSERT_EQ(keys, Child<QLineEdit>(w, "Text"));
    // Alt+W pressed in the text field opens the dictionary popup menu instead of typing a letter.
    QTest::keyClick(keys, Qt::Key_W, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Wörterbuch"));
    menu->close();
    Flush();
    // The offscreen platform gives the activation back to no window when a popup closes.
    QApplication::setActiveWindow(main.get());
    // Opening and closing the menu neither added the word nor changed the text.
    EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Zyxwu")));
    EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), QStringLiteral("Zyxwu"));

    Child<QLineEdit>(w, "Text")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Child<QLineEdit>(w, "Text"));
    // The button's own Alt key clicks it without opening any popup.
    QTest::keyClick(QApplication::focusWidget(), buttonKey[0].key(), Qt::AltModifier);
    Flush();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Zyxwu")));
    EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), QStringLiteral("Zyxwu"));
    EXPECT_FALSE(Child<QPushButton>(w, "btnAddToWB")->isEnabled());
    // Each added word is confirmed in the status bar.
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("Das Wort 'Zyxwu' wurde ins Wörterbuch aufgenommen."));
}

// 2000, 10 and 100 have the golden triangles 2-0-2 and 1-0-1: the store files a text by the
// first two digits, and has no place for a 0. Saving says why, keeps "Speichern", writes nothing.
TEST_F(PyramidTest, APyramidTheStoreRefusesIsNotSavedAndTheWindowSaysWhy) {
    // Each number opens its own numbers window; saving shows exactly one message, keeps the button
    // enabled and writes no file.
    StartMain();
    for (const char *number : {"2000", "10", "100"}) {
        // Failures name the number they belong to.
        SCOPED_TRACE(number);
        TFrmDreiecke *w = NewWindow(Child<QAction>(main, "actEingabeZahlen"));
        TypeHere(Child<QLineEdit>(w, "Text"), QString::fromLatin1(number));
        ASSERT_TRUE(Child<QPushButton>(w, "btnSave")->isEnabled());
        answerer.messages.clear();
        Child<QPushButton>(w, "btnSave")->click();
        ASSERT_EQ(answerer.messages.size(), 1u);
        EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Mischfeld-Pyramide speichern"));
        EXPECT_TRUE(answerer.messages[0].text.startsWith(
            QStringLiteral("Die Mischfeld-Pyramide '%1' kann nicht gespeichert werden.").arg(number)))
            << answerer.messages[0].text.toStdString();
        EXPECT_TRUE(Child<QPushButton>(w, "btnSave")->isEnabled());
        EXPECT_FALSE(main->PyramidenStore().Contains(FString(number)));
        // No pyramid file exists before or after the refused saves.
        EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("MFP.KVMFP")));
        // The message names the Quersumme chain of the golden digits: 2 / 0 / 2 for 2000, and 1 /
        // 0 / 1 for 10 and 100.
        EXPECT_TRUE(answerer.messages[0].text.contains(number == std::string("2000") ? QStringLiteral("2 / 0 / 2")
                                                                                     : QStringLiteral("1 / 0 / 1")));
        // The window is closed before the next number, so each pass opens a fresh window.
        w->CloseWindow();
        Flush();
    }
    // A text that the dictionary refuses is not added, and nothing says it was.
    const QByteArray dictionary = ReadFile(DataFolder() + QStringLiteral("WB.KVWB"));
    // Opened with its text only, the window shows "2000" with the add button enabled.
    TFrmDreiecke *shown = main->OpenPyramidWindow({QStringLiteral("2000")});
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(Child<QPushButton>(shown, "btnAddToWB")->isEnabled());
    answerer.messages.clear();
    Child<QPushButton>(shown, "btnAddToWB")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_TRUE(answerer.messages[0].text.startsWith(
        QStringLiteral("Das Wort '2000' kann nicht ins Wörterbuch aufgenommen werden.")));
    // The refused add leaves the dictionary file byte for byte unchanged.
    EXPECT_EQ(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")), dictionary);
    EXPECT_TRUE(main->statusBar()->currentMessage().isEmpty());
}

// A paste brings no ";", "=" or "#" into the input, which the store file could not hold.
TEST_F(PyramidTest, APastedTextKeepsOutWhatTheStoreCannotHold) {
    TFrmDreiecke *w = NewWindow();
    // The pasted text contains ';', '=' and '#'; all three are dropped, giving "Haus".
    QApplication::clipboard()->setText(QStringLiteral("Ha;u=s#"));
    Child<QLineEdit>(w, "Text")->setFocus();
    QTest::keyClick(Child<QLineEdit>(w, "Text"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), QStringLiteral("Haus"));
    answerer.messages.clear();
    Child<QPushButton>(w, "btnSave")->click();
    // Saving the filtered text raises no message and stores "HAUS=Haus;".
    EXPECT_TRUE(answerer.messages.empty());
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("Haus")));
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("MFP.KVMFP")).contains("HAUS=Haus;"));
}

// The title bar gets the caption cut well past what it can show, and shows the same; the
// window keeps the whole caption, and a maximized window passes it on whole.
TEST_F(PyramidTest, ALongCaptionIsCutForTheTitleBarButReadsTheSame) {
    TFrmDreiecke *w = NewWindow();
    // 150 × "anna" gives a caption text of 600 letters.
    const QString letters = QString(150, u'x').replace(u'x', QStringLiteral("anna"));
    TypeHere(Child<QLineEdit>(w, "Text"), letters);
    QMdiSubWindow *sub = w->SubWindow();
    // At each width the title bar holds a cut prefix of the full caption.
    for (const int width : {420, 900, 1500}) {
        sub->resize(width, sub->height());
        Flush();
        const QString full = w->windowTitle();
        const QString shown = sub->windowTitle();
        EXPECT_TRUE(full.endsWith(letters));
        // The title bar text is a shorter prefix of the window's full caption.
        EXPECT_TRUE(full.startsWith(shown)) << width;
        EXPECT_LT(shown.size(), full.size()) << width;
        // Whether the title bar draws in plain or bold, eliding the cut text at the bar's width
        // gives the same string as eliding the full caption.
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        for (const bool bold : {false, true}) {
            font.setBold(bold);
            const QFontMetrics metrics(font);
            EXPECT_EQ(metrics.elidedText(shown, Qt::ElideRight, width), metrics.elidedText(full, Qt::ElideRight, width))
                << width << " " << bold;
        }
    }
    // Maximized, the sub-window title is the whole caption.
    sub->showMaximized();
    Flush();
    EXPECT_EQ(sub->windowTitle(), w->windowTitle());
    // Letters typed while maximized reach the main window's title whole.
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("xy"));
    EXPECT_EQ(sub->windowTitle(), w->windowTitle());
    // The caption's last 12 characters, including the newly typed letters, reach the main window
    // title.
    EXPECT_TRUE(main->windowTitle().contains(w->windowTitle().right(12))) << main->windowTitle().toStdString();
    sub->showNormal();
    Flush();
    // Back to normal size, the title is cut again.
    EXPECT_LT(sub->windowTitle().size(), w->windowTitle().size());
    // A short caption goes into the title bar whole, letter by letter.
    Child<QLineEdit>(w, "Text")->clear();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    // A short caption fits whole in the title bar.
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("1 - Buchstaben Mischfeld-Pyramide zu Anna"));
}

// The word list is kept while its code's words stay the same, and follows the dictionary.
TEST_F(PyramidTest, TheWordListFollowsTheDictionaryWhileItsCodeStays) {
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    TFrameWB *frame = Child<TFrameWB>(w, "FrameWB1");
    ASSERT_EQ(frame->SelectedTriangle(), QStringLiteral("775"));
    ASSERT_TRUE(frame->Words()->Words().contains(QStringLiteral("Anna")));
    // The word is removed from the store and the same text is typed again, so the code stays 775
    // while the list drops "Anna".
    ASSERT_TRUE(main->WoerterbuchStore().Remove(FString("Anna")));
    Child<QLineEdit>(w, "Text")->clear();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    EXPECT_EQ(frame->SelectedTriangle(), QStringLiteral("775"));
    EXPECT_FALSE(frame->Words()->Words().contains(QStringLiteral("Anna")));
    ASSERT_TRUE(main->WoerterbuchStore().Add(FString("Anna")));
    // ShowWords for the unchanged code reloads the list from the store.
    frame->ShowWords(QStringLiteral("775"));
    EXPECT_TRUE(frame->Words()->Words().contains(QStringLiteral("Anna")));
}

// A pasted text is never cut to fit: beyond the pyramid's bound (also beyond the input field's
// former limit of 32,767 characters) the paste is refused whole, said in German, and the
// pyramid shown stays that of the text before. A text at the bound (ß counting two) is taken
// and built; one letter more typed is refused the same way.
TEST_F(PyramidTest, APasteBeyondTheBoundIsRefusedAndSaidAndOneAtTheBoundOpens) {
    // Builds n capital letters A–Z that vary from one position to the next; i = 0 gives 'A'.
    const auto letters = [](int n) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QChar(u'A' + (i * 7 + i / 26) % 26);
        return text;
    };
    TFrmDreiecke *w = NewWindow();
    TypeHere(Child<QLineEdit>(w, "Text"), QStringLiteral("Anna"));
    // One letter past the bound, and 40000, which is also past the former field limit.
    for (const int length : {static_cast<int>(TDreiecke::kMaxDigits) + 1, 40000}) {
        answerer.messages.clear();
        QApplication::clipboard()->setText(letters(length));
        Child<QLineEdit>(w, "Text")->setFocus();
        // The cursor is at the end, so the paste would append: "Anna" plus length letters gives
        // length + 4 characters.
        Child<QLineEdit>(w, "Text")->setCursorPosition(Child<QLineEdit>(w, "Text")->text().size());
        QTest::keyClick(Child<QLineEdit>(w, "Text"), Qt::Key_V, Qt::ControlModifier);
        // The message may arrive after the key event returns, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.messages.size() == 1u; }));
        EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Mischfeld-Pyramide"));
        EXPECT_TRUE(answerer.messages[0].text.startsWith(
            QStringLiteral("Der Text ist zu lang für eine Mischfeld-Pyramide.\n\nEine Pyramide hat höchstens "
                           "20.000 Stellen")))
            << answerer.messages[0].text.toStdString();
        // The count in the message uses German digit grouping, for example 20.005.
        EXPECT_TRUE(answerer.messages[0].text.contains(QLocale(QLocale::German).toString(length + 4)));
        // The field, the pyramid and the grid all keep "Anna": its 5 grid rows are unchanged.
        EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), QStringLiteral("Anna")) << length;
        EXPECT_EQ(w->Pyramid().SourceText().View(), "ANNA") << length;
        EXPECT_EQ(Child<TPyramidGrid>(w, "Nummern")->RowCount(), 5) << length;
    }

    answerer.messages.clear();
    // kMaxDigits − 2 letters plus ß, which counts as two digits, give exactly kMaxDigits digits.
    const QString atTheBound = letters(static_cast<int>(TDreiecke::kMaxDigits) - 2) + QStringLiteral("ß");
    QApplication::clipboard()->setText(atTheBound);
    // Selecting all makes the paste replace "Anna".
    Child<QLineEdit>(w, "Text")->selectAll();
    QTest::keyClick(Child<QLineEdit>(w, "Text"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), atTheBound);
    // One pyramid row per digit; the grid adds the letter row.
    EXPECT_EQ(w->Pyramid().RowCount(), TDreiecke::kMaxDigits);
    const TPyramidGrid *grid = Child<TPyramidGrid>(w, "Nummern");
    EXPECT_EQ(grid->RowCount(), static_cast<int>(TDreiecke::kMaxDigits) + 1);
    // The first letter is 'A', which gives 1 as in "Anna".
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("1")); // A
    // The foot, read from the pyramid that keeps only a few of its rows, is the golden triangle.
    const int foot = static_cast<int>(TDreiecke::kMaxDigits);
    const QString golden = Codec::ToQ(w->Pyramid().GoldenTriangle());
    // The two digits of the second-to-last row sit at columns foot − 2 and foot, and the foot
    // below them at column foot − 1; read in that order they form the golden code.
    EXPECT_EQ(grid->CellText(foot - 2, foot - 1) + grid->CellText(foot, foot - 1) + grid->CellText(foot - 1, foot),
              golden);
    EXPECT_EQ(grid->MarkOf(foot - 1, foot), TPyramidGrid::markGolden);
    Flush();
    EXPECT_TRUE(answerer.messages.empty());

    // Moves the cursor to the end without selecting, so the typed 'A' appends.
    Child<QLineEdit>(w, "Text")->end(false);
    QTest::keyClick(Child<QLineEdit>(w, "Text"), Qt::Key_A);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.messages.size() == 1u; }));
    // One more letter would make 20.001 digits, which is refused, and the field keeps the text at
    // the bound.
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("dieser Text hat 20.001")));
    EXPECT_EQ(Child<QLineEdit>(w, "Text")->text(), atTheBound);
}

// A text from elsewhere (a chart's field, the pyramid store) beyond the bound opens a window
// that shows no pyramid and says why.
TEST_F(PyramidTest, ATextBeyondTheBoundFromElsewhereShowsNoPyramidAndSaysWhy) {
    StartMain();
    answerer.messages.clear();
    // Opened with kMaxDigits + 1 letters, the window shows a message and no pyramid.
    TFrmDreiecke *w = main->OpenPyramidWindow({QString(static_cast<int>(TDreiecke::kMaxDigits) + 1, u'B')});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.messages.size() == 1u; }));
    EXPECT_TRUE(answerer.messages[0].text.endsWith(QStringLiteral("Die Pyramide wird nicht gezeigt.")));
    // The pyramid stays empty and no save is offered.
    EXPECT_EQ(w->Pyramid().RowCount(), 0u);
    EXPECT_TRUE(w->Pyramid().PairCounts().empty());
    EXPECT_FALSE(Child<QPushButton>(w, "btnSave")->isEnabled());
    // The same for a saved pyramid opened with its text in the input, which keeps the text.
    answerer.messages.clear();
    const QString saved(static_cast<int>(TDreiecke::kMaxDigits) + 1, u'C');
    // Opened with -1 and true, the window keeps the over-long text in its input field but still
    // builds no pyramid.
    TFrmDreiecke *edit = main->OpenPyramidWindow({saved, -1, true});
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.messages.size() == 1u; }));
    EXPECT_TRUE(answerer.messages[0].text.endsWith(QStringLiteral("Die Pyramide wird nicht gezeigt.")));
    EXPECT_EQ(Child<QLineEdit>(edit, "Text")->text(), saved);
    EXPECT_EQ(edit->Pyramid().RowCount(), 0u);
}

namespace {

// What a pyramid window shows of its pyramid: the digit counts, the Quersumme, the triangle
// counts, the marked tabs, the first rows at the right end and the foot.
QStringList ShownPyramid(QWidget *window) {
    // Collects the visible state of a window as strings, so two windows can be compared with a
    // single equality.
    QStringList shown;
    // Only the Grundzahl field is read here.
    for (const char *name : {"Grundzahl"})
        shown << window->findChild<QLineEdit *>(QLatin1String(name))->text();
    const auto *digits = window->findChild<QListWidget *>(QStringLiteral("lstFeldzahlen"));
    for (int i = 0; i < digits->count(); ++i)
        shown << digits->item(i)->text();
    for (const char *name : {"CntDreieckeAll", "CntDreiecke"})
        shown << window->findChild<QLabel *>(QLatin1String(name))->text();
    auto *frame = window->findChild<TFrameWB *>(QStringLiteral("FrameWB1"));
    for (int row = 1; row <= 9; ++row)
        for (int i = 0; i < 9; ++i)
            shown << QString::number(frame->TabRow(row)->Mark(i));
    const auto *grid = window->findChild<TPyramidGrid *>(QStringLiteral("Nummern"));
    QString cells;
    for (int row = 0; row < grid->RowCount(); ++row) {
        // The first 5 rows and the last 6 are recorded; rows in between add only their '|'
        // separator. For example, a row 10 of 20 adds nothing but '|'.
        const bool nearTop = row < 5, nearFoot = row >= grid->RowCount() - 6;
        // Top rows give only the last 24 columns, foot rows give all columns; each cell is
        // followed by '*' if marked, '.' if not.
        for (int column = nearFoot ? 0 : qMax(0, grid->ColumnCount() - 24);
             (nearTop || nearFoot) && column < grid->ColumnCount(); ++column)
            cells += grid->CellText(column, row) + (grid->MarkOf(column, row) ? u'*' : u'.');
        cells += u'|';
    }
    shown << cells;
    return shown;
}

} // namespace

namespace {

// Counts paint events of one widget through an event filter.
struct TPaintCount : QObject {
    explicit TPaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        // A bool adds 1 for a paint event and 0 for anything else.
        count += event->type() == QEvent::Paint;
        // Returning false lets every event, paints included, still reach the widget.
        return false;
    }
    int count = 0;
};

} // namespace

// Letters typed at the end of a long text and taken back again with Backspace leave the window
// showing what a window opened with the final text shows.
TEST_F(PyramidTest, TypingAtTheEndOfALongTextShowsWhatTheWholeTextShows) {
    // A long text edited at its end shows the same state as a window given the final text in one
    // paste.
    TFrmDreiecke *typed = NewWindow();
    auto *field = typed->findChild<QLineEdit *>(QStringLiteral("Text"));
    QString text;
    // Cycles through the 34-character phrase until the text is 1200 characters long.
    for (int i = 0; text.size() < 1200; ++i)
        text += QStringLiteral("Mischfeld Pyramide Kalvora Zahlen ")[i % 34];
    // Edits at the end: "Äpfel" minus two characters leaves "Äpf", then "ßüxY" minus one leaves
    // "ßüx", then "1q" keeps only "q".
    KeyboardPaste(field, text);
    KeyboardType(field, QStringLiteral("Äpfel"));
    KeyboardKey(field, Qt::Key_Backspace);
    KeyboardKey(field, Qt::Key_Backspace);
    KeyboardType(field, QStringLiteral("ßüxY"));
    KeyboardKey(field, Qt::Key_Backspace);
    KeyboardType(field, QStringLiteral("1q"));
    Flush();
    // A digit is not taken by a letter pyramid.
    ASSERT_EQ(field->text(), text + QStringLiteral("Äpfßüxq"));

    // A second window receives the final text in one paste.
    TFrmDreiecke *fresh = NewWindow();
    KeyboardPaste(fresh->findChild<QLineEdit *>(QStringLiteral("Text")), field->text());
    Flush();
    // Grid, counts, tab marks and labels must agree between the two windows.
    EXPECT_EQ(ShownPyramid(typed), ShownPyramid(fresh));
    // Every triangle with its count, as the word frame lists them for its tabs.
    const auto pairs = [](const TFrmDreiecke *w) {
        QStringList out;
        for (const auto &[code, count] : w->Pyramid().PairCounts())
            out << Codec::ToQ(code) + u':' + QString::number(count);
        return out;
    };
    EXPECT_EQ(pairs(typed), pairs(fresh));
}

// A text of thousands of letters is laid out in the input without kerning, and a released key does
// not have the input draw itself again (every drawing lays out its whole line); once the text is
// short again the field looks exactly as before.
TEST_F(PyramidTest, ALongInputIsLightToTypeInAndAShortOneLooksAsBefore) {
    // A long input turns off text shaping and avoids extra repaints; returning to a short text
    // restores the original look.
    TFrmDreiecke *w = NewWindow();
    auto *field = w->findChild<QLineEdit *>(QStringLiteral("Text"));
    const QString word = QStringLiteral("KALVORA WAY");
    // Takes the field's picture with focus cleared, so no caret appears, and then gives focus
    // back.
    const auto look = [&] {
        Flush();
        field->clearFocus(); // no caret in the picture
        const QImage picture = field->grab().toImage();
        field->setFocus();
        return picture;
    };
    KeyboardType(field, word);
    const QImage before = look();
    // Reads whether the field's font currently asks for no shaping.
    const auto plain = [&] { return (field->font().styleStrategy() & QFont::PreferNoShaping) != 0; };
    EXPECT_FALSE(plain());

    QString text;
    for (int i = 0; text.size() < 2100; ++i)
        text += QStringLiteral("Mischfeld Pyramide Kalvora Zahlen ")[i % 34];
    // Pasting about 2100 characters switches the font to no shaping.
    KeyboardPaste(field, text);
    EXPECT_TRUE(plain());
    Flush();
    // The counter is installed after the flush, so earlier paints are not counted.
    TPaintCount paints(field);
    QTest::keyPress(field, Qt::Key_E);
    Flush();
    // The key press draws once and the release adds no paint.
    EXPECT_EQ(paints.count, 1);
    QTest::keyRelease(field, Qt::Key_E);
    Flush();
    EXPECT_EQ(paints.count, 1);
    // The paste and the 'e' land after the word typed first.
    EXPECT_EQ(field->text(), word + text + u'e');

    // Ctrl+A selects everything, so typing the word replaces the long text.
    KeyboardKey(field, Qt::Key_A, Qt::ControlModifier);
    KeyboardType(field, word);
    ASSERT_EQ(field->text(), word);
    EXPECT_FALSE(plain());
    // Back to the short text, shaping is on again and the picture matches the one taken before.
    EXPECT_TRUE(look() == before);
}
