// The word import through its command: the question, the progress, the two lists, OK.

#include "GuiTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "dictionary/Fortschritt.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/Woerterbuch.h"
#include "util/Cp1252.h"

namespace {

// SetUp leaves the dictionary holding exactly "Haus", so every expected list and count below is
// measured against that one word.
class ImportTest : public GuiTest {
protected:
    // StartMain has to run first because the store belongs to the main window. Messages are
    // cleared last so that messages[0] in each test is the import's own replace question and not
    // anything raised at startup.
    void SetUp() override {
        GuiTest::SetUp();
        StartMain();
        main->WoerterbuchStore().Clear();
        main->WoerterbuchStore().Add(FString("Haus"));
        answerer.messages.clear();
    }
    // Writes the bytes unchanged into this test's temporary folder, so each test fixes the
    // encoding and line ends itself, and returns the full path for the file answer.
    QString File(const char *name, const QByteArray &bytes) {
        const QString path = home->path() + u'/' + QString::fromLatin1(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Runs the command for the files with the answer to the replace question; step acts in the window.
    void Import(const QStringList &files, int answer, std::function<void(TfrmWBImport *)> step) {
        // The answerer consumes its queues in order: first the file dialog takes this list, then
        // the replace question takes the answer, then the import window takes the step. Without a
        // step nothing is queued, so a window that does open fails the test.
        answerer.fileAnswers.push_back(files);
        answerer.messageAnswers.push_back(answer);
        if (step)
            answerer.dialogSteps.push_back([step](QDialog *d) {
                // ASSERT_NE returns from this lambda only, so the step is never called with a null
                // window.
                auto *w = qobject_cast<TfrmWBImport *>(d);
                ASSERT_NE(w, nullptr);
                step(w);
            });
        // The checks after Import read the store directly, so they rely on trigger returning only
        // after every scripted dialog has been answered.
        Child<QAction>(main, "actWBImport")->trigger();
    }
    // Column 0 display texts in model row order, so a comparison also checks the order in which
    // the window lists the words.
    static QStringList Items(const QAbstractItemView *list) {
        QStringList items;
        const QAbstractItemModel *model = list->model();
        for (int i = 0; i < model->rowCount(); ++i)
            items << model->index(i, 0).data().toString();
        return items;
    }
    // Selects every row whose text is in texts, duplicates included. The current index moves with
    // NoUpdate so it lands on a chosen row without changing the selection that was just made.
    static void Select(QAbstractItemView *list, const QStringList &texts) {
        list->clearSelection();
        const QAbstractItemModel *model = list->model();
        for (int i = 0; i < model->rowCount(); ++i)
            if (texts.contains(model->index(i, 0).data().toString())) {
                list->selectionModel()->select(model->index(i, 0), QItemSelectionModel::Select);
                list->selectionModel()->setCurrentIndex(model->index(i, 0), QItemSelectionModel::NoUpdate);
            }
    }
    // Sorted by code point, so the result does not depend on selection order; capitals sort first,
    // for example {"Körper", "heile", "hund"}.
    static QStringList Selected(const QAbstractItemView *list) {
        QStringList selected;
        for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
            selected << index.data().toString();
        selected.sort();
        return selected;
    }
    // CP1252 bytes with a CRLF. Judging by the expected list: Haus is dropped (already in the
    // dictionary), 2 and x are dropped, MUTTER joins Mutter, underscores become spaces, the
    // accented word is cut to Caf, and e-Mail and -- survive.
    const QByteArray text = "Haus, Baum und 2 H\xE4user.\r\nMutter MUTTER heile_deinen_K\xF6rper Caf\xE9 e-Mail -- x";
};

} // namespace

// With No the old word stays, and only what is left in lstGet is added.
TEST_F(ImportTest, NewWordsAreListedAndTakenOver) {
    const QString file = File("text.txt", text);
    Import({file}, Dialogs::No, [](TfrmWBImport *w) {
        EXPECT_EQ(Items(Child<TImportList>(w, "lstGet")),
                  (QStringList{"Baum", "und", "Häuser", "Mutter", "heile deinen Körper", "Caf", "e-Mail", "--"}));
        EXPECT_TRUE(Items(Child<TImportList>(w, "lstNotGet")).isEmpty());
        EXPECT_TRUE(Child<QPushButton>(w, "btnOk")->isEnabled());
        // Nothing is selected yet, so there is nothing to move aside.
        EXPECT_FALSE(Child<QPushButton>(w, "btnNot")->isEnabled());
        Select(Child<TImportList>(w, "lstGet"), {"Caf"});
        EXPECT_TRUE(Child<QPushButton>(w, "btnNot")->isEnabled());
        Child<QPushButton>(w, "btnNot")->click();
        EXPECT_EQ(Items(Child<TImportList>(w, "lstNotGet")), QStringList{"Caf"});
        Child<QPushButton>(w, "btnOk")->click();
    });
    // The replace question defaults to No, so accepting the default keeps the dictionary.
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Soll das bisherige Wörterbuch vorher gelöscht werden?"));
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Baum")));
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Haus")));
    EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Caf")));
    EXPECT_EQ(main->WoerterbuchStore().Count(), 7); // Haus and six new ones; "--" has no number
    // The store is written to WB.KVWB in the data folder as upper-case key = word.
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("BAUM=Baum;"));
}

// With Yes, words already in the dictionary are listed too, so Haus appears first.
TEST_F(ImportTest, ReplacingListsEverythingAndCancelChangesNothing) {
    const QString file = File("text.txt", text);
    Import({file}, Dialogs::Yes, [](TfrmWBImport *w) {
        EXPECT_EQ(Items(Child<TImportList>(w, "lstGet")).first(), QStringLiteral("Haus"));
        Child<QPushButton>(w, "btnCancel")->click();
    });
    // Cancel in the window leaves everything as it was, even though Yes was given to the question.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 1);
    Import({file}, Dialogs::Yes, [](TfrmWBImport *w) { Child<QPushButton>(w, "btnOk")->click(); });
    // Nine entries are listed; dropping "--" leaves 8.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 8); // every listed text with a number, one per key
    // Cancel on the question ends the command before the window; no step is queued because no
    // window may come.
    Import({file}, Dialogs::Cancel, nullptr);
    EXPECT_EQ(main->WoerterbuchStore().Count(), 8);
}

// The dictionary now holds Haus, the joined phrase and "deinen". The file's "hund" is not listed,
// because it joins "Hund".
TEST_F(ImportTest, JoiningSplittingAndSelectingByFilter) {
    main->WoerterbuchStore().Add(L1252("heile deinen Körper"));
    main->WoerterbuchStore().Add(FString("deinen"));
    const QString file = File("text.txt", "heile deinen K\xF6rper Hund hund Haus");
    Import({file}, Dialogs::Yes, [&](TfrmWBImport *w) {
        // ASSERT, because the merge below depends on these exact rows.
        ASSERT_EQ(Items(Child<TImportList>(w, "lstGet")), (QStringList{"heile", "deinen", "Körper", "Hund", "Haus"}));
        Select(Child<TImportList>(w, "lstGet"), {"heile", "deinen", "Körper"});
        EXPECT_TRUE(Child<QPushButton>(w, "btnMerge")->isEnabled());
        w->ReplaceDictionary = false; // as if asked "No": a joined word of the dictionary moves aside
        // Called directly rather than through the button.
        w->btnMergeClick();
        EXPECT_EQ(Items(Child<TImportList>(w, "lstNotGet")), QStringList{"heile deinen Körper"});
        EXPECT_EQ(Items(Child<TImportList>(w, "lstGet")), (QStringList{"Hund", "Haus"}));

        // Back, then split: "deinen" is in the dictionary and goes aside.
        Select(Child<TImportList>(w, "lstNotGet"), {"heile deinen Körper"});
        // btnGet moves the selected entries of lstNotGet back to lstGet.
        Child<QPushButton>(w, "btnGet")->click();
        Select(Child<TImportList>(w, "lstGet"), {"heile deinen Körper"});
        EXPECT_TRUE(Child<QPushButton>(w, "btnCut")->isEnabled());
        // Cutting splits the entry into words and checks each one against the dictionary again.
        Child<QPushButton>(w, "btnCut")->click();
        EXPECT_TRUE(Items(Child<TImportList>(w, "lstGet")).contains(QStringLiteral("heile")));
        EXPECT_TRUE(Items(Child<TImportList>(w, "lstGet")).contains(QStringLiteral("Körper")));
        EXPECT_TRUE(Items(Child<TImportList>(w, "lstNotGet")).contains(QStringLiteral("deinen")));

        // "H*" selects by case: Hund and Haus, not hund.
        Child<TImportList>(w, "lstGet")
            ->Model()
            ->Insert(Child<TImportList>(w, "lstGet")->count(), {QStringLiteral("hund")});
        // The filter prompt is answered through inputAnswers. "H*" matches case-sensitively, so
        // "hund", inserted just above, stays unselected.
        answerer.inputAnswers.push_back(QStringLiteral("H*"));
        ASSERT_TRUE(ChooseFromContextMenu(Child<TImportList>(w, "lstGet")->viewport(), QPoint(10, 5),
                                          QStringList{"Auswählen", "Filter..."}));
        EXPECT_EQ(Selected(Child<TImportList>(w, "lstGet")), (QStringList{"Haus", "Hund"}));
        // Inverted: everything else.
        ASSERT_TRUE(ChooseFromContextMenu(Child<TImportList>(w, "lstGet")->viewport(), QPoint(10, 5),
                                          QStringList{"Auswählen", "Auswahl umkehren"}));
        // The inverse of {Haus, Hund} within the five rows, sorted by code point.
        EXPECT_EQ(Selected(Child<TImportList>(w, "lstGet")), (QStringList{"Körper", "heile", "hund"}));
        // Cancel after changes asks before discarding them; Yes confirms, so the window closes.
        answerer.messageAnswers.push_back(Dialogs::Yes); // the sorting is thrown away
        Child<QPushButton>(w, "btnCancel")->click();
    });
}

// The timer has to be queued before Import because trigger does not return until reading ends. It
// fires while the progress window is processing events and clicks Cancel on whichever TFortschritt
// is visible.
TEST_F(ImportTest, StoppingTheReadingLeavesTheDictionaryUnchanged) {
    const QStringList files = {File("a.txt", text), File("b.txt", "Zwei Worte")};
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<TFortschritt *>(w); progress && progress->isVisible())
                Child<QPushButton>(progress, "btnCancel")->click();
    });
    Import(files, Dialogs::No, nullptr); // the window does not come
    // Stopping while reading adds nothing; only Haus remains.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 1);
}

namespace {

// Unlike Child, this returns null on a missing name without failing the test.
QAbstractItemView *ListOf(QDialog *w, const char *name) {
    return w->findChild<QAbstractItemView *>(QString::fromLatin1(name));
}

// "Auswählen" / "Alles" from the list's own context menu, as the user right-clicks it.
void SelectAllByMenu(QAbstractItemView *list) {
    ASSERT_TRUE(ChooseFromContextMenu(list->viewport(), QPoint(10, 5), QStringList{"Auswählen", "Alles"}));
}

// A missing label gives a readable text, so the comparison fails by showing "(no count)" instead
// of dereferencing null.
QString CountOf(QDialog *w, const char *name) {
    const auto *label = w->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no count)");
}

} // namespace

// A hundred thousand words go to "Nicht übernehmen" and back in one piece each, and are then
// taken over: every step stays linear in the number of words (the bench times 400,000).
TEST_F(ImportTest, AHundredThousandWordsMoveBackAndForthAndAreTakenOver) {
    // Each word is "W" plus four base-26 letters of i, least significant first. For example, i =
    // 27 gives 27 % 26 = 1 → b, then 1 → b, then a, a, so "Wbbaa". 26^4 exceeds 100000, so every
    // word is distinct.
    constexpr int kWords = 100000;
    QByteArray bytes;
    QStringList expected;
    for (int i = 0; i < kWords; ++i) {
        QByteArray word = "W";
        for (int n = i, k = 0; k < 4; ++k, n /= 26)
            word += static_cast<char>('a' + n % 26);
        // Every tenth word, from i = 0 on, ends with ",\r\n"; all others end with a space. This
        // covers both separators at scale.
        bytes += word + (i % 10 ? " " : ",\r\n");
        expected << QString::fromLatin1(word);
    }
    Import({File("viel.txt", bytes)}, Dialogs::No, [&](TfrmWBImport *w) {
        QAbstractItemView *get = ListOf(w, "lstGet");
        QAbstractItemView *notGet = ListOf(w, "lstNotGet");
        ASSERT_EQ(get->model()->rowCount(), kWords);
        SelectAllByMenu(get);
        ASSERT_TRUE(Child<QPushButton>(w, "btnNot")->isEnabled());
        QTest::mouseClick(Child<QPushButton>(w, "btnNot"), Qt::LeftButton);
        EXPECT_EQ(get->model()->rowCount(), 0);
        // Moving all of them keeps the file order.
        ASSERT_EQ(Items(notGet), expected);
        SelectAllByMenu(notGet);
        QTest::mouseClick(Child<QPushButton>(w, "btnGet"), Qt::LeftButton);
        EXPECT_EQ(notGet->model()->rowCount(), 0);
        EXPECT_EQ(Items(get), expected);
        QTest::mouseClick(Child<QPushButton>(w, "btnOk"), Qt::LeftButton);
    });
    // Every generated word plus Haus.
    EXPECT_EQ(main->WoerterbuchStore().Count(), kWords + 1);
    // The last word checks that the end of the list was taken over, not just its count.
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString(expected.last().toLatin1().constData())));
}

TEST_F(ImportTest, BothListsShowTheirCounts) {
    Import({File("text.txt", text)}, Dialogs::No, [&](TfrmWBImport *w) {
        // The 8 entries shown in the first test; one word gives the singular "Wort".
        EXPECT_EQ(CountOf(w, "lblGetCount"), QStringLiteral("8 Wörter"));
        EXPECT_EQ(CountOf(w, "lblNotGetCount"), QStringLiteral("0 Wörter"));
        QAbstractItemView *get = ListOf(w, "lstGet");
        // Tall enough for the dots of a capital Ö or Ü.
        EXPECT_GE(get->visualRect(get->model()->index(0, 0)).height(), get->fontMetrics().height() + 4);
        // Clicks the first row, which is Baum, as the later check of lstNotGet shows.
        QTest::mouseClick(get->viewport(), Qt::LeftButton, {}, get->visualRect(get->model()->index(0, 0)).center());
        QTest::mouseClick(Child<QPushButton>(w, "btnNot"), Qt::LeftButton);
        EXPECT_EQ(CountOf(w, "lblGetCount"), QStringLiteral("7 Wörter"));
        EXPECT_EQ(CountOf(w, "lblNotGetCount"), QStringLiteral("1 Wort"));
        // The move counts as a change, so Cancel asks and Yes discards it.
        answerer.messageAnswers.push_back(Dialogs::Yes);
        Child<QPushButton>(w, "btnCancel")->click();
    });
}

// Return keeps the user's sorting; Esc asks before it throws it away.
TEST_F(ImportTest, ReturnDoesNothingAndEscAsksBeforeDiscardingChanges) {
    Import({File("text.txt", text)}, Dialogs::No, [&](TfrmWBImport *w) {
        QAbstractItemView *get = ListOf(w, "lstGet");
        QTest::mouseClick(get->viewport(), Qt::LeftButton, {}, get->visualRect(get->model()->index(0, 0)).center());
        QTest::mouseClick(Child<QPushButton>(w, "btnNot"), Qt::LeftButton);
        // The order after one move, taken as the reference that Return and Enter must not alter.
        const QStringList sorted = Items(get);
        // Keys go to the focus widget, or to the window when nothing has focus.
        const auto focused = [w] { return QApplication::focusWidget() ? QApplication::focusWidget() : w; };
        // Return and Enter are pressed on both lists and on both buttons. The window stays open
        // even when OK has the focus, so neither key accepts.
        for (QWidget *target : {static_cast<QWidget *>(get), static_cast<QWidget *>(ListOf(w, "lstNotGet")),
                                static_cast<QWidget *>(Child<QPushButton>(w, "btnOk")),
                                static_cast<QWidget *>(Child<QPushButton>(w, "btnCancel"))}) {
            target->setFocus();
            QTest::keyClick(focused(), Qt::Key_Return);
            QTest::keyClick(focused(), Qt::Key_Enter);
            ASSERT_TRUE(w->isVisible()) << target->objectName().toStdString();
        }
        EXPECT_EQ(Items(get), sorted);
        EXPECT_EQ(Items(ListOf(w, "lstNotGet")), QStringList{"Baum"});

        answerer.messageAnswers.push_back(Dialogs::No);
        QTest::keyClick(focused(), Qt::Key_Escape);
        // Two messages: the replace question and the discard question.
        ASSERT_EQ(answerer.messages.size(), 2u);
        EXPECT_EQ(answerer.messages[1].defaultButton, Dialogs::No);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Items(get), sorted);
        // The second Esc is answered Yes and closes the window.
        answerer.messageAnswers.push_back(Dialogs::Yes);
        QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    // Nothing was taken over; only Haus remains.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 1);
}

// What the user chose is said in German when it gives nothing to list, instead of an empty window.
TEST_F(ImportTest, FilesThatAreNoTextOrHoldNoNewWordsAreSaid) {
    // The seed is fixed and each byte is the top byte of the state, so the same binary-looking
    // noise is produced on every run.
    QByteArray noise(20000, '\0');
    quint32 x = 3;
    for (char &c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    const struct {
        const char *name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"bild.png", noise,
         QStringLiteral("Diese Datei sieht nicht wie Text aus und wurde nicht gelesen:\n'bild.png'")},
        {"bekannt.txt", "Haus, HAUS; haus!", QStringLiteral("Die Datei 'bekannt.txt' enthält keine neuen Wörter.")},
        {"leer.txt", "", QStringLiteral("Die Datei 'leer.txt' enthält keine neuen Wörter.")},
    };
    // In each case messages[0] is the replace question and messages[1] is the report, which stands
    // in place of the window.
    for (const auto &c : cases) {
        answerer.messages.clear();
        Import({File(c.name, c.bytes)}, Dialogs::No, nullptr); // no window comes
        ASSERT_EQ(answerer.messages.size(), 2u) << c.name;
        EXPECT_EQ(answerer.messages[1].text, c.message);
        EXPECT_EQ(answerer.messages[1].caption, QStringLiteral("Wörter importieren"));
    }
    // None of the three files changed the dictionary.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 1);
}

// A UTF-8 file without a byte-order mark, as Linux editors write it, keeps its umlauts.
TEST_F(ImportTest, AUtf8FileWithoutAMarkKeepsItsUmlauts) {
    // UTF-8 bytes without a BOM must be read as UTF-8 so that the umlauts come out whole.
    Import({File("utf8.txt", "M\xC3\xBCller und H\xC3\xA4uschen\n")}, Dialogs::No, [](TfrmWBImport *w) {
        EXPECT_EQ(Items(ListOf(w, "lstGet")), (QStringList{"Müller", "und", "Häuschen"}));
        Child<QPushButton>(w, "btnCancel")->click();
    });
}
