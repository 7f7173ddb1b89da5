/*
 * Drives the chart editor of the main program through its widgets as a user would, and checks the
 * grid cells, window titles, the chart store, the data file and every question the program asks.
 * ChartEditorTest builds on GuiTest: NewEditor opens an editor through the main window's action,
 * Type and TypeHere send keystrokes into fields, and the shared answerer records each message and
 * modal dialog while answering from queues the tests fill. An answer or dialog step must be queued
 * before the click that raises its question, because the dialog is modal and consumes it while
 * shown. Tests that reset and restart main check what the data folder keeps across a restart.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <deque>
#include <functional>
#include <map>

#include "app/MainWindow.h"
#include "charts/ErgebnisGrid.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/FrmNamensvarianten.h"
#include "charts/RechenwegView.h"
#include "charts/FrmNumeroskop.h"
#include "charts/FrmPersTitel.h"
#include "charts/FramePT.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "platform/Balloon.h"
#include "platform/Codec.h"
#include "platform/LineEdits.h"
#include "pyramids/FrmDreiecke.h"
#include "util/Cp1252.h"

// Grid rows and columns by name.
using enum TNumeroskopRechnung::Row;
using enum TNumeroskopRechnung::Column;

namespace {

// Steps for the title dialog: what the user does in it.
namespace TitleDialog {
using Step = std::function<void(TfrmPersTitel *)>;
// Builds a step that fills the title dialog as a user would: the name, a click on the radio button
// named "rbTypes" plus the number, then acceptance. In these tests 0 leaves the value without a
// mask, 1 gives a date title, 2 a time and 3 a number title with a digit mask.
Step Ok(const QString &name, int type) {
    return [=](TfrmPersTitel *d) {
        d->SetBezeichnung(name);
        // click() emits the same clicked and toggled signals as a mouse click, so the dialog's own
        // handlers for the type choice run.
        Child<QRadioButton>(d, QStringLiteral("rbTypes%1").arg(type))->click();
        // Accepting returns control to the editor with an accepted result, so it goes on to add or
        // rename the title with what was entered.
        d->accept();
    };
}
} // namespace TitleDialog

// The helpers reach the editor only through its widgets and the main window; main, answerer and
// the data folder come from GuiTest and are shared by every test of this fixture.
class ChartEditorTest : public GuiTest {
protected:
    // Returns the editor just opened, or nullptr when the active document is of another type,
    // since qobject_cast yields null then.
    TFrmNumeroskop *NewEditor() {
        // The main window starts only when no test started it already, so a test that set up the
        // screen or the store before keeps that setup.
        if (!main)
            StartMain();
        // Clearing here makes a test's message checks cover only what follows the new editor;
        // messages from starting the program, such as a report on a damaged file, are dropped with
        // it.
        answerer.messages.clear();
        Child<QAction>(main, "actNumeroskoperstellen")->trigger();
        return qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    }

    // Types at the field's natural insertion point rather than at wherever the caret happens to
    // stand after focus.
    static void Type(QLineEdit *field, const QString &text) {
        field->setFocus();
        // A plain field gets the caret at its end so typed text is appended; a masked field gets
        // it at 0 so digits fill the mask from its first position. The filter and "key text"
        // checks rely on the appending.
        field->setCursorPosition(field->inputMask().isEmpty() ? field->text().size() : 0);
        TypeHere(field, text);
    }

    // Fills exactly the fields the save check asks for: first and last name, birth date, birth
    // place and residence. Rufname, Kosename and titles stay empty.
    static void FillComplete(TFrmNumeroskop *w) {
        Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
        Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("mustermann"));
        Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
        // The birth date is masked; with the caret at 0 the eight digits 29021960 fill it as
        // 29.02.1960, the form the store later reads back.
        Child<QLineEdit>(w, "medtGeburtstag")->setCursorPosition(0);
        TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("29021960"));
        Type(Child<QLineEdit>(w, "edtGeburtsort"), QStringLiteral("hamburg"));
        // Lower-case input is typed on purpose; the editor capitalises it, and the store holds
        // "Köln".
        Type(Child<QLineEdit>(w, "edtWohnort"), QStringLiteral("köln"));
    }

    // Reads the text the editor's own grid holds for the cell, converted with Codec::ToQ; data
    // cells start with a space, as the expected values in the tests show.
    static QString Cell(TFrmNumeroskop *w, int row, int column) { return Codec::ToQ(w->Grid().Cell(row, column)); }

    // True only when the sub-window object was destroyed; a window that was merely hidden or whose
    // close was refused keeps the QPointer set.
    bool Closes(TFrmNumeroskop *w) {
        QPointer<QMdiSubWindow> sub = w->SubWindow();
        sub->close();
        // The check comes after Flush so that whatever the close set in motion has run before the
        // pointer is read.
        Flush();
        return sub.isNull();
    }

    // A paste as the user does it: the text on the clipboard, then Ctrl+V in the field.
    static void PasteInto(QLineEdit *field, const QString &text) {
        // The application's clipboard is shared, so each paste replaces what an earlier step left
        // there.
        QApplication::clipboard()->setText(text);
        field->setFocus();
        // Ctrl+V goes through QLineEdit's own paste, so the field's handling of inserted text runs
        // exactly as for a user's paste.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    // A text dragged from another program and dropped onto the field: the drop goes where the
    // drag entered.
    static void DropOnto(QLineEdit *field, const QString &text) {
        // The mime data lives on the stack; sendEvent delivers each event synchronously, so it
        // outlives all three events.
        QMimeData data;
        data.setText(text);
        // A point inside the field, two pixels in from its right edge and halfway down.
        const QPoint at(field->width() - 2, field->height() / 2);
        // Enter and move are sent before the drop in the order a real drag produces them, so the
        // field sees the same sequence as from another program.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        // QDropEvent takes its position as QPointF, unlike the enter and move events above.
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
    }

    // Queues a step for the next dialog the answerer handles; steps are used in the order they
    // were pushed, one per dialog shown.
    void PushTitleStep(TitleDialog::Step step) {
        // The step is moved into the wrapper, so the caller's function object may go out of scope
        // before the dialog appears.
        answerer.dialogSteps.push_back([step = std::move(step)](QDialog *dialog) {
            auto *titleDialog = qobject_cast<TfrmPersTitel *>(dialog);
            // ASSERT works here only because the lambda returns void; a failure ends this step,
            // not the whole test, and the dialog is then left to the answerer.
            ASSERT_NE(titleDialog, nullptr) << "not the title dialog";
            step(titleDialog);
        });
    }
};

} // namespace

TEST_F(ChartEditorTest, TypingCapitalisesFiltersAndComputes) {
    TFrmNumeroskop *w = NewEditor();
    ASSERT_NE(w, nullptr);
    // A new empty chart is document 1, and its title keeps the trailing blank where the person's
    // name will stand.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 - Numeroskop "));
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("müller"));
    // Typing "müller" yields "Müller": the first letter is capitalised, umlauts included.
    EXPECT_EQ(Child<QLineEdit>(w, "edtNachname")->text(), QStringLiteral("Müller"));
    EXPECT_EQ(Cell(w, rowNachname, colDaten), QStringLiteral(" Müller"));
    // Typed after "Müller": none of "-", "'", "7" or "." gets into the last name, so the text is
    // unchanged.
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("-'7."));
    EXPECT_EQ(Child<QLineEdit>(w, "edtNachname")->text(), QStringLiteral("Müller"));
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max peter"));
    // Every word is capitalised, not only the first: "max peter" becomes "Max Peter".
    EXPECT_EQ(Child<QLineEdit>(w, "edtVornamen")->text(), QStringLiteral("Max Peter"));
    // Once first and last name exist the window title names the person with "für".
    EXPECT_EQ(w->windowTitle(), QStringLiteral("1 - Numeroskop für Max Peter Müller"));
    EXPECT_EQ(Cell(w, rowGesamtName, colDaten), QStringLiteral(" Max Peter Müller"));
    // The monogram is the initial of each word of the whole name: Max, Peter, Müller give MPM.
    EXPECT_EQ(Cell(w, rowMonogrammzahl, colDaten), QStringLiteral(" MPM"));
    Type(Child<QLineEdit>(w, "edtRufname"), QStringLiteral("maxi"));
    // The Rufname row is indented by two spaces where the other data cells have one.
    EXPECT_EQ(Cell(w, rowRufname, colDaten), QStringLiteral("  Maxi"));
    EXPECT_EQ(Codec::ToQ(w->Chart().Rufname), QStringLiteral("Maxi"));
    // The data column keeps at least its default width after text was written into it.
    EXPECT_GE(Child<TErgebnisGrid>(w, "strngrdAusgabe")->GridColumnWidth(2), TErgebnisGrid::kDefaultColumnWidth);

    // The date rows follow the masked field, blanks included.
    Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
    // No caret is set first: focusing the masked field puts the caret at 0, which the next test
    // checks.
    TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("29021960"));
    // 2+9+0+2+1+9+6+0 = 29, 2+9 = 11, 1+1 = 2, giving " 29 / 11 / 2"; 29 February sets the star
    // sign to Fische.
    EXPECT_EQ(Cell(w, rowGeburtsdatum, colQuersumme), QStringLiteral(" 29 / 11 / 2"));
    EXPECT_EQ(Cell(w, rowSternzeichen, colDaten), QStringLiteral(" Fische"));
    QTest::keyClick(Child<QLineEdit>(w, "medtGeburtstag"), Qt::Key_End);
    // End then Backspace removes the last digit, so the year is incomplete; the destiny number and
    // the star sign go empty instead of being computed from a partial date.
    QTest::keyClick(Child<QLineEdit>(w, "medtGeburtstag"), Qt::Key_Backspace);
    EXPECT_EQ(Cell(w, rowSchicksalszahl, colQuersumme), QString());
    EXPECT_EQ(Cell(w, rowSternzeichen, colDaten), QString());
    // The caret stays where Backspace left it, so "0" completes 1960 again.
    TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("0"));
    // 1+9+6+0 = 16 and 1+6 = 7, giving " 7".
    EXPECT_EQ(Cell(w, rowJahr, colQuersumme), QStringLiteral(" 7"));
}

TEST_F(ChartEditorTest, EnterMovesToTheNextFieldAndTheCaretStartsAtTheBeginning) {
    TFrmNumeroskop *w = NewEditor();
    Child<QLineEdit>(w, "edtVornamen")->setFocus();
    // Return in a field moves the focus to the next field, as Tab would.
    QTest::keyClick(Child<QLineEdit>(w, "edtVornamen"), Qt::Key_Return);
    EXPECT_TRUE(Child<QLineEdit>(w, "edtNachname")->hasFocus());
    Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
    // A short wait lets events queued by the focus change run before the caret is read.
    QTest::qWait(5);
    EXPECT_EQ(Child<QLineEdit>(w, "medtGeburtstag")->cursorPosition(), 0);
}

TEST_F(ChartEditorTest, SavingNeedsTheYellowFields) {
    TFrmNumeroskop *w = NewEditor();
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("mustermann"));
    Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
    // Only "29" goes into the date, so one yellow field stays incomplete while all others are
    // filled.
    TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("29"));
    Type(Child<QLineEdit>(w, "edtGeburtsort"), QStringLiteral("hamburg"));
    Type(Child<QLineEdit>(w, "edtWohnort"), QStringLiteral("köln"));
    answerer.messages.clear();
    Child<QPushButton>(w, "btnSpeichern")->click();
    // The refused save asks nothing and shows exactly one note.
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Bitte geben Sie in allen gelben Datenfeldern Daten ein, \n"
                                                        "damit das Numeroskop gespeichert werden kann !!"));
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Numeroskop unvollständig"));
    // Nothing reaches the store when a yellow field is incomplete.
    EXPECT_EQ(main->NumeroskopStore().Count(), 0);
    // Printing makes the same check; only the end of its note differs.
    Child<QPushButton>(w, "btnDrucken")->click();
    EXPECT_TRUE(answerer.messages.back().text.contains(QStringLiteral("gedruckt werden kann !!")));
    EXPECT_TRUE(Closes(w)); // an incomplete chart closes without a question
    // The close added no second note, so the count stays at the two from saving and printing.
    EXPECT_EQ(answerer.messages.size(), 2u);
}

TEST_F(ChartEditorTest, SaveStoresTheChartAndWritesTheFile) {
    TFrmNumeroskop *w = NewEditor();
    FillComplete(w);
    // Datei1Click runs before the actions are read; after it Save and Print are enabled for a
    // complete chart.
    main->Datei1Click();
    EXPECT_TRUE(Child<QAction>(main, "actSpeichern")->isEnabled());
    EXPECT_TRUE(Child<QAction>(main, "actDrucken")->isEnabled());
    Child<QAction>(main, "actSpeichern")->trigger();
    EXPECT_TRUE(answerer.messages.empty());
    // No dialog; a quiet note in the status bar that goes by itself.
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("Numeroskop für 'Max Mustermann' gespeichert."));
    // The status note must clear without any input; the wait allows up to 120000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->statusBar()->currentMessage().isEmpty(); }, 120000));
    ASSERT_EQ(main->NumeroskopStore().Count(), 1);
    // The store holds the capitalised and masked forms: "Köln" and "29.02.1960".
    EXPECT_EQ(Codec::ToQ(main->NumeroskopStore().Item(0).Wohnort), QStringLiteral("Köln"));
    EXPECT_EQ(Codec::ToQ(main->NumeroskopStore().Item(0).Geburtsdatum), QStringLiteral("29.02.1960"));
    // Saving writes the chart file into the data folder at once.
    EXPECT_TRUE(QFileInfo::exists(DataFolder() + QStringLiteral("Numeroskope.kvsk")));
    EXPECT_TRUE(Closes(w)); // saved and unchanged: no question
    EXPECT_TRUE(answerer.messages.empty());

    // Changing a key text and saving adds a second chart.
    main->OpenNumeroskop(main->NumeroskopStore().Item(0));
    auto *again = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(again, nullptr);
    // The reopened editor shows the stored text as it was saved.
    EXPECT_EQ(Child<QLineEdit>(again, "edtNachname")->text(), QStringLiteral("Mustermann"));
    // Type appends at the end, so the last name becomes "Mustermannfrau"; saving then adds a
    // second chart instead of replacing the first.
    Type(Child<QLineEdit>(again, "edtNachname"), QStringLiteral("frau"));
    Child<QPushButton>(again, "btnSpeichern")->click();
    EXPECT_EQ(main->NumeroskopStore().Count(), 2);
}

TEST_F(ChartEditorTest, ClosingAsksAboutUnsavedChanges) {
    StartMain();
    const QString newChart = QStringLiteral("Möchten Sie das Numeroskop für Max Mustermann speichern?");
    const QString changed = QStringLiteral("Möchten Sie die Änderungen am Numeroskop für Max Mustermann speichern?");
    const struct {
        const char *scenario;
        // Each scenario's row states what the closing question should be and what the store should
        // hold afterwards.
        bool storedFirst;     // the editor shows a stored chart
        const char *callName; // typed into "Rufname" before closing
        int answer;           // 0: no question expected
        QString question;
        bool closes;
        const char *storedCallName; // in the store afterwards, or nullptr for no chart
    } scenarios[] = {
        {"new chart, cancelled", false, "", Dialogs::Cancel, newChart, false, nullptr},
        {"new chart, saved", false, "", Dialogs::Yes, newChart, true, ""},
        {"stored chart unchanged", true, "", 0, {}, true, ""},
        {"stored chart changed, not saved", true, "maxi", Dialogs::No, changed, true, ""},
        {"stored chart changed, saved", true, "maxi", Dialogs::Yes, changed, true, "Maxi"},
    };
    for (const auto &s : scenarios) {
        // Emptied per scenario, so a chart saved by one scenario cannot satisfy or spoil the next.
        main->NumeroskopStore().Clear();
        TFrmNumeroskop *w = NewEditor();
        FillComplete(w);
        // Save, close and reopen: the editor now shows a stored chart that is unchanged until
        // something is typed.
        if (s.storedFirst) {
            Child<QPushButton>(w, "btnSpeichern")->click();
            ASSERT_TRUE(Closes(w)) << s.scenario;
            main->OpenNumeroskop(main->NumeroskopStore().Item(0));
            // The old editor is gone; w points to the reopened one from here on.
            w = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
        }
        // An empty call name types nothing, which keeps the stored chart unchanged for the
        // scenario that expects no question.
        Type(Child<QLineEdit>(w, "edtRufname"), QString::fromUtf8(s.callName));
        answerer.messages.clear();
        // An answer is queued only when a question is expected, so an unexpected question finds no
        // answer queued.
        if (s.answer)
            answerer.messageAnswers.push_back(s.answer);
        EXPECT_EQ(Closes(w), s.closes) << s.scenario;
        // Exactly one question when an answer was queued, none otherwise.
        ASSERT_EQ(answerer.messages.size(), s.answer ? 1u : 0u) << s.scenario;
        if (s.answer) {
            EXPECT_EQ(answerer.messages[0].text, s.question) << s.scenario;
            EXPECT_EQ(answerer.messages[0].caption,
                      s.storedFirst ? QStringLiteral("Numeroskop geändert") : QStringLiteral("Neues Numeroskop"));
            // Every closing question offers Yes, No and Cancel.
            EXPECT_EQ(answerer.messages[0].buttons, Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        }
        // nullptr means an empty store; an empty string means one chart without Rufname; "Maxi" is
        // the capitalised call name typed as "maxi".
        if (!s.storedCallName)
            EXPECT_EQ(main->NumeroskopStore().Count(), 0) << s.scenario;
        else if (main->NumeroskopStore().Count() == 1)
            EXPECT_EQ(Codec::ToQ(main->NumeroskopStore().Item(0).Rufname), QString::fromUtf8(s.storedCallName))
                << s.scenario;
        else
            ADD_FAILURE() << s.scenario << ": " << main->NumeroskopStore().Count() << " charts stored";
        // A cancelled close leaves the window open; No closes it without saving, so the next
        // scenario starts with no editor left over.
        if (!s.closes) {
            answerer.messageAnswers.push_back(Dialogs::No);
            Closes(w);
        }
    }

    // The program does not end over a chart whose question was cancelled.
    main->OpenNumeroskop(main->NumeroskopStore().Item(0));
    // The store holds the chart saved in the last scenario; a Kosename typed into it makes the
    // opened chart changed.
    Type(Child<QLineEdit>(main->ActiveDocument(), "edtKosename"), QStringLiteral("mäxchen"));
    answerer.messageAnswers.push_back(Dialogs::Cancel);
    // Cancel on the question stops the whole quit, so close() reports that the main window stayed.
    EXPECT_FALSE(main->close());
}

// Quitting over two unsaved charts while a third window is in front: each question comes with
// its chart in front, and names the person.
TEST_F(ChartEditorTest, QuittingAsksAboutEachUnsavedChartWithThatChartInFront) {
    TFrmNumeroskop *max = NewEditor();
    FillComplete(max);
    TFrmNumeroskop *erika = NewEditor();
    FillComplete(erika);
    // Clearing first prevents "erika" from being appended to "Max".
    Child<QLineEdit>(erika, "edtVornamen")->clear();
    Type(Child<QLineEdit>(erika, "edtVornamen"), QStringLiteral("erika"));
    // A pyramid window opened last stands in front of both charts.
    main->OpenPyramide({QStringLiteral("Anna")});
    ASSERT_NE(main->ActiveDocument(), max);
    ASSERT_NE(main->ActiveDocument(), erika);

    std::vector<TFrmKV *> inFront;
    // Called while each question is shown; it records which document is in front at that moment.
    answerer.whileShown = [&] { inFront.push_back(main->ActiveDocument()); };
    answerer.messageAnswers = {Dialogs::No, Dialogs::No};
    answerer.messages.clear();
    // With No for both charts the quit goes through.
    EXPECT_TRUE(main->close());
    ASSERT_EQ(answerer.messages.size(), 2u);
    ASSERT_EQ(inFront.size(), 2u);
    // The questions may come in either order, so each text is matched with the document that was
    // in front while it was asked.
    std::map<TFrmKV *, QString> asked{{inFront[0], answerer.messages[0].text}, {inFront[1], answerer.messages[1].text}};
    EXPECT_EQ(asked[max], QStringLiteral("Möchten Sie das Numeroskop für Max Mustermann speichern?"));
    EXPECT_EQ(asked[erika], QStringLiteral("Möchten Sie das Numeroskop für Erika Mustermann speichern?"));
}

// A double click on a name opens its pyramid; a pyramid window open for it already is given the
// text again, and its input field shows it as the chart writes it.
TEST_F(ChartEditorTest, ADoubleClickGivesAnOpenPyramidWindowTheTextAgain) {
    StartMain();
    // A pyramid window for words, opened before the editor.
    Child<QAction>(main, "actMFPWorte")->trigger();
    auto *pyramid = qobject_cast<TFrmDreiecke *>(main->ActiveDocument());
    ASSERT_NE(pyramid, nullptr);
    TypeHere(Child<QLineEdit>(pyramid, "Text"), QStringLiteral("max"));
    TFrmNumeroskop *w = NewEditor();
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    // The number of document windows before the double click, to prove none is added.
    const int windows = main->DocumentWindows().size();
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    // The centre of the first-name data cell, in the coordinates of the grid's viewport, where
    // mouse events are delivered.
    const QPoint cell = grid->visualRect(grid->Model()->IndexOf(rowVornamen, colDaten)).center();
    // As the platform delivers it: a click, then the second press as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // No new window: the open pyramid is reused.
    EXPECT_EQ(main->DocumentWindows().size(), windows);
    EXPECT_EQ(main->ActiveDocument(), pyramid);
    // The pyramid shows "Max" as the chart writes it, though "max" was typed there.
    EXPECT_EQ(Child<QLineEdit>(pyramid, "Text")->text(), QStringLiteral("Max"));
    EXPECT_TRUE(pyramid->windowTitle().endsWith(QStringLiteral("Max"))) << pyramid->windowTitle().toStdString();
}

TEST_F(ChartEditorTest, OpeningAnOpenChartOpensNoSecondWindow) {
    StartMain();
    TNumeroskop chart;
    chart.Vorname = FString("Max");
    chart.Nachname = FString("Mustermann");
    // A date title goes with the chart, so the comparison below covers titles too.
    chart.AddOrUpdateTitle({FString("Hochzeit"), FString("12.06.1985"), TTitleType::Date});
    main->OpenNumeroskop(chart);
    // The second call finds the window already open for this chart.
    main->OpenNumeroskop(chart);
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    auto *w = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    EXPECT_EQ(w->Frames().size(), 1u);
    // The value stands in the title frame in its masked form.
    EXPECT_EQ(w->Frames()[0]->Value(), QStringLiteral("12.06.1985"));
    EXPECT_EQ(Cell(w, rowFirstTitle, colCaption), QStringLiteral(" Hochzeit"));
    // 1+2+0+6+1+9+8+5 = 32 and 3+2 = 5.
    EXPECT_EQ(Cell(w, rowFirstTitle, colQuersumme), QStringLiteral(" 32 / 5"));
    EXPECT_TRUE(w->Chart().Equals(chart));
}

TEST_F(ChartEditorTest, PersonalTitlesAreAddedChangedAndDeleted) {
    TFrmNumeroskop *w = NewEditor();
    // The placeholder panel shows while the chart has no titles.
    EXPECT_TRUE(Child<QLabel>(w, "pnlKeineTitel")->isVisible());
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Beruf"), 0));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 1u);
    EXPECT_FALSE(Child<QLabel>(w, "pnlKeineTitel")->isVisible());
    // A type 0 title takes free text: its value field has no mask.
    EXPECT_TRUE(Child<QLineEdit>(w->Frames()[0], "medtValue")->inputMask().isEmpty());
    // 31 rows with one title; with two titles the grid has 32, so each title adds one row.
    EXPECT_EQ(w->Grid().RowCount(), 31);
    EXPECT_EQ(Cell(w, rowFirstTitle, colCaption), QStringLiteral(" Beruf"));
    Type(Child<QLineEdit>(w->Frames()[0], "medtValue"), QStringLiteral("bäcker"));
    // A title value is capitalised like the name fields.
    EXPECT_EQ(Child<QLineEdit>(w->Frames()[0], "medtValue")->text(), QStringLiteral("Bäcker"));
    EXPECT_EQ(Cell(w, rowFirstTitle, colDaten), QStringLiteral(" Bäcker"));

    // The same name again: asked whether to repeat; Yes shows the dialog with the name.
    QString shownAgain;
    // Two steps for two dialogs: the first enters a name already in use, the second sees the
    // dialog shown again after Yes and cancels it.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Beruf"), 1));
    PushTitleStep([&](TfrmPersTitel *d) {
        shownAgain = d->Bezeichnung();
        d->reject();
    });
    // Yes answers the repeat question raised by the duplicate name.
    answerer.messageAnswers.push_back(Dialogs::Yes);
    Child<QPushButton>(w, "btnNeu")->click();
    EXPECT_EQ(shownAgain, QStringLiteral("Beruf"));
    EXPECT_EQ(answerer.messages.back().text, QStringLiteral("Der Titel existiert bereits. Vorgang wiederholen ?"));
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Titel hinzufügen fehlgeschlagen"));
    // The duplicate was never added, and the cancelled repeat added nothing either.
    EXPECT_EQ(w->Frames().size(), 1u);

    PushTitleStep(TitleDialog::Ok(QStringLiteral("Hochzeit"), 1));
    Child<QPushButton>(w, "btnNeu")->click();
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Los"), 3));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 3u);
    // Typed into the second frame, the date title "Hochzeit".
    Type(Child<QLineEdit>(w->Frames()[1], "medtValue"), QStringLiteral("12061985"));
    EXPECT_EQ(Cell(w, rowFirstTitle + 1, colQuersumme), QStringLiteral(" 32 / 5"));

    // A type change empties the value and switches the mask.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Hochzeit"), 3));
    // Changes the second title, "Hochzeit", from date to number.
    w->ChangeTitle(1);
    // The old date cannot stand in a number mask, so the value is emptied.
    EXPECT_EQ(w->Frames()[1]->Value().trimmed(), QString());
    EXPECT_EQ(Child<QLineEdit>(w->Frames()[1], "medtValue")->inputMask(), QStringLiteral("00000000000000000000;_"));
    // Renaming onto another title's name is refused.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Los"), 3));
    // No to the repeat question that follows the refused rename.
    answerer.messageAnswers.push_back(Dialogs::No);
    w->ChangeTitle(1);
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Umbenennung fehlgeschlagen"));

    // Deleting the first moves the others up.
    QApplication::processEvents();
    // Events are processed first so the frames have their laid-out positions before y is read.
    const int secondY = w->Frames()[1]->y();
    answerer.messageAnswers.push_back(Dialogs::Yes);
    // Deleting asks first; the queued Yes confirms it.
    w->DeleteTitle(0);
    EXPECT_EQ(answerer.messages.back().text, QStringLiteral("Möchten Sie die Rubrik\n'Beruf'\nwirklich löschen?"));
    // No is the default, so a stray Return does not delete.
    EXPECT_EQ(answerer.messages.back().defaultButton, Dialogs::No);
    ASSERT_EQ(w->Frames().size(), 2u);
    QApplication::processEvents();
    // The frame that was second moves up by 32 pixels into the first place.
    EXPECT_EQ(w->Frames()[0]->y(), secondY - 32);
    EXPECT_EQ(Cell(w, rowFirstTitle, colCaption), QStringLiteral(" Hochzeit"));
    EXPECT_EQ(Cell(w, rowFirstTitle + 1, colCaption), QStringLiteral(" Los"));
    // Two titles remain: 32 rows, following the one row per title seen above.
    EXPECT_EQ(w->Grid().RowCount(), 32);
}

TEST_F(ChartEditorTest, TitleNamesHaveAtMostFifteenCharactersAndNoEqualsSign) {
    TfrmPersTitel dialog;
    // "Ab=cdefghijklmnopq" has 18 characters; without "=" 17 remain, and the limit of 15 keeps
    // "Abcdefghijklmno".
    TypeHere(Child<QLineEdit>(&dialog, "edtBezeichnung"), QStringLiteral("Ab=cdefghijklmnopq"));
    EXPECT_EQ(dialog.Bezeichnung(), QStringLiteral("Abcdefghijklmno"));
    // Selecting the type from code checks the matching radio button, here rbTypes2 for Time.
    dialog.SelectType(TTitleType::Time);
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbTypes2")->isChecked());
    EXPECT_EQ(dialog.SelectedType(), TTitleType::Time);
}

// The chart file ends a title's name at its first "=" and every text at a zero byte: neither
// comes into a name or a value, however it is put there, so a saved chart reads back as it
// was typed.
TEST_F(ChartEditorTest, TitleNamesAndValuesKeepOutWhatTheChartFileCannotHold) {
    // A single zero character, put into texts below by paste and drop.
    const QString nul(QChar(0));
    struct Way {
        const char *name;
        std::function<void(QLineEdit *, const QString &)> put;
    };
    // Both ways run the same checks; SCOPED_TRACE names the failing way.
    const Way ways[] = {{"paste", PasteInto}, {"drop", DropOnto}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        // The main window goes first, then XDG_DATA_HOME points at a new empty folder, so the next
        // main window sees no chart file from the previous way.
        main.reset();
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", home->path().toUtf8());
        TFrmNumeroskop *w = NewEditor();
        FillComplete(w);
        // "Ma", a zero character, then "xił": the zero and "ł" both stay out, leaving "Maxi".
        way.put(Child<QLineEdit>(w, "edtRufname"), QStringLiteral("Ma") + nul + QStringLiteral("xił"));
        EXPECT_EQ(Child<QLineEdit>(w, "edtRufname")->text(), QStringLiteral("Maxi"));
        PushTitleStep([&](TfrmPersTitel *d) {
            // "=" and the zero character are dropped from a title name, leaving "Beruf".
            way.put(Child<QLineEdit>(d, "edtBezeichnung"), QStringLiteral("Be=ruf") + nul);
            EXPECT_EQ(d->Bezeichnung(), QStringLiteral("Beruf"));
            // The dialog's Ok button is clicked so acceptance follows the same path as a mouse
            // click.
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        Child<QPushButton>(w, "btnNeu")->click();
        ASSERT_EQ(w->Frames().size(), 1u);
        // A title value keeps "=", unlike a name; only the zero character goes, and the first
        // letter is capitalised: "Lehrer=in".
        way.put(Child<QLineEdit>(w->Frames()[0], "medtValue"), QStringLiteral("leh") + nul + QStringLiteral("rer=in"));
        EXPECT_EQ(w->Frames()[0]->Value(), QStringLiteral("Lehrer=in"));

        // "Rubrik ändern" the same way; an emptied name is refused as "Neu" refuses it.
        PushTitleStep([&](TfrmPersTitel *d) {
            // Cleared first so the put text is not added to "Beruf".
            Child<QLineEdit>(d, "edtBezeichnung")->clear();
            // The "=" is dropped again, renaming the title to "Arbeit".
            way.put(Child<QLineEdit>(d, "edtBezeichnung"), QStringLiteral("Ar=beit"));
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(ChooseFromContextMenu(Child<QLabel>(w->Frames()[0], "pnlCaption"), QPoint(5, 5),
                                          QStringLiteral("Rubrik ändern")));
        ASSERT_EQ(w->Frames().size(), 1u);
        EXPECT_EQ(Child<QLabel>(w->Frames()[0], "pnlCaption")->text(), QStringLiteral("Arbeit"));
        PushTitleStep([&](TfrmPersTitel *d) {
            // Select all and Delete empty the field the keyboard way, then "=" alone is put in,
            // which leaves the name empty.
            Child<QLineEdit>(d, "edtBezeichnung")->selectAll();
            QTest::keyClick(Child<QLineEdit>(d, "edtBezeichnung"), Qt::Key_Delete);
            way.put(Child<QLineEdit>(d, "edtBezeichnung"), QStringLiteral("="));
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(ChooseFromContextMenu(Child<QLabel>(w->Frames()[0], "pnlCaption"), QPoint(5, 5),
                                          QStringLiteral("Rubrik ändern")));
        ASSERT_EQ(w->Frames().size(), 1u);
        // The emptied name was refused, and the title keeps "Arbeit".
        EXPECT_EQ(Child<QLabel>(w->Frames()[0], "pnlCaption")->text(), QStringLiteral("Arbeit"));
        ASSERT_EQ(w->Chart().TitleCount(), 1);
        // The chart itself, not only the caption, holds the new name.
        EXPECT_EQ(Codec::ToQ(w->Chart().TitleAt(0).Name), QStringLiteral("Arbeit"));

        Child<QPushButton>(w, "btnSpeichern")->click();
        // A copy of the chart as typed, taken right after saving.
        const TNumeroskop typed = w->Chart();
        TNumeroskopList reread;
        // A second list reads the same file, so the check uses what is on disk rather than the
        // store in memory.
        reread.FileName = main->NumeroskopStore().FileName;
        ASSERT_EQ(reread.Load(), TNumeroskopList::TLoadResult::Ok);
        ASSERT_EQ(reread.Count(), 1);
        // The whole chart reads back equal to what was typed, titles included.
        EXPECT_TRUE(reread.Item(0).Equals(typed));
        TNumeroskop::TPT title;
        ASSERT_TRUE(reread.Item(0).GetTitle(0, title));
        EXPECT_EQ(Codec::ToQ(title.Name), QStringLiteral("Arbeit"));
        EXPECT_EQ(Codec::ToQ(title.Value), QStringLiteral("Lehrer=in"));
        EXPECT_EQ(Codec::ToQ(reread.Item(0).Rufname), QStringLiteral("Maxi"));
    }
}

// Should a chart the file cannot hold reach the editor all the same, saving refuses it and
// says so; the file stays as it was.
TEST_F(ChartEditorTest, AChartTheFileCannotHoldIsNotSavedAndTheWindowSaysSo) {
    StartMain();
    TNumeroskop chart;
    chart.Vorname = FString("Max");
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = FString("Bonn");
    // A name with "=" is put into the chart directly, past the dialog's filter, to reach saving.
    chart.AddOrUpdateTitle({FString("Be=ruf"), FString("Lehrer"), TTitleType::Text});
    TFrmNumeroskop *w = NewEditor();
    // ShowChart loads the chart into the new editor as if it were being edited.
    w->ShowChart(chart);
    Child<QPushButton>(w, "btnSpeichern")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_TRUE(answerer.messages[0].text.startsWith(QStringLiteral("Das Numeroskop kann nicht gespeichert werden")))
        << answerer.messages[0].text.toStdString();
    // Refused before writing: nothing is in the store, and no file was created.
    EXPECT_EQ(main->NumeroskopStore().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("Numeroskope.kvsk")));
}

// "Mischfeld-Pyramide Speichern" of a cell the pyramid store refuses (2000: golden triangle
// 2-0-2, which has no section) says why and writes nothing.
TEST_F(ChartEditorTest, SavingTheMixedFieldPyramidOfACellTheStoreRefusesSaysWhy) {
    TFrmNumeroskop *w = NewEditor();
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Los"), 3));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 1u);
    // The value "2000" in a number title, which the pyramid store refuses.
    Type(Child<QLineEdit>(w->Frames()[0], "medtValue"), QStringLiteral("2000"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    // The title row may lie below the visible part of the grid; it is scrolled into view so the
    // click point lies inside the viewport.
    grid->scrollTo(grid->Model()->IndexOf(rowFirstTitle, colDaten));
    Flush();
    const QPoint at = grid->visualRect(grid->Model()->IndexOf(rowFirstTitle, colDaten)).center();
    // The context menu of that title cell offers saving its mixed-field pyramid.
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), at, QStringLiteral("Mischfeld-Pyramide Speichern")));
    Flush();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Mischfeld-Pyramide speichern"));
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("'2000' kann nicht gespeichert werden")))
        << answerer.messages[0].text.toStdString();
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("2 / 0 / 2")));
    // Neither the store in memory nor its file got the refused text.
    EXPECT_FALSE(main->PyramidenStore().Contains(FString("2000")));
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("MFP.KVMFP")));
}

TEST_F(ChartEditorTest, ContextRowAndMouseWheel) {
    TFrmNumeroskop *w = NewEditor();
    // 700x350 is too small for the whole grid, so it must scroll; ASSERT_GT below makes sure of
    // it.
    w->SubWindow()->resize(700, 350);
    QApplication::processEvents();
    // The context row is painted in its own background colour, checked through the model's
    // BackgroundRole.
    Child<TErgebnisGrid>(w, "strngrdAusgabe")->Model()->SetContextRow(rowGesamtName);
    EXPECT_EQ(Child<TErgebnisGrid>(w, "strngrdAusgabe")
                  ->Model()
                  ->data(Child<TErgebnisGrid>(w, "strngrdAusgabe")->Model()->IndexOf(rowGesamtName, colDaten),
                         Qt::BackgroundRole)
                  .value<QColor>(),
              QColor(0xFF, 0xA0, 0x78));
    QScrollBar *bar = Child<TErgebnisGrid>(w, "strngrdAusgabe")->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 4);
    // An angle delta of -120 is one wheel notch downwards.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Child<TErgebnisGrid>(w, "strngrdAusgabe")->viewport(), &wheel);
    // One notch moves the top row to row 5.
    EXPECT_EQ(Child<TErgebnisGrid>(w, "strngrdAusgabe")->TopGridRow(), 5);
}

TEST_F(ChartEditorTest, ADamagedChartFileIsReportedOnceAndKept) {
    // The folder and the file are made before StartMain, so the program reads the damaged file on
    // start.
    QDir().mkpath(DataFolder());
    QFile file(DataFolder() + QStringLiteral("Numeroskope.kvsk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Built by hand: four leading bytes, ten zero-terminated texts, then four zero bytes and
    // "Erika" with no terminator, so the file ends inside a record.
    QByteArray bytes("\x02\0\0\0", 4);
    for (const char *text : {"Erika", "Mustermann", "", "", "", "29.02.1960", "", "Hamburg", "", "Bonn"})
        bytes += QByteArray(text) + '\0';
    bytes += QByteArray("\0\0\0\0", 4) + "Erika";
    file.write(bytes);
    file.close();
    // Starting reads the file; the damage is reported during the start.
    StartMain();
    ASSERT_GE(answerer.messages.size(), 1u);
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("beschädigt")));
    EXPECT_TRUE(
        answerer.messages[0].text.contains(QStringLiteral("\n1 Numeroskop konnte vollständig gelesen werden.")));
    // The one record read whole is loaded.
    EXPECT_EQ(main->NumeroskopStore().Count(), 1);
    TFrmNumeroskop *w = NewEditor();
    FillComplete(w);
    // This save rewrites the chart file, with the chart read before and the new one.
    Child<QPushButton>(w, "btnSpeichern")->click();
    // Kept under a name of its own beside the file.
    const QString kept = QString::fromStdString(main->NumeroskopStore().DamagedCopyPath().string());
    // The name keeps the chart file's name, adds a part after it and ends in ".defekt".
    EXPECT_TRUE(kept.startsWith(DataFolder() + QStringLiteral("Numeroskope.kvsk."))) << kept.toStdString();
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".defekt"))) << kept.toStdString();
    // The copy holds the damaged bytes unchanged.
    EXPECT_EQ(ReadFile(kept), bytes);
    // One chart read from the damaged file plus the new one.
    EXPECT_EQ(main->NumeroskopStore().Count(), 2);
}

TEST_F(ChartEditorTest, ASavedChartWithATitleIsThereAfterARestart) {
    TFrmNumeroskop *w = NewEditor();
    FillComplete(w);
    Child<QLineEdit>(w, "medtGeburtszeit")->setFocus();
    Child<QLineEdit>(w, "medtGeburtszeit")->setCursorPosition(0);
    // The masked time field shows "2350" as "23:50".
    TypeHere(Child<QLineEdit>(w, "medtGeburtszeit"), QStringLiteral("2350"));
    // 2+3+5+0 = 10 and 1+0 = 1.
    EXPECT_EQ(Cell(w, rowGeburtszeit, colQuersumme), QStringLiteral(" 10 / 1"));
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Hochzeit"), 1));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 1u);
    Type(Child<QLineEdit>(w->Frames()[0], "medtValue"), QStringLiteral("12061985"));
    Child<QPushButton>(w, "btnSpeichern")->click();
    EXPECT_TRUE(Closes(w));

    // The first main window is destroyed; the new one has only the file to read from.
    main.reset();
    StartMain();
    ASSERT_EQ(main->NumeroskopStore().Count(), 1);
    const TNumeroskop &stored = main->NumeroskopStore().Item(0);
    EXPECT_EQ(Codec::ToQ(stored.Geburtszeit), QStringLiteral("23:50"));
    TNumeroskop::TPT title;
    ASSERT_TRUE(stored.GetTitle(0, title));
    EXPECT_EQ(Codec::ToQ(title.Name), QStringLiteral("Hochzeit"));
    EXPECT_EQ(Codec::ToQ(title.Value), QStringLiteral("12.06.1985"));
    // A type 1 title is stored as a date.
    EXPECT_EQ(title.Type, TTitleType::Date);
    main->OpenNumeroskop(stored);
    auto *again = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    // The whole name "Max Mustermann" gives 49; 4+9 = 13 and 1+3 = 4.
    EXPECT_EQ(Cell(again, rowGesamtName, colQuersumme), QStringLiteral(" 49 / 13 / 4"));
    EXPECT_EQ(Cell(again, rowFirstTitle, colDaten), QStringLiteral(" 12.06.1985"));
}

TEST_F(ChartEditorTest, ADateWithABlankComesBackAsItWasStored) {
    StartMain();
    TNumeroskop chart;
    chart.Vorname = FString("Max");
    chart.Nachname = FString("Mustermann");
    // A blank in the day and one in the hour, as a masked field can hold them.
    chart.Geburtsdatum = FString("1 .02.1960");
    chart.Geburtszeit = FString("7 :05");
    main->OpenNumeroskop(chart);
    auto *w = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    // MaskedText reads the fields with their blanks, so the blank is kept in place and not moved
    // or dropped.
    EXPECT_EQ(LineEdits::MaskedText(Child<QLineEdit>(w, "medtGeburtstag")), QStringLiteral("1 .02.1960"));
    EXPECT_EQ(LineEdits::MaskedText(Child<QLineEdit>(w, "medtGeburtszeit")), QStringLiteral("7 :05"));
    EXPECT_EQ(Cell(w, rowGeburtsdatum, colDaten), QStringLiteral(" 1 .02.1960"));
    // Showing the chart changes nothing in it.
    EXPECT_TRUE(w->Chart().Equals(chart));
}

TEST_F(ChartEditorTest, TitleCaptionMenuRenamesAndDeletesWithoutLosingTheChart) {
    TFrmNumeroskop *w = NewEditor();
    FillComplete(w);
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Beruf"), 0));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 1u);
    // The caption under the menu; after the rename the frame is rebuilt, so the checks below look
    // it up again through Frames().
    QLabel *caption = Child<QLabel>(w->Frames()[0], "pnlCaption");

    // A rename only: the frame that opened the menu is rebuilt under it.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Arbeit"), 0));
    ASSERT_TRUE(ChooseFromContextMenu(caption, QPoint(5, 5), QStringLiteral("Rubrik ändern")));
    ASSERT_EQ(w->Frames().size(), 1u);
    EXPECT_EQ(Child<QLabel>(w->Frames()[0], "pnlCaption")->text(), QStringLiteral("Arbeit"));
    EXPECT_EQ(Cell(w, rowFirstTitle, colCaption), QStringLiteral(" Arbeit"));

    // The frame's own menu adds a title.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Hobby"), 0));
    // A point at (2, 2) of the frame lies outside its caption label, so the frame's own menu
    // opens.
    ASSERT_TRUE(ChooseFromContextMenu(w->Frames()[0], QPoint(2, 2), QStringLiteral("Rubrik hinzufügen")));
    ASSERT_EQ(w->Frames().size(), 2u);

    // Yes for the delete question.
    answerer.messageAnswers.push_back(Dialogs::Yes);
    ASSERT_TRUE(ChooseFromContextMenu(Child<QLabel>(w->Frames()[0], "pnlCaption"), QPoint(5, 5),
                                      QStringLiteral("Rubrik löschen")));
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Rubrik löschen"));
    ASSERT_EQ(w->Frames().size(), 1u);
    // The first title went; "Hobby" is now the only frame.
    EXPECT_EQ(Child<QLabel>(w->Frames()[0], "pnlCaption")->text(), QStringLiteral("Hobby"));
    // The chart's person data is untouched by the title changes.
    EXPECT_EQ(Codec::ToQ(w->Chart().Nachname), QStringLiteral("Mustermann"));
    Child<QPushButton>(w, "btnSpeichern")->click();
    // The chart still saves, as one stored chart.
    EXPECT_EQ(main->NumeroskopStore().Count(), 1);
}

TEST_F(ChartEditorTest, ANumberTitleTakesBlanksBetweenItsDigits) {
    TFrmNumeroskop *w = NewEditor();
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Los"), 3));
    Child<QPushButton>(w, "btnNeu")->click();
    ASSERT_EQ(w->Frames().size(), 1u);
    // "12 345" typed with a blank, into a type 3 title.
    Type(Child<QLineEdit>(w->Frames()[0], "medtValue"), QStringLiteral("12 345"));
    EXPECT_EQ(w->Frames()[0]->Value().trimmed(), QStringLiteral("12 345"));
    EXPECT_EQ(Cell(w, rowFirstTitle, colDaten), QStringLiteral(" 12 345"));
    // 1+2+3+4+5 = 15 and 1+5 = 6.
    EXPECT_EQ(Cell(w, rowFirstTitle, colQuersumme), QStringLiteral(" 15 / 6"));
    // The triangle's foot 6 is the sum of its top, 3 and 3.
    EXPECT_EQ(Cell(w, rowFirstTitle, colDreieck), QStringLiteral(" 3 / 3 / 6"));

    // The birth date takes a blank too, keeping its length.
    Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
    Child<QLineEdit>(w, "medtGeburtstag")->setCursorPosition(0);
    // "1 021960" fills the mask as "1 .02.1960", the blank keeping the day at two positions.
    TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("1 021960"));
    EXPECT_EQ(LineEdits::MaskedText(Child<QLineEdit>(w, "medtGeburtstag")), QStringLiteral("1 .02.1960"));
}

TEST_F(ChartEditorTest, TheTitleDialogOpensEmptyWithTheFocusInTheName) {
    TFrmNumeroskop *w = NewEditor();
    // A date title first, so the dialog's last chosen type is Date when it opens again.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Hochzeit"), 1));
    Child<QPushButton>(w, "btnNeu")->click();
    // A value the dialog never shows, so an empty result proves the name field was cleared.
    QString shownName = QStringLiteral("unset");
    TTitleType shownType = TTitleType::Text;
    PushTitleStep([&](TfrmPersTitel *d) {
        shownName = d->Bezeichnung();
        shownType = d->SelectedType();
        // The name field has the focus as the dialog opens.
        ASSERT_EQ(d->focusWidget(), Child<QLineEdit>(d, "edtBezeichnung"));
        TypeHere(d->focusWidget(), QStringLiteral("Umzug"));
        // Return in the name field accepts the dialog, with no Ok click.
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    Child<QPushButton>(w, "btnNeu")->click();
    EXPECT_EQ(shownName, QString());
    EXPECT_EQ(shownType, TTitleType::Date); // the type stays chosen
    ASSERT_EQ(w->Frames().size(), 2u);
    EXPECT_EQ(Child<QLabel>(w->Frames()[1], "pnlCaption")->text(), QStringLiteral("Umzug"));
    // The new name was accepted without any message.
    EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(ChartEditorTest, TitleCaptionsWidenToTheLongestName) {
    TFrmNumeroskop *w = NewEditor();
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Beruf"), 0));
    Child<QPushButton>(w, "btnNeu")->click();
    // "Lieblingsuhrzei" has 15 characters, the most a title name takes.
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Lieblingsuhrzei"), 2));
    Child<QPushButton>(w, "btnNeu")->click();
    Flush();
    ASSERT_EQ(w->Frames().size(), 2u);
    for (const TFramePT *frame : w->Frames()) {
        const QLabel *caption = Child<QLabel>(frame, "pnlCaption");
        // All captions share one width, that of the first.
        EXPECT_EQ(caption->width(), Child<QLabel>(w->Frames()[0], "pnlCaption")->width());
        EXPECT_GE(caption->width(), 105);
    }
    const QLabel *longest = Child<QLabel>(w->Frames()[1], "pnlCaption");
    // The longest name fits into its caption without being cut.
    EXPECT_GE(longest->contentsRect().width(), longest->fontMetrics().horizontalAdvance(longest->text()));
}

TEST_F(ChartEditorTest, SavingOverAnotherStoredChartAsksFirst) {
    TFrmNumeroskop *first = NewEditor();
    FillComplete(first);
    // A call name that tells the first stored chart apart from the second.
    Type(Child<QLineEdit>(first, "edtRufname"), QStringLiteral("maxi"));
    Child<QPushButton>(first, "btnSpeichern")->click();
    ASSERT_EQ(main->NumeroskopStore().Count(), 1);

    TFrmNumeroskop *second = NewEditor();
    FillComplete(second);
    // No to replacing the stored chart.
    answerer.messageAnswers.push_back(Dialogs::No);
    Child<QPushButton>(second, "btnSpeichern")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    const Dialogs::MessageRequest &question = answerer.messages[0];
    // Same name and birth date count as the same chart.
    EXPECT_EQ(question.text, QStringLiteral("Ein Numeroskop für Max Mustermann mit diesem Geburtsdatum ist bereits "
                                            "gespeichert. Soll es ersetzt werden?"));
    EXPECT_EQ(question.buttons, Dialogs::Yes | Dialogs::No);
    // Yes and No only, with No as the default.
    EXPECT_EQ(question.defaultButton, Dialogs::No);
    EXPECT_EQ(Codec::ToQ(main->NumeroskopStore().Item(0).Rufname), QStringLiteral("Maxi"));
    // The refused replacement leaves the editor with its typed data.
    EXPECT_EQ(Child<QLineEdit>(second, "edtVornamen")->text(), QStringLiteral("Max"));

    // Closing asks to save; saving asks again, and No keeps the window open.
    answerer.messageAnswers = {Dialogs::Yes, Dialogs::No};
    EXPECT_FALSE(Closes(second));
    // The store still holds the first chart with "Maxi".
    EXPECT_EQ(Codec::ToQ(main->NumeroskopStore().Item(0).Rufname), QStringLiteral("Maxi"));

    answerer.messages.clear();
    answerer.messageAnswers.push_back(Dialogs::Yes);
    // Yes to the replace question this time.
    Child<QPushButton>(second, "btnSpeichern")->click();
    EXPECT_EQ(answerer.messages.size(), 1u);
    ASSERT_EQ(main->NumeroskopStore().Count(), 1);
    // One chart remains, now the second editor's, without a Rufname.
    EXPECT_TRUE(main->NumeroskopStore().Item(0).Rufname.IsEmpty());
    // Now it is this editor's stored chart: saving again asks nothing.
    Type(Child<QLineEdit>(second, "edtKosename"), QStringLiteral("mäxchen"));
    Child<QPushButton>(second, "btnSpeichern")->click();
    // No question on this save: the count stays at one.
    EXPECT_EQ(answerer.messages.size(), 1u);
    // The first editor saved this chart itself: like an opened chart, it asks nothing.
    Child<QPushButton>(first, "btnSpeichern")->click();
    // The first editor's save asks nothing either, so the count stays at one.
    EXPECT_EQ(answerer.messages.size(), 1u);
}

TEST_F(ChartEditorTest, TheNoTitlesBalloonHidesWithItsPanel) {
    TFrmNumeroskop *w = NewEditor();
    // An Enter event sent straight to the panel, as when the mouse moves onto it.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Child<QLabel>(w, "pnlKeineTitel"), &enter);
    // The balloon is looked for among the editor's children.
    auto *balloon = w->findChild<TBalloon *>();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->Body(), QStringLiteral("Klicken Sie auf die rechte Maustaste, \num das Menü zu öffnen"));
    PushTitleStep(TitleDialog::Ok(QStringLiteral("Beruf"), 0));
    Child<QPushButton>(w, "btnNeu")->click();
    EXPECT_FALSE(Child<QLabel>(w, "pnlKeineTitel")->isVisible());
    // Adding the first title hides the panel, and the balloon with it.
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(ChartEditorTest, ASaveThatCannotWriteSaysSoInGermanAndKeepsTheFile) {
    TFrmNumeroskop *w = NewEditor();
    FillComplete(w);
    Child<QPushButton>(w, "btnSpeichern")->click();
    const QString file = DataFolder() + QStringLiteral("Numeroskope.kvsk");
    // The bytes of the first save, to prove the failed save leaves them.
    const QByteArray saved = ReadFile(file);
    // Read rights only, for owner, group and others, so writing fails.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // A change, so the second save has something to write.
    Type(Child<QLineEdit>(w, "edtRufname"), QStringLiteral("maxi"));
    answerer.messages.clear();
    Child<QPushButton>(w, "btnSpeichern")->click();
    ASSERT_EQ(answerer.messages.size(), 1u);
    // The failed write is shown as an error.
    EXPECT_EQ(answerer.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("schreibgeschützt")))
        << answerer.messages[0].text.toStdString();
    // The message names the file.
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("Numeroskope.kvsk")));
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_NE(main->ActiveDocument(), nullptr); // the editor stays open with the typed data
}

TEST_F(ChartEditorTest, TheCalculationPathOfARowFollowsItsInput) {
    TFrmNumeroskop *w = NewEditor();
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    const QPoint row1 = grid->visualRect(grid->Model()->IndexOf(rowVornamen, colDaten)).center();
    // The entry's text includes a tab and "F2", the key shown for it in the menu.
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), row1, QStringLiteral("Rechenweg anzeigen\tF2")));
    ASSERT_TRUE(w->Rechenweg());
    EXPECT_TRUE(w->Rechenweg()->isVisible());
    // With M = 4, A = 1 and X = 5 the first name "Max" sums to 10.
    EXPECT_TRUE(w->Rechenweg()->PlainText().contains(QStringLiteral("Summe: 4 + 1 + 5 = 10")))
        << w->Rechenweg()->PlainText().toStdString();
    // It follows the row as the name changes.
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("i"));
    // The appended "i" adds 1: 4+1+5+1 = 11.
    EXPECT_TRUE(w->Rechenweg()->PlainText().contains(QStringLiteral("Summe: 4 + 1 + 5 + 1 = 11")));

    // F2 on the birth date row: the date's groups.
    Child<QLineEdit>(w, "medtGeburtstag")->setFocus();
    Child<QLineEdit>(w, "medtGeburtstag")->setCursorPosition(0);
    TypeHere(Child<QLineEdit>(w, "medtGeburtstag"), QStringLiteral("29021960"));
    grid->setFocus();
    // The date row becomes current with the grid focused, so F2 acts on it.
    grid->setCurrentIndex(grid->Model()->IndexOf(rowGeburtsdatum, colDaten));
    QTest::keyClick(grid, Qt::Key_F2);
    const QString date = w->Rechenweg()->PlainText();
    // 1+9+6+0 = 16 and 1+6 = 7.
    EXPECT_TRUE(date.contains(QStringLiteral("1960 → 16 → 7"))) << date.toStdString();
    EXPECT_TRUE(date.contains(QStringLiteral("Goldenes Dreieck: 4 / 9 / 4")));
}

// From the grid's context menu on a name row: the spellings of the name toward a wished
// number; a double click opens one as a pyramid window. Other rows offer no variants.
TEST_F(ChartEditorTest, NameVariantsFromTheGridsContextMenu) {
    TFrmNumeroskop *w = NewEditor();
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("mustermann"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    const QPoint dateRow = grid->visualRect(grid->Model()->IndexOf(rowGeburtsdatum, colDaten)).center();
    // The date row's menu has no variants entry, so choosing it fails and no window opens.
    EXPECT_FALSE(ChooseFromContextMenu(grid->viewport(), dateRow, QStringLiteral("Namensvarianten...")));
    EXPECT_FALSE(w->Namensvarianten());

    const QPoint nameRow = grid->visualRect(grid->Model()->IndexOf(rowGesamtName, colDaten)).center();
    // The whole-name row offers the variants.
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), nameRow, QStringLiteral("Namensvarianten...")));
    TFrmNamensvarianten *variants = w->Namensvarianten();
    ASSERT_TRUE(variants);
    EXPECT_TRUE(variants->isVisible());
    EXPECT_EQ(Child<QLineEdit>(variants, "edtName")->text(), QStringLiteral("Max Mustermann"));
    // No wish until the user chooses one; the name's own number leads with the name as written.
    EXPECT_EQ(Child<QSpinBox>(variants, "spnZiel")->value(), 0);
    EXPECT_EQ(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(), 0);
    // The wish set to the name's own final number.
    Child<QSpinBox>(variants, "spnZiel")->setValue(FinalNumber(FString("Max Mustermann")));
    ASSERT_GT(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(), 1);
    EXPECT_EQ(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItem(0)->text(TFrmNamensvarianten::colText),
              QStringLiteral("Max Mustermann"));
    EXPECT_EQ(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItem(0)->text(TFrmNamensvarianten::colRules),
              QStringLiteral("wie geschrieben"));

    // Another wish lists other spellings at once, each reaching it.
    Child<QSpinBox>(variants, "spnZiel")->setValue(7);
    ASSERT_GT(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(), 0);
    for (int i = 0; i < Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = Child<QTreeWidget>(variants, "lstVarianten")->topLevelItem(i);
        EXPECT_EQ(FinalNumber(Codec::FromQ(item->text(TFrmNamensvarianten::colText))), 7);
        // Each chain ends in the wished number 7.
        EXPECT_TRUE(item->text(TFrmNamensvarianten::colChain).endsWith(QLatin1Char('7')));
    }
    EXPECT_TRUE(Child<QLabel>(variants, "lblErgebnis")->text().contains(QStringLiteral("die besten zuerst")));
    // A triangle that no spelling reaches (its foot is not the sum of its top) is refused.
    Child<QLineEdit>(variants, "edtDreieck")->setText(QStringLiteral("124"));
    EXPECT_EQ(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(), 0);
    EXPECT_TRUE(Child<QLabel>(variants, "lblErgebnis")
                    ->text()
                    .startsWith(QStringLiteral("Kein Name hat dieses goldene Dreieck")));
    // Cleared so the triangle no longer limits the lists below.
    Child<QLineEdit>(variants, "edtDreieck")->clear();

    // A name of 300 letters answers at once and says that fewer changes were tried.
    QString longName;
    // "Christoph Schmitt " has 18 characters; 16 copies make 288, so 17 are added, making 306.
    while (longName.size() < 300)
        longName += QStringLiteral("Christoph Schmitt ");
    variants->ShowName(longName);
    EXPECT_TRUE(Child<QLabel>(variants, "lblErgebnis")->text().contains(QStringLiteral("Der Name ist so lang")))
        << Child<QLabel>(variants, "lblErgebnis")->text().toStdString();
    // Back to the short name, whose list the double click below uses.
    variants->ShowName(QStringLiteral("Max Mustermann"));

    // A double click opens the spelling as a pyramid window.
    Flush();
    // The first spelling in the list, with its text and its rectangle.
    QTreeWidgetItem *first = Child<QTreeWidget>(variants, "lstVarianten")->topLevelItem(0);
    const QString spelling = first->text(TFrmNamensvarianten::colText);
    const QRect cell = Child<QTreeWidget>(variants, "lstVarianten")->visualItemRect(first);
    // As the platform delivers it: a click, then the second press as a double click.
    QTest::mouseClick(Child<QTreeWidget>(variants, "lstVarianten")->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(Child<QTreeWidget>(variants, "lstVarianten")->viewport(), Qt::LeftButton, {}, cell.center());
    // The pyramid window is looked up by the normalised spelling.
    TFrmDreiecke *pyramid = main->FindPyramide(NormalizeText(Codec::FromQ(spelling)));
    ASSERT_TRUE(pyramid) << spelling.toStdString();
    EXPECT_TRUE(pyramid->isVisible());
}

// The personality number's path shows the consonants of the whole name, and follows it.
TEST_F(ChartEditorTest, TheCalculationPathOfAPartOfTheName) {
    TFrmNumeroskop *w = NewEditor();
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("mustermann"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    // The personality number row.
    const QPoint row = grid->visualRect(grid->Model()->IndexOf(rowPersoenlichkeitszahl, colDaten)).center();
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), row, QStringLiteral("Rechenweg anzeigen\tF2")));
    ASSERT_TRUE(w->Rechenweg());
    QString path = w->Rechenweg()->PlainText();
    EXPECT_TRUE(path.contains(QStringLiteral("Gezählt werden die Konsonanten"))) << path.toStdString();
    // The consonants of "Max Mustermann" sum to 36.
    EXPECT_TRUE(path.contains(QStringLiteral("= 36"))) << path.toStdString();
    // 3+6 = 9.
    EXPECT_TRUE(path.contains(QStringLiteral("(36 / 9)"))) << path.toStdString();
    // "s" is appended to the last name, and the path follows: 36 + 3 = 39.
    Type(Child<QLineEdit>(w, "edtNachname"), QStringLiteral("s"));
    path = w->Rechenweg()->PlainText();
    EXPECT_TRUE(path.contains(QStringLiteral("= 39"))) << path.toStdString();

    const QPoint monogram = grid->visualRect(grid->Model()->IndexOf(rowMonogrammzahl, colDaten)).center();
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), monogram, QStringLiteral("Rechenweg anzeigen\tF2")));
    path = w->Rechenweg()->PlainText();
    // Each word's initial: "Max Mustermanns" gives MM.
    EXPECT_TRUE(path.contains(QStringLiteral("Anfangsbuchstaben der Wörter: MM"))) << path.toStdString();
    // 4+4 = 8, a single digit that stays 8.
    EXPECT_TRUE(path.contains(QStringLiteral("(8 / 8)")));
    EXPECT_TRUE(path.contains(QStringLiteral("Goldenes Dreieck: 4 / 4 / 8")));
}

namespace {

// A widget's rectangle in the coordinates of another.
QRect RectIn(const QWidget *widget, const QWidget *in) {
    // Both widgets' top-left corners are mapped into the top-level window and subtracted, giving
    // the widget's position in the other's coordinates at the widget's own size.
    return QRect(widget->mapTo(in->window(), QPoint(0, 0)) - in->mapTo(in->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// On a small screen (a main window of 1024x700) every document window opens within the frame,
// with its buttons visible, scrolling its content where it must.
TEST_F(ChartEditorTest, EveryDocumentWindowOpensWithinASmallScreen) {
    StartMain();
    // Shown normally at 1024x700, not maximised.
    main->showNormal();
    main->resize(1024, 700);
    Flush();
    const struct {
        const char *name;
        QAction *action;
    } kWindows[] = {{"chart editor", Child<QAction>(main, "actNumeroskoperstellen")},
                    {"pyramid of letters and digits", Child<QAction>(main, "actEingabeBuchstaben_zahlen")},
                    {"pyramid of a date", Child<QAction>(main, "actMFPDatum")},
                    {"interpretations", Child<QAction>(main, "actHelpdeutungen")}};
    for (const auto &window : kWindows) {
        SCOPED_TRACE(window.name);
        window.action->trigger();
        Flush();
        TFrmKV *document = main->ActiveDocument();
        ASSERT_NE(document, nullptr);
        // The document area of the main window; windows must fit inside its viewport.
        QWidget *viewport = main->ClientArea()->viewport();
        const QRect client = viewport->rect();
        EXPECT_TRUE(client.contains(RectIn(document->SubWindow(), viewport)))
            << "window " << RectIn(document->SubWindow(), viewport).height() << " high in " << client.height();
        // Only buttons the document shows are checked; hidden buttons are skipped.
        for (QPushButton *button : document->findChildren<QPushButton *>())
            if (button->isVisibleTo(document)) {
                EXPECT_TRUE(client.contains(RectIn(button, viewport))) << button->text().toStdString();
                // Nothing scrolls a button out of sight.
                EXPECT_FALSE(button->visibleRegion().isEmpty()) << button->text().toStdString();
            }
        // Each window is closed before the next, so every one opens alone.
        document->SubWindow()->close();
        Flush();
    }
}

// A long chart shows each field from its beginning, and the grid's two number columns stay in view.
TEST_F(ChartEditorTest, ALongChartShowsItsFieldsFromTheBeginningAndItsNumbers) {
    StartMain();
    main->showNormal();
    main->resize(1024, 700);
    TNumeroskop chart;
    // Cp1252::FromUtf8 turns the UTF-8 literal into the chart's text type.
    chart.Vorname = Cp1252::FromUtf8("Maximilian Alexander Friedrich Wilhelm Konstantin");
    chart.Nachname = Cp1252::FromUtf8("Von Hohenzollern Sigmaringen Und Veringen");
    chart.Geburtsname = Cp1252::FromUtf8("Schwarzenberg Lichtenstein Waldburg Zeil");
    chart.Geburtsdatum = "29.02.1960";
    chart.Geburtsort = Cp1252::FromUtf8("Garmisch Partenkirchen Oberammergau Mittenwald");
    chart.Wohnort = Cp1252::FromUtf8("Sankt Peter Ording An Der Nordsee Schleswig");
    main->OpenNumeroskop(chart);
    Flush();
    auto *w = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(w, nullptr);
    // What a field shows starts with the text's first letter, where an empty field's caret stands.
    const int start = Child<QLineEdit>(w, "edtRufname")->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    for (QLineEdit *field :
         {Child<QLineEdit>(w, "edtVornamen"), Child<QLineEdit>(w, "edtNachname"), Child<QLineEdit>(w, "edtGeburtsname"),
          Child<QLineEdit>(w, "edtGeburtsort"), Child<QLineEdit>(w, "edtWohnort")}) {
        // The caret at 0 shows each long text from its beginning.
        EXPECT_EQ(field->cursorPosition(), 0) << field->objectName().toStdString();
        EXPECT_EQ(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), start)
            << field->objectName().toStdString();
    }
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    for (int column : {colQuersumme, colDreieck}) {
        // The view's column index is one less than the chart Column value.
        const int right = grid->columnViewportPosition(column - 1) + grid->columnWidth(column - 1);
        EXPECT_GE(grid->columnViewportPosition(column - 1), 0) << column;
        EXPECT_LE(right, grid->viewport()->width()) << column;
    }
    // The names column is cut, and says its whole text where it is pointed at.
    const QModelIndex name = grid->Model()->IndexOf(rowGesamtName, colDaten);
    // The cut name is in the cell's tooltip.
    EXPECT_TRUE(grid->Model()->data(name, Qt::ToolTipRole).toString().contains(QStringLiteral("Maximilian")));
}

// The calculation path hides no number of the grid, and it shows the active chart's row only.
TEST_F(ChartEditorTest, TheCalculationPathHidesNoNumberAndFollowsTheActiveChart) {
    StartMain();
    // The whole screen for the frame: no room beside the editor.
    main->showNormal();
    // The main window fills the whole available screen.
    main->setGeometry(main->screen()->availableGeometry());
    TFrmNumeroskop *first = NewEditor();
    // The maximised editor leaves no room beside it.
    first->SubWindow()->showMaximized();
    Type(Child<QLineEdit>(first, "edtVornamen"), QStringLiteral("max"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(first, "strngrdAusgabe");
    const QPoint row1 = grid->visualRect(grid->Model()->IndexOf(rowVornamen, colDaten)).center();
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), row1, QStringLiteral("Rechenweg anzeigen\tF2")));
    // A QPointer, so a deleted view reads as null instead of dangling.
    QPointer<TRechenwegView> path = first->Rechenweg();
    ASSERT_TRUE(path);
    ASSERT_TRUE(path->isVisible());
    // The two number columns in global coordinates, over the viewport's whole height.
    const QRect numbers(grid->viewport()->mapToGlobal(QPoint(grid->columnViewportPosition(colQuersumme - 1), 0)),
                        grid->viewport()->mapToGlobal(
                            QPoint(grid->columnViewportPosition(colDreieck - 1) + grid->columnWidth(colDreieck - 1) - 1,
                                   grid->viewport()->height() - 1)));
    EXPECT_FALSE(path->frameGeometry().intersects(numbers))
        << path->frameGeometry().x() << " " << path->frameGeometry().width() << " / " << numbers.x();
    // The path window stays on the screen.
    EXPECT_TRUE(main->screen()->availableGeometry().contains(path->geometry()));

    // Another chart comes to the front: the first chart's path goes with its chart, and comes back with it.
    TFrmNumeroskop *second = NewEditor();
    // After Flush, the second editor is in front and has no path view.
    Flush();
    EXPECT_FALSE(path->isVisible());
    EXPECT_FALSE(second->Rechenweg());
    // The first chart back in front brings its path back.
    main->ClientArea()->setActiveSubWindow(first->SubWindow());
    Flush();
    EXPECT_TRUE(path->isVisible());
}

// Where the screen has room beside the editor, the calculation path stands there.
TEST_F(ChartEditorTest, TheCalculationPathStandsBesideTheEditorWhereThereIsRoom) {
    StartMain();
    main->showNormal();
    main->setGeometry(main->screen()->availableGeometry());
    TFrmNumeroskop *w = NewEditor();
    // The editor at 480x500 in the top left corner leaves room to its right.
    w->SubWindow()->setGeometry(0, 0, 480, 500);
    Type(Child<QLineEdit>(w, "edtVornamen"), QStringLiteral("max"));
    TErgebnisGrid *grid = Child<TErgebnisGrid>(w, "strngrdAusgabe");
    const QPoint row1 = grid->visualRect(grid->Model()->IndexOf(rowVornamen, colDaten)).center();
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), row1, QStringLiteral("Rechenweg anzeigen\tF2")));
    ASSERT_TRUE(w->Rechenweg());
    const QRect editor(w->SubWindow()->mapToGlobal(QPoint(0, 0)), w->SubWindow()->size());
    // The path window starts right of the editor.
    EXPECT_GT(w->Rechenweg()->frameGeometry().left(), editor.right());
    // It stays within the screen.
    EXPECT_TRUE(main->screen()->availableGeometry().contains(w->Rechenweg()->frameGeometry()));
}

// The modal windows open within the screen (the offscreen screen is smaller than 1024x700),
// with their buttons in view.
TEST_F(ChartEditorTest, EveryDialogOpensWithinTheScreen) {
    StartMain();
    // The available geometry of the main window's screen.
    const QRect screen = main->screen()->availableGeometry();
    const struct {
        const char *name;
        QAction *action;
    } kDialogs[] = {{"chart selection", Child<QAction>(main, "actNumeroskopOpen")},
                    {"pyramid selection", Child<QAction>(main, "actMFPOpen")},
                    {"dictionary browser", Child<QAction>(main, "actWBopen")},
                    {"about box", Child<QAction>(main, "actHelpAbout")}};
    for (const auto &entry : kDialogs) {
        SCOPED_TRACE(entry.name);
        bool seen = false;
        // The step runs while the modal dialog is shown and rejects it, so the trigger returns.
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            seen = true;
            EXPECT_TRUE(screen.contains(dialog->geometry()))
                << dialog->width() << "x" << dialog->height() << " in " << screen.width() << "x" << screen.height();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->isVisibleTo(dialog)) {
                    // The button in global coordinates.
                    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
                    EXPECT_TRUE(screen.contains(at)) << button->text().toStdString();
                    // The button inside the dialog's own rectangle.
                    EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog, QPoint(0, 0)), button->size())))
                        << button->text().toStdString();
                }
            dialog->reject();
        });
        entry.action->trigger();
        Flush();
        // The dialog opened, and the step ran.
        EXPECT_TRUE(seen);
        // Cleared so a dialog that did not open leaves no step for the next one.
        answerer.dialogSteps.clear();
    }
}
