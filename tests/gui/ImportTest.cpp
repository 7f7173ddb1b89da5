// The word import through its command: the question, the progress, the two lists, OK.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindow.h"
#include "dictionary/Fortschritt.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/Woerterbuch.h"
#include "util/Cp1252.h"

namespace {

class ImportTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        StartMain();
        main->Woerterbuch.Clear();
        main->Woerterbuch.Add(FString("Haus"));
        answerer.messages.clear();
    }
    QString File(const char *name, const QByteArray &bytes) {
        const QString path = home->path() + u'/' + QString::fromLatin1(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Runs the command for the files with the answer to the replace question; step acts in the window.
    void Import(const QStringList &files, int answer, std::function<void(TfrmWBImport *)> step) {
        answerer.fileAnswers.push_back(files);
        answerer.messageAnswers.push_back(answer);
        if (step)
            answerer.dialogSteps.push_back([step](QDialog *d) {
                auto *w = qobject_cast<TfrmWBImport *>(d);
                ASSERT_NE(w, nullptr);
                step(w);
            });
        main->actWBImport->trigger();
    }
    static QStringList Items(const QListWidget *list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    static void Select(QListWidget *list, const QStringList &texts) {
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->item(i)->text())) {
                list->item(i)->setSelected(true);
                list->setCurrentRow(i, QItemSelectionModel::NoUpdate);
            }
    }
    const QByteArray text = "Haus, Baum und 2 H\xE4user.\r\nMutter MUTTER heile_deinen_K\xF6rper Caf\xE9 e-Mail -- x";
};

} // namespace

TEST_F(ImportTest, NewWordsAreListedAndTakenOver) {
    const QString file = File("text.txt", text);
    Import({file}, Dialogs::No, [](TfrmWBImport *w) {
        EXPECT_EQ(Items(w->lstGet),
                  (QStringList{"Baum", "und", "Häuser", "Mutter", "heile deinen Körper", "Caf", "e-Mail", "--"}));
        EXPECT_TRUE(Items(w->lstNotGet).isEmpty());
        EXPECT_TRUE(w->btnOk->isEnabled());
        EXPECT_FALSE(w->btnNot->isEnabled());
        Select(w->lstGet, {"Caf"});
        EXPECT_TRUE(w->btnNot->isEnabled());
        w->btnNot->click();
        EXPECT_EQ(Items(w->lstNotGet), QStringList{"Caf"});
        w->btnOk->click();
    });
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Soll das bisherige Wörterbuch vorher gelöscht werden?"));
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_TRUE(main->Woerterbuch.Contains(FString("Baum")));
    EXPECT_TRUE(main->Woerterbuch.Contains(FString("Haus")));
    EXPECT_FALSE(main->Woerterbuch.Contains(FString("Caf")));
    EXPECT_EQ(main->Woerterbuch.Count(), 7); // Haus and six new ones; "--" has no number
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("BAUM=Baum;"));
}

TEST_F(ImportTest, ReplacingListsEverythingAndCancelChangesNothing) {
    const QString file = File("text.txt", text);
    Import({file}, Dialogs::Yes, [](TfrmWBImport *w) {
        EXPECT_EQ(Items(w->lstGet).first(), QStringLiteral("Haus"));
        w->btnCancel->click();
    });
    EXPECT_EQ(main->Woerterbuch.Count(), 1);
    Import({file}, Dialogs::Yes, [](TfrmWBImport *w) { w->btnOk->click(); });
    EXPECT_EQ(main->Woerterbuch.Count(), 8); // every listed text with a number, one per key
    Import({file}, Dialogs::Cancel, nullptr);
    EXPECT_EQ(main->Woerterbuch.Count(), 8);
}

TEST_F(ImportTest, JoiningSplittingAndSelectingByFilter) {
    main->Woerterbuch.Add(L1252("heile deinen Körper"));
    main->Woerterbuch.Add(FString("deinen"));
    const QString file = File("text.txt", "heile deinen K\xF6rper Hund hund Haus");
    Import({file}, Dialogs::Yes, [&](TfrmWBImport *w) {
        ASSERT_EQ(Items(w->lstGet), (QStringList{"heile", "deinen", "Körper", "Hund", "Haus"}));
        Select(w->lstGet, {"heile", "deinen", "Körper"});
        EXPECT_TRUE(w->btnMerge->isEnabled());
        w->ReplaceDictionary = false; // as if asked "No": a joined word of the dictionary moves aside
        w->btnMergeClick();
        EXPECT_EQ(Items(w->lstNotGet), QStringList{"heile deinen Körper"});
        EXPECT_EQ(Items(w->lstGet), (QStringList{"Hund", "Haus"}));

        // Back, then split: "deinen" is in the dictionary and goes aside.
        Select(w->lstNotGet, {"heile deinen Körper"});
        w->btnGet->click();
        Select(w->lstGet, {"heile deinen Körper"});
        EXPECT_TRUE(w->btnCut->isEnabled());
        w->btnCut->click();
        EXPECT_TRUE(Items(w->lstGet).contains(QStringLiteral("heile")));
        EXPECT_TRUE(Items(w->lstGet).contains(QStringLiteral("Körper")));
        EXPECT_TRUE(Items(w->lstNotGet).contains(QStringLiteral("deinen")));

        // "H*" selects by case: Hund and Haus, not hund.
        w->lstGet->addItem(QStringLiteral("hund"));
        answerer.inputAnswers.push_back(QStringLiteral("H*"));
        w->FilterSelect(w->lstGet);
        QStringList selected;
        for (QListWidgetItem *item : w->lstGet->selectedItems())
            selected << item->text();
        selected.sort();
        EXPECT_EQ(selected, (QStringList{"Haus", "Hund"}));
        w->btnCancel->click();
    });
}

TEST_F(ImportTest, AnEmptyFileListsNothingAndOkStaysDisabled) {
    Import({File("leer.txt", "")}, Dialogs::No, [](TfrmWBImport *w) {
        EXPECT_EQ(w->lstGet->count(), 0);
        EXPECT_EQ(w->lstNotGet->count(), 0);
        EXPECT_FALSE(w->btnOk->isEnabled());
        w->btnCancel->click();
    });
}

TEST_F(ImportTest, StoppingTheReadingLeavesTheDictionaryUnchanged) {
    const QStringList files = {File("a.txt", text), File("b.txt", "Zwei Worte")};
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<TFortschritt *>(w); progress && progress->isVisible())
                progress->btnCancel->click();
    });
    Import(files, Dialogs::No, nullptr); // the window does not come
    EXPECT_EQ(main->Woerterbuch.Count(), 1);
}
