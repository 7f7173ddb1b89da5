/*
 * Drives the main window's dictionary actions from end to end, with the fixture's scripted
 * answerer replying to each message box, file dialog and modal dialog the action raises. Each test
 * starts the main window, queues the answers the action will ask for, triggers the action by its
 * object name, and then checks the store, the bytes written to the data folder and the recorded
 * messages. The pyramid test is the exception: it writes the store file before start-up. Answers
 * are used up in queue order, and teardown fails the test for any that are left, so each test
 * queues exactly what its action asks for.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/MainWindow.h"
#include "dictionary/FrmOpenWB.h"
#include "dictionary/FrmWBImport.h"
#include "dictionary/FrmWortEingabe.h"
#include "platform/Codec.h"
#include "util/Cp1252.h"

using DictionaryCommandsTest = GuiTest;

// The dictionary is cleared first so that the file holds exactly these three words. Three "\r\n"
// in total then proves one CRLF-ended line per word and nothing else.
TEST_F(DictionaryCommandsTest, ExportWritesOneWordPerLineWithUnderscores) {
    StartMain();
    main->WoerterbuchStore().Clear();
    ASSERT_TRUE(main->WoerterbuchStore().Add(FString("Haus")));
    ASSERT_TRUE(main->WoerterbuchStore().Add(FString("Ehe")));
    // The word is built with L1252 and is expected back as the byte 0xF6 for ö, with its spaces
    // written as underscores.
    ASSERT_TRUE(main->WoerterbuchStore().Add(L1252("heile deinen Körper")));
    answerer.messages.clear();
    const QString file = home->path() + QStringLiteral("/export.txt");
    // The queued path is what the Save dialog returns. fileRequests keeps the request itself, so
    // its kind and default suffix can be checked.
    answerer.fileAnswers.push_back({file});
    Child<QAction>(main, "actWBExport")->trigger();
    ASSERT_EQ(answerer.fileRequests.size(), 1u);
    EXPECT_EQ(answerer.fileRequests[0].kind, Dialogs::FileKind::Save);
    EXPECT_EQ(answerer.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
    // Section order: Ehe (11), then the others by their sections.
    const QByteArray bytes = ReadFile(file);
    EXPECT_TRUE(bytes.startsWith("Ehe\r\n"));
    EXPECT_TRUE(bytes.contains("heile_deinen_K\xF6rper\r\n"));
    EXPECT_TRUE(bytes.contains("Haus\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 3);
    // The single message is the confirmation, and it names the absolute path even though the
    // answer was given as a plain path.
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Das Wörterbuch wurde nach ") +
                                             QFileInfo(file).absoluteFilePath() + QStringLiteral(" exportiert."));
}

TEST_F(DictionaryCommandsTest, ExportAsksBeforeOverwritingAndNoLeavesTheFile) {
    StartMain();
    const QString file = home->path() + QStringLiteral("/vorhanden.txt");
    {
        // The file exists before the export so that the overwrite question comes up. The queued No
        // must leave its three bytes "alt" untouched.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    answerer.messages.clear();
    answerer.fileAnswers.push_back({file});
    answerer.messageAnswers.push_back(Dialogs::No);
    Child<QAction>(main, "actWBExport")->trigger();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text,
              QFileInfo(file).absoluteFilePath() +
                  QStringLiteral(" existiert bereits.\nWollen Sie die Datei überschreiben?"));
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Wörterbuch exportieren"));
    EXPECT_EQ(answerer.messages[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_EQ(ReadFile(file), QByteArray("alt"));

    // Cancelling the dialog does nothing at all.
    answerer.messages.clear();
    // No file answer is queued this time, so the answerer returns an empty list. The action must
    // then ask nothing and write nothing.
    Child<QAction>(main, "actWBExport")->trigger();
    EXPECT_TRUE(answerer.messages.empty());
}

TEST_F(DictionaryCommandsTest, RestoreBringsBackTheFactoryStateOnlyAfterYes) {
    StartMain();
    // The word is saved to disk as well, so that the file really differs from the factory bytes
    // before the first, refused restore.
    ASSERT_TRUE(main->WoerterbuchStore().Add(FString("Kalvorawort")));
    main->WoerterbuchStore().Save();
    answerer.messages.clear();

    // No is answered first and Yes second. After No, both the store and the file must still hold
    // the added word.
    answerer.messageAnswers.push_back(Dialogs::No);
    Child<QAction>(main, "actWBRestore")->trigger();
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text,
              QStringLiteral("Das Wörterbuch wird auf den Auslieferzustand zurückgesetzt.\nDadurch werden alle "
                             "Ihre hinzugefügten und geänderten Wörter gelöscht.\n\nWollen Sie das wirklich ?"));
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Warnung"));
    EXPECT_EQ(answerer.messages[0].buttons, Dialogs::Yes | Dialogs::No);
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Kalvorawort")));
    EXPECT_NE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")), FactoryBytes());

    answerer.messages.clear();
    answerer.messageAnswers.push_back(Dialogs::Yes);
    Child<QAction>(main, "actWBRestore")->trigger();
    // With Yes there are two messages: the question at index 0 and the confirmation at index 1.
    ASSERT_EQ(answerer.messages.size(), 2u);
    EXPECT_EQ(answerer.messages[1].text, QStringLiteral("Wörterbuch wurde neu angelegt."));
    EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Kalvorawort")));
    // 8181 is the word count the factory dictionary loads with. The file must also match the
    // factory resource byte for byte.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 8181);
    EXPECT_EQ(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")), FactoryBytes());
}

TEST_F(DictionaryCommandsTest, StartUpLoadsAnExistingPyramidStore) {
    // The store file is written before StartMain, so start-up reads an existing pyramid file
    // rather than creating one. Its content must load as exactly one entry, Haus.
    QDir().mkpath(DataFolder());
    {
        QFile f(DataFolder() + QStringLiteral("MFP.KVMFP"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(33, '#') + "HAUS=Haus;#" + QByteArray(47, '#'));
    }
    StartMain();
    EXPECT_EQ(main->PyramidenStore().Count(), 1);
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("Haus")));
}

// A word pasted into the word entry dialog brings no ";", "=" or "#" into the dictionary file;
// the word added is confirmed in the status bar.
TEST_F(DictionaryCommandsTest, APastedWordKeepsOutWhatTheFileCannotHoldAndIsConfirmed) {
    StartMain();
    ASSERT_FALSE(main->WoerterbuchStore().Contains(FString("Zyxwuv")));
    // Steps are taken in the order the dialogs are shown. The click on "btnNeuesWort" inside the
    // first step brings up the entry dialog, which uses the second step. The browser is rejected
    // only after that returns.
    answerer.dialogSteps.push_back([](QDialog *dialog) {
        auto *browser = qobject_cast<TFrmOpenWB *>(dialog);
        ASSERT_NE(browser, nullptr);
        // The clipboard is filled before the click, so that Ctrl+V in the entry dialog pastes
        // through the line edit's own handling. ";", "=" and "#" are dropped, leaving "Zyxwuv".
        QApplication::clipboard()->setText(QStringLiteral("Zy;xw=u#v"));
        Child<QPushButton>(browser, "btnNeuesWort")->click();
        browser->reject();
    });
    answerer.dialogSteps.push_back([](QDialog *dialog) {
        auto *entry = qobject_cast<TfrmWortEingabe *>(dialog);
        ASSERT_NE(entry, nullptr);
        Child<QLineEdit>(entry, "edtText")->setFocus();
        QTest::keyClick(Child<QLineEdit>(entry, "edtText"), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Child<QLineEdit>(entry, "edtText")->text(), QStringLiteral("Zyxwuv"));
        Child<QPushButton>(entry, "btnOk")->click();
    });
    Child<QAction>(main, "actWBopen")->trigger();
    EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Zyxwuv")));
    EXPECT_EQ(Codec::ToQ(main->WoerterbuchStore().Get(FString("Zyxwuv")).Text), QStringLiteral("Zyxwuv"));
    // In the file the word appears as its upper-case key, then "=", then the text as typed, then
    // ";".
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("ZYXWUV=Zyxwuv;"));
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("Das Wort 'Zyxwuv' wurde ins Wörterbuch aufgenommen."));
}

// The import confirms what it added in the status bar, and names what the dictionary refused
// (here "--", which has no letter and no digit) instead of passing over it.
TEST_F(DictionaryCommandsTest, TheImportConfirmsItsWordsAndNamesTheRefusedOnes) {
    StartMain();
    // Clearing makes the count of 2 count only the imported words: "Baum" and "Zyxwu" of the three
    // texts in the file.
    main->WoerterbuchStore().Clear();
    const QString file = home->path() + QStringLiteral("/worte.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Baum Zyxwuv --");
    out.close();
    answerer.messages.clear();
    answerer.fileAnswers.push_back({file});
    // The queued No answers the first of the two messages. The second, which names the refused
    // text, has only Ok and needs no answer.
    answerer.messageAnswers.push_back(Dialogs::No);
    answerer.dialogSteps.push_back([](QDialog *dialog) {
        auto *import = qobject_cast<TfrmWBImport *>(dialog);
        ASSERT_NE(import, nullptr);
        Child<QPushButton>(import, "btnOk")->click();
    });
    Child<QAction>(main, "actWBImport")->trigger();
    EXPECT_EQ(main->WoerterbuchStore().Count(), 2);
    EXPECT_EQ(main->statusBar()->currentMessage(), QStringLiteral("2 Wörter wurden ins Wörterbuch aufgenommen."));
    ASSERT_EQ(answerer.messages.size(), 2u);
    EXPECT_EQ(
        answerer.messages[1].text,
        QStringLiteral("Diese Texte wurden nicht ins Wörterbuch aufgenommen:\n'--' (weder Buchstaben noch Ziffern)"));
}
