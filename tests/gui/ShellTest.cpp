/*
 * Drives the program's main window and its start-up code through GoogleTest: the first start and
 * the threaded reading of the stores, damaged store files, the menu bar, the document windows
 * (numbers, "Fenster" menu, placement, closing), help pages and F1, resources and version data,
 * and one program per data folder. Most tests build the window with the GuiTest fixture's
 * StartMain and script every message box and dialog through its answerer, which records each
 * message and hands out the queued answers and dialog steps in order. TTestWindow is a minimal
 * document window that counts save and print calls, so a test can see which window a menu command
 * reached. The single-instance and command-line tests start the built program as child processes
 * whose data folder and home lie in the fixture's temporary home, and read their exit code and
 * output.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTextBrowser>
#include <QAbstractItemView>
#include <QStatusBar>
#include <functional>
#include <future>

#include "app/HelpWindow.h"
#include "app/ResourceReader.h"
#include "app/VersionsInfo.h"
#include "app/CommandLine.h"
#include "app/DocumentHost.h"
#include "app/FrmKV.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "charts/FrmNumeroskop.h"
#include "charts/NumeroskopList.h"
#include "dictionary/FrmOpenWB.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "util/Compress.h"

namespace {

// A document window whose abilities to save and print are chosen per test, and which counts each
// real save and print it receives; refuseClose makes it turn down close requests.
class TTestWindow final : public TFrmKV {
public:
    // The host serves twice, as document host and through DocumentOwner() as the owner handed to
    // TFrmKV. The title starts with WindowNumber(), so the first window reads "1 - Test", the
    // caption the window-menu tests look for.
    TTestWindow(TDocumentHost &host, bool canSave, bool canPrint, int help = 0)
        : TFrmKV(host, host.DocumentOwner()), m_canSave(canSave), m_canPrint(canPrint) {
        SetHelpContext(help);
        setWindowTitle(WindowNumber() + QStringLiteral("Test"));
        resize(300, 200);
    }
    // A call with query set only asks whether saving is possible and counts nothing; without query
    // it counts one save, but only when m_canSave allows it. The return value is the same in both
    // cases.
    bool Speichern(bool query) override {
        if (!query && m_canSave)
            ++saved;
        return m_canSave;
    }
    // Same contract as Speichern, applied to printing and m_canPrint.
    bool Drucken(bool query) override {
        if (!query && m_canPrint)
            ++printed;
        return m_canPrint;
    }
    // Incremented only by non-query calls; the tests compare these counts with 0 or 1.
    int saved = 0;
    int printed = 0;
    // Read by closeEvent on every close request, so a test can switch it off again and close the
    // window normally.
    bool refuseClose = false;

protected:
    // Ignoring the event keeps the window open and makes the main window's close fail; when
    // refuseClose is false the event keeps Qt's default acceptance and the window closes.
    void closeEvent(QCloseEvent *event) override {
        if (refuseClose)
            event->ignore();
    }

private:
    bool m_canSave;
    bool m_canPrint;
};

// Returns the concrete type, so a test can read saved and printed and set refuseClose on the
// window that ShowDocument placed in the main window.
TTestWindow *Open(TMain &main, bool canSave = false, bool canPrint = false, int help = 0) {
    auto *w = new TTestWindow(main, canSave, canPrint, help);
    main.ShowDocument(w);
    return w;
}

// The entries of "&Fenster" as the user sees them when it opens.
QStringList WindowMenu(TMain &main) {
    // The entries are read only after aboutToShow has been emitted, the same signal the menu gets
    // when the user opens it, so the list reflects the windows open right now.
    emit Child<QMenu>(&main, "mnuFenster")->aboutToShow();
    QStringList captions;
    for (QAction *a : Child<QMenu>(&main, "mnuFenster")->actions())
        captions << a->text();
    return captions;
}

// A backup archive of the given files, as "Daten sichern" writes it.
QString WriteBackup(const QString &folder, const std::vector<std::pair<std::string, std::string>> &files) {
    // A fixed name in the given folder: two calls on one folder write the same file, so a test
    // that needs two archives gives each its own folder.
    const QString path = folder + QStringLiteral("/KVBACKUP_20261212_101500.kvbk");
    QFile out(path);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros only work in functions
    // returning void; a failed open is still reported, and the path is returned either way.
    const std::string bytes = TCompress::PackBytes(files);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

// Separators come back as "-" so that the expected menu lists can show where they sit.
QStringList MenuCaptions(QMenu *menu) {
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

} // namespace

using ShellTest = GuiTest;

// The first start finds no data folder at all and creates only the dictionary; the second start,
// on the same folder, shows no message.
TEST_F(ShellTest, FirstStartCreatesTheDictionaryAndASecondStartIsSilent) {
    StartMain();
    // The caption is the product name followed by the version the build defines.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kalvora V") + QStringLiteral(KALVORA_VERSION));
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Wörterbuch nicht gefunden, es wurde deshalb neu angelegt."));
    EXPECT_EQ(answerer.messages[0].buttons, Dialogs::Ok);
    // The new dictionary is written byte for byte as the factory data, and the other two stores
    // are not written until they have content.
    EXPECT_EQ(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")), FactoryBytes());
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("MFP.KVMFP")));
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("Numeroskope.kvsk")));
    // The factory dictionary holds 8181 words; the damage tests below count against this number.
    EXPECT_EQ(main->WoerterbuchStore().Count(), 8181);
    EXPECT_EQ(main->Data().Folder(), QDir::toNativeSeparators(DataFolder()));
    // Nothing but the data folder appears in the home, and nothing but the dictionary in the data
    // folder.
    EXPECT_EQ(QDir(home->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Kalvora"});
    EXPECT_EQ(QDir(DataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"WB.KVWB"});

    // Destroying the first window before the second start means the second one reads the
    // dictionary file the first one wrote, which is why no "not found" message comes.
    main.reset();
    answerer.messages.clear();
    StartMain();
    EXPECT_TRUE(answerer.messages.empty());
    EXPECT_EQ(main->WoerterbuchStore().Count(), 8181);
}

// The stores are read in a thread: meanwhile the window answers its menus, the status bar says
// how far the load is, help opens at once, and a command that needs a store waits for it with
// a busy cursor, then acts on the whole store.
TEST_F(ShellTest, WhileTheStoresAreReadTheWindowAnswersAndCommandsWaitForThem) {
    {
        // Three charts are written before the program starts, so the list opened later must show
        // exactly three rows once the whole store is read.
        TNumeroskopList charts;
        QDir().mkpath(DataFolder());
        charts.FileName = QString(DataFolder() + QStringLiteral("Numeroskope.kvsk")).toStdString();
        for (const char *first : {"Erika", "Max", "Lena"}) {
            TNumeroskop chart;
            chart.Vorname = FString(first);
            chart.Nachname = FString("Mustermann");
            chart.Geburtsdatum = FString("29.02.1960");
            charts.Store(chart);
        }
        charts.Save();
    }
    // The reading thread calls BeforeReading first and blocks on the future until
    // release.set_value(), so the load stays open for as long as the test needs. A shared_future
    // is used because the lambda is copied into a std::function, which needs a copyable capture;
    // std::future can only be moved.
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    main = std::make_unique<TMain>();
    main->Data().BeforeReading = [held] { held.wait(); };
    main->show();
    QApplication::setActiveWindow(main.get());
    // FormCreate starts the load, so BeforeReading must be set before it.
    main->FormCreate();
    ASSERT_TRUE(main->Data().IsLoading());
    // The progress text appears in the status bar while the load is held; up to five seconds are
    // allowed for it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return main->statusBar()->currentMessage().startsWith(QStringLiteral("Daten werden geladen … ")); },
        5000));

    // "Numeroskop" > "Öffnen" chosen with the keyboard: the menu opens, the command waits.
    QPointer<QDialog> list;
    // The dialog step only records the dialog; the QPointer becomes null if the dialog is
    // destroyed, which the later check for list would show.
    answerer.leaveShown = true;
    answerer.dialogSteps.push_back([&](QDialog *dialog) { list = dialog; });
    // Alt+N opens "&Numeroskop" by its mnemonic, and F then picks "Ö&ffnen" in the open popup,
    // exactly as typed by a user.
    QTest::keyClick(main.get(), Qt::Key_N, Qt::AltModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Numeroskop"));
    QTest::keyClick(menu, Qt::Key_F);
    QApplication::processEvents();
    // No dialog yet and a busy cursor instead: the command is waiting for the chart store.
    EXPECT_FALSE(list);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // Help needs no store.
    QApplication::setActiveWindow(main.get());
    // Help is triggered while the load is still held and must be visible at once, with the store
    // still loading afterwards.
    Child<QAction>(main.get(), "actHelpAnleitung")->trigger();
    const auto helpShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<THelpWindow *>(w) && w->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(helpShown());
    EXPECT_TRUE(main->Data().IsLoading());

    // Releasing the gate lets the reading thread go on; up to thirty seconds are allowed for the
    // waiting command to open its list and for the window to settle.
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list && main->Settled(); }, 30000));
    // Three rows are the three charts written above, so the command acted on the fully read store
    // rather than on a partly read one.
    EXPECT_EQ(list->findChild<QAbstractItemView *>()->model()->rowCount(), 3);
    // Once the command has run, the busy cursor is gone and the progress text has left the status
    // bar.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(main->statusBar()->currentMessage().startsWith(QStringLiteral("Daten werden geladen")));
    // The first start's message came once the stores were read.
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("Wörterbuch nicht gefunden, es wurde deshalb neu angelegt.")});
}

// Three damaged files at once: the chart file loses its second chart, the pyramid file keeps its
// one entry, and the dictionary is reported as damaged, each without affecting the others.
TEST_F(ShellTest, ABadFileCostsNoOtherStore) {
    QDir().mkpath(DataFolder());
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(DataFolder() + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // A chart whose first name is too long for a key, after one sound chart.
    QByteArray charts("\x02\0\0\0", 4);
    for (const QByteArray &first : {QByteArray("Erika"), QByteArray(70000, 'A')}) {
        charts += first + '\0';
        for (const char *text : {"Mustermann", "", "", "", "29.02.1960", "", "Hamburg", "", "Bonn"})
            charts += QByteArray(text) + '\0';
        charts += QByteArray("\0\0\0\0", 4);
    }
    write("Numeroskope.kvsk", charts);
    // Sixty '#' before one entry and twenty-one after it; the store keeps that one entry.
    write("MFP.KVMFP", QByteArray(60, '#') + "ANNA=Anna;" + QByteArray(21, '#'));
    // A fixed, repeatable byte pattern, so a failure can be reproduced; each byte is (i * 7919) %
    // 251, a value from 0 to 250, and i * 7919 stays well inside int for i below 3000.
    QByteArray noise(3000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919) % 251);
    write("WB.KVWB", noise);

    StartMain();
    // One chart survives, the one before the over-long name, and the pyramid store is not affected
    // by the broken dictionary.
    EXPECT_EQ(main->NumeroskopStore().Count(), 1);
    EXPECT_EQ(main->PyramidenStore().Count(), 1);
    // One message for the charts and one for the dictionary; on failure the joined texts show what
    // came instead.
    ASSERT_EQ(answerer.messages.size(), 2u) << answerer.Texts().join(u'|').toStdString();
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("1 Numeroskop konnte vollständig gelesen werden.")));
    EXPECT_EQ(answerer.messages[1].caption, QStringLiteral("Wörterbuch"));
    EXPECT_TRUE(answerer.messages[1].text.contains(QStringLiteral("WB.KVWB ist beschädigt")));
    // The next save keeps the damaged file.
    main->WoerterbuchStore().Add(FString("Anna"));
    main->WoerterbuchStore().Save();
    EXPECT_EQ(ReadFile(QString::fromStdString(main->WoerterbuchStore().DamagedCopyPath().string())), noise);
}

TEST_F(ShellTest, AWordStoreWithOneHashTooManyIsReportedAndKeepsEveryWordInItsSection) {
    QDir().mkpath(DataFolder());
    // Starts from the factory dictionary held in the program's resources, the same data a first
    // start writes.
    const Resource::TBinary wb(QStringLiteral("WB"));
    QByteArray factory(wb.Data(), static_cast<qsizetype>(wb.Size()));
    // The byte two places after the start of "AMIN=Amin;" is the I, so the entry becomes
    // "AM#N=Amin;". That adds one '#' to the file, which makes 82 sections instead of 81, and the
    // broken entry costs one word: 8180 of 8181 are read.
    factory[factory.indexOf("AMIN=Amin;") + 2] = '#';
    const auto write = [&](const QByteArray &bytes) {
        QFile f(DataFolder() + QStringLiteral("WB.KVWB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(factory);
    StartMain();
    ASSERT_EQ(answerer.messages.size(), 1u) << answerer.Texts().join(u'|').toStdString();
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Wörterbuch"));
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("82 statt 81 Abschnitte")))
        << answerer.messages[0].text.toStdString();
    EXPECT_TRUE(answerer.messages[0].text.contains(QStringLiteral("8180 Wörter konnten vollständig gelesen werden")))
        << answerer.messages[0].text.toStdString();
    std::vector<FString> list;
    // "Fiona" is still found under triangle "123", so the words after the extra '#' stay in their
    // own sections instead of moving by one.
    main->WoerterbuchStore().WordsOfTriangle(FString("123"), list);
    EXPECT_NE(std::find(list.begin(), list.end(), FString("Fiona")), list.end());
    main->WoerterbuchStore().Save();
    const std::filesystem::path first = main->WoerterbuchStore().DamagedCopyPath();
    // The first damaged copy holds the file exactly as it was read.
    EXPECT_EQ(ReadFile(QString::fromStdString(first.string())), factory);

    // A second damage is kept beside the first, even a read-only one.
    std::filesystem::permissions(first, std::filesystem::perms::owner_read);
    main.reset();
    answerer.messages.clear();
    // A second, different damage: the factory data with the broken entry plus one trailing '#'.
    write(factory + "#");
    StartMain();
    ASSERT_EQ(answerer.messages.size(), 1u);
    main->WoerterbuchStore().Save();
    // A new path for the second copy, with its own bytes, while the first copy is left as it was.
    EXPECT_NE(main->WoerterbuchStore().DamagedCopyPath(), first);
    EXPECT_EQ(ReadFile(QString::fromStdString(main->WoerterbuchStore().DamagedCopyPath().string())), factory + "#");
    EXPECT_EQ(ReadFile(QString::fromStdString(first.string())), factory);
}

TEST_F(ShellTest, MenuBarHoldsEveryCommand) {
    StartMain();
    // The menus as the user reads them, "-" for a separator, "&Extras" with its submenu.
    const std::pair<QString, QStringList> menus[] = {
        {"&Datei", {"&Speichern", "-", "&Drucker auswählen...", "D&rucken", "-", "&Extras", "-", "&Beenden"}},
        {"&Mischfeld-Pyramiden",
         {"Eingabe &Buchstaben...", "&Eingabe Zahlen..", "E&ingabe Buchstaben und Zahlen...", "-", "Eingabe &Datum...",
          "-", "Ö&ffnen"}},
        {"&Numeroskop",
         {"&Erstellen...", "-", "Ö&ffnen", "-", "Numeroskope e&xportieren...", "Numeroskope &importieren...", "-",
          "&Terminsuche..."}},
        {"&Wörterbuch", {"Ö&ffnen...", "-", "&Importieren...", "&Exportieren...", "-", "Wieder&herstellen"}},
        {"&Fenster", {}},
        {"&Hilfe", {"&Anleitung", "-", "Zahlen- &Deutungen", "-", "Ü&ber..."}},
    };
    // Six menus in this order; "&Fenster" is empty here because its entries are only filled when
    // it is shown.
    const QList<QAction *> bar = main->menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(std::size(menus)));
    for (size_t i = 0; i < std::size(menus); ++i) {
        EXPECT_EQ(bar[static_cast<qsizetype>(i)]->text(), menus[i].first);
        EXPECT_EQ(MenuCaptions(bar[static_cast<qsizetype>(i)]->menu()), menus[i].second)
            << menus[i].first.toStdString();
    }
    // Index 5 of the "&Datei" list is "&Extras" (Speichern, separator, Drucker auswählen, Drucken,
    // separator, Extras), whose submenu holds the backup commands.
    EXPECT_EQ(MenuCaptions(bar[0]->menu()->actions()[5]->menu()),
              (QStringList{"Daten &sichern...", "Daten zu&rückspielen"}));
    EXPECT_EQ(Child<QAction>(main, "actHelpAnleitung")->shortcut(), QKeySequence(Qt::Key_F1));
    // Every command works from the start.
    for (QAction *working : {Child<QAction>(main, "actMFPWorte"), Child<QAction>(main, "actNumeroskoperstellen"),
                             Child<QAction>(main, "actWBExport"), Child<QAction>(main, "actWBRestore"),
                             Child<QAction>(main, "actMFPOpen"), Child<QAction>(main, "actNumeroskopOpen"),
                             Child<QAction>(main, "actWBopen"), Child<QAction>(main, "actDatenSichern"),
                             Child<QAction>(main, "actDatenRestore"), Child<QAction>(main, "actWBImport")})
        EXPECT_TRUE(working->isEnabled()) << working->text().toStdString();
}

TEST_F(ShellTest, HelpPagesDescribeTheWindowsAsTheyAre) {
    // One expectation about one help page: page is the number passed to PagePath, and present says
    // whether the text must or must not appear on that page.
    struct Claim {
        int page;
        const char *text;
        bool present;
    };
    const Claim claims[] = {
        {3, "Rot hinterlegte Felder", false},
        {3, "Rubriken", false},
        {3, "Weitere Daten", true},
        {3, "<b>Geburtsort</b> und <b>Wohnort</b>", true},
        {3, "gelb", true},
        {5, "Unter der Pyramide steht die Quersumme", false},
        {5, "Über der Pyramide steht die Quersumme", true},
        {8, "Quersumme unter der Pyramide", false},
        // A number title has 20 places, and a blank takes one of them.
        {3, "bis zu 20 Ziffern, Leerzeichen dazwischen sind erlaubt)", false},
        {3, "höchstens 20 Stellen; Leerzeichen dazwischen sind erlaubt, belegen aber je eine der 20 Stellen", true},
        // The appendix leaves out empty rows; the path has a window of its own.
        {3, "der Rechenweg jeder Zeile:", false},
        {3, "(leere Zeilen fehlen)", true},
        {3, "zeigt neben der Tabelle", false},
        {3, "in einem eigenen kleinen Fenster „Rechenweg“ neben dem Numeroskop", true},
        // Where there is no room beside the chart, the path covers its left part, never a number.
        {3, "(soweit der Bildschirm Platz lässt)", false},
        {3, "doch nie über den Spalten „Quersumme“ und „Goldenes Dreieck“", true},
        // The selection lists stay open beside what they open, and come back with their command.
        {2, "ein geöffnetes Numeroskop kommt nach vorn", true},
        {4, "eine geöffnete Pyramide kommt nach vorn", true},
        {6, "holt die Liste wieder nach vorn", true},
        {1, "speichert jede Änderung sofort", false},
        {1, "„Druck in PDF-Datei“", false},
        {5, "(Alt+W, nur bei Buchstaben-Pyramiden)", false},
        {5, "(Alt+Z, nur bei Buchstaben-Pyramiden)", true},
        {9, "auch Eingabe- oder Esc-Taste", false},
        {9, "Die Eingabetaste schließt das Fenster nicht.", true},
    };
    // Each page is read from disk and searched as plain UTF-8 text, so markup such as <b> inside a
    // claim must match the HTML exactly.
    for (const Claim &claim : claims) {
        QFile page(THelpWindow::PagePath(claim.page));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << claim.page;
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_EQ(html.contains(QString::fromUtf8(claim.text)), claim.present) << claim.page << ": " << claim.text;
    }
}

TEST_F(ShellTest, SaveAndPrintFollowTheActiveDocumentWindow) {
    StartMain();
    // With no document open, Speichern, Drucken and the whole "Fenster" menu are disabled.
    main->Datei1Click();
    EXPECT_FALSE(Child<QAction>(main, "actSpeichern")->isEnabled());
    EXPECT_FALSE(Child<QAction>(main, "actDrucken")->isEnabled());
    EXPECT_FALSE(Child<QMenu>(main, "mnuFenster")->menuAction()->isEnabled());

    // Each row opens a window that becomes the active one; the commands follow it and reach it.
    const struct {
        const char *like;
        bool canSave, canPrint;
    } windows[] = {
        {"a chart editor", true, true}, {"a pyramid window", true, false}, {"the interpretations", false, false}};
    TTestWindow *first = nullptr;
    // Each window becomes the active one as it is opened, so the enabled states and both triggers
    // refer to it; both commands are triggered in every case, and a window that cannot save or
    // print must still count zero.
    for (const auto &w : windows) {
        TTestWindow *window = Open(*main, w.canSave, w.canPrint);
        if (!first)
            first = window;
        EXPECT_EQ(Child<QAction>(main, "actSpeichern")->isEnabled(), w.canSave) << w.like;
        EXPECT_EQ(Child<QAction>(main, "actDrucken")->isEnabled(), w.canPrint) << w.like;
        Child<QAction>(main, "actSpeichern")->trigger();
        Child<QAction>(main, "actDrucken")->trigger();
        EXPECT_EQ(window->saved, w.canSave ? 1 : 0) << w.like;
        EXPECT_EQ(window->printed, w.canPrint ? 1 : 0) << w.like;
    }
    // The first window can save, yet its count stays at 1 after the later windows opened, so the
    // later triggers reached only the windows that were active then.
    EXPECT_EQ(first->saved, 1); // later commands went to the later windows only
}

TEST_F(ShellTest, WindowNumbersReuseTheSmallestFreeNumber) {
    StartMain();
    TTestWindow *w1 = Open(*main);
    TTestWindow *w2 = Open(*main);
    TTestWindow *w3 = Open(*main);
    EXPECT_EQ(w1->WindowNumber(), QStringLiteral("1 - "));
    EXPECT_EQ(w2->WindowNumber(), QStringLiteral("2 - "));
    EXPECT_EQ(w3->WindowNumber(), QStringLiteral("3 - "));
    // Flush lets the close finish before the next Open, so number 2 is free again.
    w2->SubWindow()->close();
    Flush();
    // The smallest free number is reused: 2 fills the gap, and with 1, 2 and 3 taken the next
    // window gets 4.
    EXPECT_EQ(Open(*main)->WindowNumber(), QStringLiteral("2 - "));
    EXPECT_EQ(Open(*main)->WindowNumber(), QStringLiteral("4 - "));
    // Once every window is closed, numbering starts again at 1.
    for (QMdiSubWindow *sub : main->ClientArea()->subWindowList())
        sub->close();
    Flush();
    EXPECT_EQ(Open(*main)->WindowNumber(), QStringLiteral("1 - "));
}

TEST_F(ShellTest, WindowMenuListsWindowsAndFollowsTheirCaptions) {
    StartMain();
    TTestWindow *w1 = Open(*main);
    TTestWindow *w2 = Open(*main);
    EXPECT_TRUE(Child<QMenu>(main, "mnuFenster")->menuAction()->isEnabled());
    // The newest window is listed first.
    EXPECT_EQ(WindowMenu(*main), (QStringList{"2 - Test", "1 - Test"}));
    w1->setWindowTitle(QStringLiteral("1 - Müller & Sohn"));
    // The '&' of the title is doubled in the entry, so Qt shows it as a literal character instead
    // of taking it as a mnemonic.
    EXPECT_TRUE(WindowMenu(*main).contains(QStringLiteral("1 - Müller && Sohn")));
    w1->setWindowTitle(QStringLiteral("1 - ") + QString(20000, u'A'));
    const QStringList cut = WindowMenu(*main);
    // A 20004-character title is cut to "1 - " plus 75 characters and an ellipsis (U+2026); only
    // 200 characters are printed if the check fails.
    EXPECT_TRUE(cut.contains(QStringLiteral("1 - ") + QString(75, u'A') + QChar(0x2026)))
        << cut.join(u'|').left(200).toStdString();
    w2->SubWindow()->close();
    Flush();
    // A closed window leaves the menu, and once the last one is closed the menu itself is
    // disabled.
    EXPECT_EQ(WindowMenu(*main).size(), 1);
    w1->SubWindow()->close();
    Flush();
    EXPECT_FALSE(Child<QMenu>(main, "mnuFenster")->menuAction()->isEnabled());
}

TEST_F(ShellTest, WindowMenuEntryCentresAndActivatesItsWindow) {
    StartMain();
    main->resize(1000, 800);
    TTestWindow *w1 = Open(*main);
    TTestWindow *w2 = Open(*main);
    w1->SubWindow()->move(0, 0);
    w2->SubWindow()->move(50, 40);
    // The entry is looked up by caption after the menu was shown, since the actions exist only
    // once it has been filled.
    QAction *entry = nullptr;
    WindowMenu(*main);
    for (QAction *a : Child<QMenu>(main, "mnuFenster")->actions())
        if (a->text() == QLatin1String("1 - Test"))
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    const QSize client = main->ClientArea()->viewport()->size();
    QMdiSubWindow *sub = w1->SubWindow();
    // The chosen window is centred in the viewport with integer division; for a 300-pixel-wide
    // window in a 900-pixel viewport x would be 300.
    EXPECT_EQ(sub->x(), (client.width() - sub->width()) / 2);
    EXPECT_EQ(sub->y(), (client.height() - sub->height()) / 2);
    // The other window is moved by the same amount, so it keeps its offset of (50, 40) from the
    // centred one.
    EXPECT_EQ(w2->SubWindow()->pos(), sub->pos() + QPoint(50, 40)); // moved along
    EXPECT_EQ(main->ActiveDocument(), w1);

    // A maximised window is only brought to the front; the others stay where they are.
    w1->SubWindow()->showMaximized();
    const QPoint before = w2->SubWindow()->pos();
    entry->trigger();
    EXPECT_TRUE(w1->SubWindow()->isMaximized());
    EXPECT_EQ(w2->SubWindow()->pos(), before);
}

TEST_F(ShellTest, PlaceNewWindowMovesOtherWindowsAside) {
    StartMain();
    main->resize(1000, 800);
    TTestWindow *a = Open(*main);
    TTestWindow *b = Open(*main);
    TTestWindow *c = Open(*main);
    a->SubWindow()->move(100, 100);
    b->SubWindow()->move(200, 150);
    c->SubWindow()->move(100, 100);
    // c sits exactly on a, so the other windows move up and left by 16: a from (100, 100) to (84,
    // 84), and b, although it is not on that spot, from (200, 150) to (184, 134). c itself stays
    // put.
    main->PlaceNewWindow(c);
    EXPECT_EQ(a->SubWindow()->pos(), QPoint(84, 84));
    EXPECT_EQ(b->SubWindow()->pos(), QPoint(184, 134));
    EXPECT_EQ(c->SubWindow()->pos(), QPoint(100, 100));

    // A window at the top edge jumps to the bottom right corner.
    a->SubWindow()->move(40, 10);
    c->SubWindow()->move(184, 134);
    main->PlaceNewWindow(c);
    const QSize client = main->ClientArea()->viewport()->size();
    const int bar = main->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(a->SubWindow()->pos(),
              QPoint(client.width() - a->SubWindow()->width() - bar, client.height() - a->SubWindow()->height() - bar));
    EXPECT_EQ(b->SubWindow()->pos(), QPoint(168, 118));

    // Nobody at the same place: nothing moves.
    c->SubWindow()->move(500, 5);
    main->PlaceNewWindow(c);
    EXPECT_EQ(b->SubWindow()->pos(), QPoint(168, 118));
}

TEST_F(ShellTest, ClosingTheProgramAsksEveryWindowAndKeepsARefusingOne) {
    StartMain();
    TTestWindow *keeps = Open(*main);
    Open(*main);
    keeps->refuseClose = true;
    // Both windows are asked: the one that agrees closes, the refusing one stays, and the main
    // window does not close.
    EXPECT_FALSE(main->close());
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    keeps->refuseClose = false;
    EXPECT_TRUE(main->close());
}

TEST_F(ShellTest, HelpOpensOnTheActiveWindowsContext) {
    StartMain();
    const auto helpWindows = [] {
        QList<THelpWindow *> list;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<THelpWindow *>(w); h && h->isVisible())
                list << h;
        return list;
    };
    Child<QAction>(main, "actHelpAnleitung")->trigger();
    ASSERT_EQ(helpWindows().size(), 1);
    // With no document open, help opens on topic 1 under the title "Kalvora Hilfe".
    EXPECT_EQ(helpWindows()[0]->Topic(), 1);
    EXPECT_EQ(helpWindows()[0]->windowTitle(), QStringLiteral("Kalvora Hilfe"));
    EXPECT_TRUE(helpWindows()[0]->PageText().contains(QStringLiteral("Buchstaben-Zahlen-System")));

    // A window with help context 0 gives topic 1, the same page as no window at all.
    Open(*main, false, false, 0);
    Child<QAction>(main, "actHelpAnleitung")->trigger();
    QApplication::processEvents();
    // A new help request replaces the earlier help window, so at most one is visible.
    ASSERT_EQ(helpWindows().size(), 1); // the earlier help window was closed
    EXPECT_EQ(helpWindows()[0]->Topic(), 1);

    Open(*main, false, false, 5);
    Child<QAction>(main, "actHelpAnleitung")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows()[0]->Topic(), 5);
    EXPECT_TRUE(helpWindows()[0]->PageText().contains(QStringLiteral("Mischfeld-Pyramide")));
    // Each listed context maps to a page file "<n>.html"; context 7 is not in the list.
    for (int context : {1, 2, 3, 4, 5, 6, 8, 9})
        EXPECT_TRUE(THelpWindow::PagePath(context).endsWith(QStringLiteral("/%1.html").arg(context)));
}

namespace {

// Only visible help windows count, so a closed one that still exists as an object is not found.
QList<THelpWindow *> OpenHelpWindows() {
    QList<THelpWindow *> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<THelpWindow *>(w); h && h->isVisible())
            list << h;
    return list;
}

// F1 as the keyboard sends it to the window system: through the shortcuts and the modal block.
void PressF1(QWidget *window) {
    // The window is made active first and the key goes to its window handle rather than to a
    // widget, so Qt routes it through the normal key handling, shortcuts and modal blocking
    // included.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window->windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
}

} // namespace

TEST_F(ShellTest, F1OpensTheHelpPageOfTheFrontWindowModalOrNot) {
    StartMain();
    // A small word list for the import dialog: the file answer names it, and the message answer
    // says No to the question that follows.
    const QString words = home->path() + QStringLiteral("/woerter.txt");
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Quxzelbaum Wobblahaus\n");
    }
    const struct {
        const char *window;
        QAction *command;
        int page;
    } dialogs[] = {{"Numeroskopauswahl", Child<QAction>(main, "actNumeroskopOpen"), 2},
                   {"Wörterbuch öffnen", Child<QAction>(main, "actWBopen"), 4},
                   {"Mischfeld-Pyramide(n) öffnen", Child<QAction>(main, "actMFPOpen"), 6},
                   {"Wörter importieren", Child<QAction>(main, "actWBImport"), 9}};
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.window);
        // Only the import needs a file to be chosen and a question to be answered; the selection
        // lists open directly.
        if (d.command == Child<QAction>(main, "actWBImport")) {
            answerer.fileAnswers.push_back({words});
            answerer.messageAnswers.push_back(Dialogs::No);
        }
        bool seen = false;
        // The import is modal as the program shows it (the main window's keys are blocked); the
        // selection lists are windows of their own beside the main window.
        const bool modal = d.command == Child<QAction>(main, "actWBImport");
        // Qt applies a new modality only when the window is shown again, which is why the dialog
        // is hidden, made application-modal and shown once more.
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            if (modal) {
                dialog->hide();
                dialog->setWindowModality(Qt::ApplicationModal);
                dialog->show();
            }
            EXPECT_EQ(QApplication::activeModalWidget() != nullptr, modal);
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(d.window));
            PressF1(dialog);
            const QList<THelpWindow *> help = OpenHelpWindows();
            ASSERT_EQ(help.size(), 1);
            EXPECT_EQ(help[0]->Topic(), d.page);
            // The help can be used beside the modal dialog: its keys arrive (Ctrl+A selects the page).
            auto *browser = help[0]->findChild<QTextBrowser *>();
            ASSERT_FALSE(browser->textCursor().hasSelection());
            QApplication::setActiveWindow(help[0]);
            QTest::keyClick(help[0]->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            EXPECT_TRUE(browser->textCursor().hasSelection());
            seen = true;
            // The word entry over the browser shows the browser's page.
            if (auto *browser = qobject_cast<TFrmOpenWB *>(dialog)) {
                bool entrySeen = false;
                answerer.dialogSteps.push_back([&](QDialog *entry) {
                    entry->hide();
                    entry->setWindowModality(Qt::ApplicationModal);
                    entry->show();
                    PressF1(entry);
                    ASSERT_EQ(OpenHelpWindows().size(), 1);
                    // The entry shows page 4, the browser's page, not a page of its own.
                    EXPECT_EQ(OpenHelpWindows()[0]->Topic(), 4);
                    entrySeen = true;
                    entry->reject();
                });
                Child<QPushButton>(browser, "btnNeuesWort")->click();
                EXPECT_TRUE(entrySeen);
            }
            dialog->reject();
        });
        // Triggering the command runs the queued step inside the dialog; Flush lets its close and
        // any deferred deletions finish.
        d.command->trigger();
        Flush();
        EXPECT_TRUE(seen) << answerer.Texts().join(u'|').toStdString();
        // Over a modal dialog it went with its dialog; beside a list it stays until closed.
        EXPECT_TRUE(!modal || OpenHelpWindows().isEmpty());
        for (THelpWindow *help : OpenHelpWindows())
            help->close();
        Flush();
    }

    // The document windows: F1 from their own keyboard focus.
    const struct {
        QAction *command;
        int page;
    } documents[] = {{Child<QAction>(main, "actNumeroskoperstellen"), 3},
                     {Child<QAction>(main, "actMFPWorte"), 5},
                     {Child<QAction>(main, "actMFPDatum"), 8}};
    // Each command opens a document window that becomes the active one, and F1 is sent to the main
    // window, which passes it on to that document.
    for (const auto &d : documents) {
        SCOPED_TRACE(d.command->text().toStdString());
        d.command->trigger();
        Flush();
        ASSERT_NE(main->ActiveDocument(), nullptr);
        PressF1(main.get());
        const QList<THelpWindow *> help = OpenHelpWindows();
        // Each request replaces the previous help window, so exactly one is visible, showing the
        // active document's page.
        ASSERT_EQ(help.size(), 1);
        EXPECT_EQ(help[0]->Topic(), d.page);
    }
    // Escape closes the help again.
    QApplication::setActiveWindow(OpenHelpWindows().value(0));
    // Escape sent to the help window closes it.
    QTest::keyClick(OpenHelpWindows().value(0)->windowHandle(), Qt::Key_Escape);
    Flush();
    EXPECT_TRUE(OpenHelpWindows().isEmpty());
}

// The help over a modal dialog on a screen with no room beside it (the offscreen screen is
// narrower than 1024x700) leaves the dialog's buttons in view; Esc closes it.
TEST_F(ShellTest, HelpOverAModalDialogLeavesItsButtonsInView) {
    StartMain();
    const QString words = home->path() + QStringLiteral("/woerter.txt");
    {
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Quxzelbaum Wobblahaus\n");
    }
    // Checks a modal dialog's help window: it lies wholly on the available screen, is at least 150
    // pixels high and covers none of the dialog's visible buttons; then Escape closes it and the
    // dialog is rejected.
    const auto check = [&](QDialog *dialog) {
        dialog->hide();
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        PressF1(dialog);
        const QList<THelpWindow *> help = OpenHelpWindows();
        ASSERT_EQ(help.size(), 1);
        const QRect shown = help[0]->frameGeometry();
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(shown));
        EXPECT_GE(shown.height(), 150);
        int buttons = 0;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (!button->isVisible())
                continue;
            ++buttons;
            // Each button's rectangle is taken in global coordinates, the same space as
            // frameGeometry, so the overlap test compares like with like.
            EXPECT_FALSE(shown.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                << button->text().toStdString() << " under the help at " << shown.y() << ".." << shown.bottom();
        }
        // At least one visible button must have been checked, so the test cannot pass with no
        // buttons at all.
        EXPECT_GT(buttons, 0);
        QApplication::setActiveWindow(help[0]);
        QTest::keyClick(help[0]->windowHandle(), Qt::Key_Escape);
        Flush();
        EXPECT_TRUE(OpenHelpWindows().isEmpty());
        dialog->reject();
    };
    {
        SCOPED_TRACE("import");
        answerer.fileAnswers.push_back({words});
        answerer.messageAnswers.push_back(Dialogs::No);
        answerer.dialogSteps.push_back(check);
        Child<QAction>(main, "actWBImport")->trigger();
        Flush();
    }
    {
        SCOPED_TRACE("word entry over the dictionary browser");
        answerer.dialogSteps.push_back([&](QDialog *dialog) {
            // The check is queued from inside the browser's step, so it applies to the entry
            // dialog that the click opens, not to the browser.
            answerer.dialogSteps.push_back(check);
            Child<QPushButton>(dialog, "btnNeuesWort")->click();
        });
        Child<QAction>(main, "actWBopen")->trigger();
        Flush();
    }
    // Every queued step was used up, so each dialog really appeared.
    EXPECT_TRUE(answerer.dialogSteps.empty());
}

// F1 in the program's file dialogs and in the print preview shows the page of the window that
// started them: the main window's for the backup and the import, the chart's for its PDF file
// and its preview. The real dialogs are shown, as without a test.
TEST_F(ShellTest, F1InTheFileDialogsAndThePreviewShowsThePageOfTheWindowThatStartedThem) {
    StartMain();
    TNumeroskop chart;
    chart.Vorname = FString("Max");
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = FString("Bonn");
    // Opens a chart editor, which becomes the active document for the print checks below.
    main->OpenNumeroskop(chart);
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    // Answers F1 in the modal dialog that the command opens, then cancels it.
    QList<int> pages;
    const auto helpThenCancel = [&](QDialog *dialog) {
        ASSERT_NE(dialog, nullptr);
        PressF1(dialog);
        const QList<THelpWindow *> help = OpenHelpWindows();
        // -1 marks a result with no help window or more than one, so the list shows where a dialog
        // failed.
        pages << (help.size() == 1 ? help[0]->Topic() : -1);
        for (THelpWindow *h : help)
            h->close();
        dialog->reject();
    };
    // With the answerer removed the real dialogs open. The zero-delay timer fires inside the
    // dialog's own event loop, after command() has blocked in it, so helpThenCancel finds the
    // dialog as the active modal widget; the answerer is put back afterwards.
    const auto inRealDialog = [&](const std::function<void()> &command) {
        Dialogs::SetAnswerer(nullptr);
        QTimer::singleShot(0, main.get(),
                           [&] { helpThenCancel(qobject_cast<QDialog *>(QApplication::activeModalWidget())); });
        command();
        Dialogs::SetAnswerer(&answerer);
        Flush();
    };
    inRealDialog([&] { Child<QAction>(main, "actDatenSichern")->trigger(); });
    inRealDialog([&] { Child<QAction>(main, "actDatenRestore")->trigger(); });
    inRealDialog([&] { Child<QAction>(main, "actWBImport")->trigger(); });
    // All three dialogs were started from the main window, so each shows page 1.
    EXPECT_EQ(pages, (QList<int>{1, 1, 1}));

    // The preview of a chart, printed into a PDF file chosen as the printer.
    main->PrinterFile = home->path() + QStringLiteral("/vorschau.pdf");
    pages.clear();
    answerer.previewStep = helpThenCancel;
    Child<QPushButton>(editor, "btnDrucken")->click();
    EXPECT_EQ(pages, QList<int>{3});
    // Without any printer the chart's PDF file is asked for first.
    QPrinter probe;
    main->PrinterFile.clear();
    // Only when no printer can be set up: then the chart's PDF file dialog comes first and must
    // show page 3 as well; with a printer this part is skipped.
    if (!main->ConfigurePrinter(probe)) {
        pages.clear();
        inRealDialog([&] { Child<QPushButton>(editor, "btnDrucken")->click(); });
        EXPECT_EQ(pages, QList<int>{3});
    }
}

TEST_F(ShellTest, NumberTextsAndResources) {
    StartMain();
    // Only the digits 1 to 9 have a text; "0", "10", an empty string, a letter and a negative
    // number all give an empty result.
    for (const char *none : {"0", "10", "", "a", "-3"})
        EXPECT_TRUE(main->ZahlText(QString::fromLatin1(none)).isEmpty()) << none;
    const QString seven = main->ZahlText(QStringLiteral("7"));
    EXPECT_TRUE(seven.startsWith(QStringLiteral("DIE SIEBEN|")));
    const char *titles[] = {"EINS", "ZWEI", "DREI", "VIER", "FÜNF", "SECHS", "SIEBEN", "ACHT", "NEUN"};
    for (int n = 1; n <= 9; ++n) {
        const QString text = main->ZahlText(QString::number(n));
        // Each text has exactly one '|', between its heading and its body, and the heading names
        // the number in words.
        EXPECT_EQ(text.count(u'|'), 1) << n;
        EXPECT_TRUE(text.startsWith(QStringLiteral("DIE ") + QString::fromUtf8(titles[n - 1]) + u'|')) << n;
    }
    const Resource::TString three(QStringLiteral("Zahl3"));
    // The text's length in bytes equals the resource size, so it is taken over without conversion.
    EXPECT_EQ(static_cast<qsizetype>(three.Text().Length()), three.Size());
    EXPECT_TRUE(three.Text().View().find("\xDC") != std::string_view::npos ||
                three.Text().View().find("\xFC") != std::string_view::npos); // 1252 umlauts
    // A missing resource raises EKalvora with this exact message; reaching FAIL means no error
    // came.
    try {
        Resource::TBinary missing(QStringLiteral("Gibtsnicht"));
        FAIL() << "no error raised";
    } catch (const EKalvora &e) {
        EXPECT_EQ(e.Message(), QStringLiteral(":Resource 'Gibtsnicht', Typ='BINARY' not found!!"));
    }
}

TEST_F(ShellTest, VersionBlock) {
    TVersionsInfo info;
    EXPECT_EQ(info.ProductName(), QStringLiteral("Kalvora"));
    EXPECT_EQ(info.ProductVersion(), QStringLiteral(KALVORA_VERSION));
    EXPECT_FALSE(info.LegalCopyright().isEmpty());
    EXPECT_EQ(info.Language(), 0x0407);
    EXPECT_EQ(info.CodePage(), 0x04E4);
    EXPECT_TRUE(info.Value(QStringLiteral("Gibtsnicht")).isEmpty());
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write("kein Versionsblock");
    plain.close();
    // Loading a file without a version block clears the values read before, and so does a path
    // that does not exist.
    info.Load(plain.fileName());
    EXPECT_TRUE(info.ProductName().isEmpty());
    info.Load(QStringLiteral("/gibt/es/nicht"));
    EXPECT_TRUE(info.ProductVersion().isEmpty());
}

TEST_F(ShellTest, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
    StartMain();
    answerer.messages.clear();
    QObject thrower;
    // thrower is the connection's context, so the connection ends with this test.
    QObject::connect(Child<QAction>(main, "actDruckerwaehlen"), &QAction::triggered, &thrower,
                     [] { throw EKalvora(QStringLiteral("Die Datei X kann nicht geschrieben werden")); });
    // The trigger is posted so that the throw happens from the event loop, where the program
    // catches it; the message gets a final full stop, carries the error icon, and the window stays
    // open.
    QTimer::singleShot(0, Child<QAction>(main, "actDruckerwaehlen"), &QAction::trigger);
    QTest::qWait(20);
    ASSERT_FALSE(answerer.messages.empty());
    EXPECT_EQ(answerer.messages.back().text, QStringLiteral("Die Datei X kann nicht geschrieben werden."));
    EXPECT_EQ(answerer.messages.back().icon, Dialogs::Icon::Error);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(ShellTest, ASecondInstanceOnTheSameFolderOnlyAsksTheFirstToShowItself) {
    const QString folder = DataFolder();
    TSingleInstance first(folder);
    // While the first instance holds the folder, a second one cannot acquire it and instead asks
    // the first to show itself, which arrives as showRequested within two seconds.
    ASSERT_TRUE(first.Acquire());
    QSignalSpy shown(&first, &TSingleInstance::showRequested);
    {
        TSingleInstance second(folder);
        EXPECT_FALSE(second.Acquire());
        EXPECT_TRUE(second.AskRunningToShow());
        EXPECT_TRUE(shown.wait(2000));
    }
    // Another folder is another program.
    TSingleInstance elsewhere(home->path() + QStringLiteral("/Anderswo/"));
    EXPECT_TRUE(elsewhere.Acquire());
    // Nothing but the lock is written into the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".kalvora.lock"});
}

TEST_F(ShellTest, ABackupGivenAtTheStartIsOfferedForRestoring) {
    QString backup;
    // A lone backup argument gives no exit code and is handed back as an absolute path ending in
    // the given name.
    EXPECT_EQ(CommandLine::Run({QStringLiteral("kalvora"), QStringLiteral("KVBACKUP_20261212_101500.kvbk")}, &backup),
              std::nullopt);
    EXPECT_TRUE(backup.endsWith(QStringLiteral("/KVBACKUP_20261212_101500.kvbk")));
    EXPECT_TRUE(QFileInfo(backup).isAbsolute());
    // A second start passes its backup on to the running program.
    const QString folder = DataFolder();
    TSingleInstance first(folder);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy restore(&first, &TSingleInstance::restoreRequested);
    TSingleInstance second(folder);
    // The backup path travels to the running instance and arrives unchanged with restoreRequested.
    EXPECT_TRUE(second.AskRunningToShow(backup));
    ASSERT_TRUE(restore.wait(2000));
    EXPECT_EQ(restore.first().at(0).toString(), backup);
}

// ---- One program per data folder, and a data folder that cannot be used ----

namespace {

constexpr int kStartMs = 60000; // a bound for a hung program, not a measurement

// The folder must end with a separator, as DataFolder() does.
QString LockFile(const QString &folder) {
    return folder + QStringLiteral(".kalvora.lock");
}

// Waits, with the event loop running, until done() holds or a minute has passed.
bool WaitUntil(const std::function<bool()> &done) {
    // Polls every 20 ms while events are processed, so signals and process output can arrive
    // during the wait.
    const QDeadlineTimer deadline(kStartMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The program as the user starts it, on the data folder below dataHome. With the probe it
// prints "ready" and ends as soon as its window's event loop runs, i.e. once it works on the folder.
std::unique_ptr<QProcess> StartProgram(const QString &dataHome, const QStringList &arguments = {}, bool probe = true) {
    // The child gets its data folder and home below dataHome and the offscreen platform, so it
    // needs no display. The probe flag is set or removed explicitly, so a value inherited from the
    // test's own environment cannot change the child's behaviour. The process is only started
    // here; the caller waits for it.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (probe)
        env.insert(QStringLiteral("KALVORA_READY_PROBE"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("KALVORA_READY_PROBE"));
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(KALVORA_BIN), arguments);
    return process;
}

// Ended on its own (not killed), with this exit code.
::testing::AssertionResult EndsWith(QProcess &process, int exitCode) {
    // (It may have ended already while the event loop ran.)
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kStartMs)) {
        process.kill();
        process.waitForFinished();
        return ::testing::AssertionFailure() << "still running after a minute";
    }
    // NormalExit rules out a crash; the failure text carries the child's error output.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != exitCode)
        return ::testing::AssertionFailure()
               << "ended with " << process.exitCode() << ", status " << process.exitStatus() << ": "
               << process.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// The lines of a lock file as this process writes it: process number, program name, machine name
// and the ids after them.
QList<QByteArray> OwnLockLines(const QString &scratch) {
    // Taking a QLockFile on a scratch path makes this process write a lock in the real format; the
    // lines are read before unlock, which removes the file again. Returns an empty list if the
    // lock cannot be taken.
    QLockFile own(scratch);
    if (!own.tryLock(0))
        return {};
    QFile file(scratch);
    file.open(QIODevice::ReadOnly);
    QList<QByteArray> lines = file.readAll().split('\n');
    own.unlock();
    return lines;
}

// One way of leaving a lock behind whose owner no longer works on the folder; like names the case
// in test output.
struct TStaleLock {
    const char *like;
    // Leaves a lock in the data folder whose owner no longer runs.
    std::function<void(const QString &home, const QString &folder)> leave;
};

// Creates the folder if needed and writes the lines joined with newlines as the folder's lock
// file.
void WriteLock(const QString &folder, const QList<QByteArray> &lines) {
    QDir().mkpath(folder);
    QFile file(LockFile(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n'));
}

const TStaleLock kStaleLocks[] = {
    {"its process number now belongs to another program",
     [](const QString &home, const QString &folder) {
         // The lines of this running test process: the process number is alive but belongs to the
         // test, not to a program working on the folder.
         WriteLock(folder, OwnLockLines(home + QStringLiteral("/probe.lock")));
     }},
    {"it was the process number 1 of a container",
     [](const QString &home, const QString &folder) {
         QList<QByteArray> lines = OwnLockLines(home + QStringLiteral("/probe.lock"));
         ASSERT_GE(lines.size(), 3);
         // The first line becomes 1 and the second the name of whatever /proc/1/exe points to, or
         // "kalvora" when that cannot be read.
         const QString init = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/1/exe"))).fileName();
         lines[0] = "1";
         lines[1] = init.isEmpty() ? QByteArray("kalvora") : init.toUtf8();
         WriteLock(folder, lines);
     }},
    {"it was written under another machine name (a new container)",
     [](const QString &home, const QString &folder) {
         QList<QByteArray> lines = OwnLockLines(home + QStringLiteral("/probe.lock"));
         ASSERT_GE(lines.size(), 3);
         // Only the third line, the machine name, is changed.
         lines[2] = "ein-anderer-rechner";
         WriteLock(folder, lines);
     }},
    {"it is read-only for this user (another user's program, started with sudo)",
     [](const QString &home, const QString &folder) {
         WriteLock(folder, OwnLockLines(home + QStringLiteral("/probe.lock")));
         // The lock file is made read-only for everyone, so the next start cannot simply rewrite
         // it.
         QFile::setPermissions(LockFile(folder), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
     }},
    {"its program was killed",
     [](const QString &home, const QString &folder) {
         // A real program without the probe keeps running; WB.KVWB appearing shows it works on the
         // folder, and killing it leaves its lock file behind.
         const std::unique_ptr<QProcess> first = StartProgram(home, {}, false);
         ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("WB.KVWB")); }));
         ASSERT_TRUE(QFileInfo::exists(LockFile(folder)));
         first->kill();
         first->waitForFinished();
     }},
};

// Lets GoogleTest print each case by its description instead of by its bytes.
void PrintTo(const TStaleLock &c, std::ostream *os) {
    *os << c.like;
}

class StaleLockTest : public GuiTest, public ::testing::WithParamInterface<TStaleLock> {};

} // namespace

// A command line that cannot be carried out ends with its message and 1 before any window is
// made: where there is no screen as well as where there is one.
TEST_F(ShellTest, AWrongCommandLineEndsWithItsMessageWithOrWithoutAScreen) {
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("--numeroskop"), QStringLiteral("Max Mustermann")},
         QStringLiteral("--numeroskop gilt nur zusammen mit --pdf.")},
        {{QStringLiteral("a.kvbk"), QStringLiteral("b.kvbk")},
         QStringLiteral("Es kann nur eine Datensicherung zurückgespielt werden.")},
        {{QStringLiteral("--gibtsnicht")}, QStringLiteral("Unbekannte Option: gibtsnicht")},
        {{QStringLiteral("--pdf")}, QStringLiteral("Nach --pdf fehlt ein Wert.")},
    };
    for (const bool screen : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(QString(c.arguments.join(u' ') +
                                 (screen ? QStringLiteral(" (screen)") : QStringLiteral(" (no screen)")))
                             .toStdString());
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
            env.insert(QStringLiteral("HOME"), home->path());
            // DISPLAY and WAYLAND_DISPLAY are removed in both rounds; the "screen" round then
            // provides the offscreen platform, while the other has no screen at all.
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            if (screen)
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            else
                env.remove(QStringLiteral("QT_QPA_PLATFORM"));
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(KALVORA_BIN), c.arguments);
            // Each case ends with exit code 1 and its message on the error output.
            EXPECT_TRUE(EndsWith(process, 1));
            EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(c.message));
        }
    // Nothing was started on the data folder.
    EXPECT_FALSE(QFileInfo::exists(LockFile(DataFolder())));
}

TEST_P(StaleLockTest, IsTakenOverByTheNextStart) {
    const QString folder = DataFolder();
    // The case leaves its stale lock, and the check makes sure there really is one before the
    // program starts.
    GetParam().leave(home->path(), folder);
    ASSERT_TRUE(QFileInfo::exists(LockFile(folder)));

    const std::unique_ptr<QProcess> next = StartProgram(home->path());
    // With the probe the program prints "ready" and ends with 0 only once it works on the folder,
    // so both checks together show that the stale lock was taken over.
    EXPECT_TRUE(EndsWith(*next, 0)) << GetParam().like;
    EXPECT_TRUE(next->readAllStandardOutput().startsWith("ready")) << GetParam().like;
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("WB.KVWB")));
    // And it stays taken over: this program works on the folder from now on.
    TSingleInstance again(folder);
    // After that program has ended, the folder can be acquired again, so the taken-over lock did
    // not block it.
    EXPECT_TRUE(again.Acquire()) << GetParam().like;
}

INSTANTIATE_TEST_SUITE_P(ShellTest, StaleLockTest, ::testing::ValuesIn(kStaleLocks));

TEST_F(ShellTest, ASecondProgramHandsItsRequestToTheRunningOneAndEnds) {
    const QString folder = DataFolder();
    TSingleInstance first(folder);
    ASSERT_TRUE(first.Acquire());
    QSignalSpy shown(&first, &TSingleInstance::showRequested);
    QSignalSpy restore(&first, &TSingleInstance::restoreRequested);

    // A plain second start makes the running instance show itself once and ends with 0 without
    // printing "ready", so it never opened a window.
    const std::unique_ptr<QProcess> plain = StartProgram(home->path());
    EXPECT_TRUE(WaitUntil([&] { return shown.size() == 1; }));
    EXPECT_TRUE(EndsWith(*plain, 0));
    EXPECT_FALSE(plain->readAllStandardOutput().contains("ready")); // it never opened a window

    const QString backup = home->path() + QStringLiteral("/KVBACKUP_20261212_101500.kvbk");
    const std::unique_ptr<QProcess> withBackup = StartProgram(home->path(), {backup});
    // A start with a backup hands the path over as restoreRequested; it also asks for showing,
    // which makes two showRequested signals in all.
    EXPECT_TRUE(WaitUntil([&] { return restore.size() == 1; }));
    EXPECT_TRUE(EndsWith(*withBackup, 0));
    ASSERT_EQ(restore.size(), 1);
    EXPECT_EQ(restore.first().at(0).toString(), backup);
    EXPECT_EQ(shown.size(), 2);
}

TEST_F(ShellTest, ARunningOwnerThatDoesNotAnswerKeepsItsLock) {
    // Between taking the lock and listening a starting program cannot answer yet.
    const QString folder = DataFolder();
    QDir().mkpath(folder);
    // A lock taken with no instance listening behind it, like a program between taking its lock
    // and starting to listen.
    QLockFile starting(LockFile(folder));
    ASSERT_TRUE(starting.tryLock(0));
    const QByteArray owner = ReadFile(LockFile(folder));

    TSingleInstance second(folder);
    // ClaimDataFolder gives 0, so the start ends quietly after one message saying the program
    // already runs, and the lock file keeps its content byte for byte.
    EXPECT_EQ(Startup::ClaimDataFolder(second, {}), std::optional<int>(0));
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].text,
              QStringLiteral("Kalvora läuft bereits. Bitte arbeiten Sie im geöffneten Fenster weiter."));
    EXPECT_EQ(ReadFile(LockFile(folder)), owner);
}

namespace {

// One way of making the data folder unusable, with the path the error message must name and the
// words it must contain.
struct TUnusableFolder {
    const char *like;
    // Prepares home and returns what XDG_DATA_HOME names.
    std::function<QString(const QString &home)> prepare;
    // Blocked by file permissions only, which do not hold for root.
    bool permissionsOnly;
    // The path the message names and what it says about it.
    std::function<QString(const QString &home)> named;
    const char *says;
};

// Creates a small plain file wherever a folder would be expected.
void WriteFile(const QString &path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("keine Daten");
}

const TUnusableFolder kUnusableFolders[] = {
    {"XDG_DATA_HOME names a file",
     [](const QString &home) -> QString {
         WriteFile(home + QStringLiteral("/datei"));
         return home + QStringLiteral("/datei");
     },
     false, [](const QString &home) -> QString { return home + QStringLiteral("/datei"); },
     "ist eine Datei und kein Ordner"},
    {"XDG_DATA_HOME lies below a file",
     [](const QString &home) -> QString {
         WriteFile(home + QStringLiteral("/datei"));
         return home + QStringLiteral("/datei/daten");
     },
     false, [](const QString &home) -> QString { return home + QStringLiteral("/datei"); },
     "ist eine Datei und kein Ordner"},
    {"a file has the data folder's name",
     [](const QString &home) -> QString {
         WriteFile(home + QStringLiteral("/Kalvora"));
         return home;
     },
     false, [](const QString &home) -> QString { return home + QStringLiteral("/Kalvora"); },
     "ist eine Datei und kein Ordner"},
    {"the data folder is read-only",
     [](const QString &home) -> QString {
         QDir().mkpath(home + QStringLiteral("/Kalvora"));
         QFile::setPermissions(home + QStringLiteral("/Kalvora"), QFile::ReadOwner | QFile::ExeOwner);
         return home;
     },
     true, [](const QString &home) -> QString { return home + QStringLiteral("/Kalvora"); }, "fehlt das Schreibrecht"},
    {"the data folder cannot be created",
     [](const QString &home) -> QString {
         QDir().mkpath(home + QStringLiteral("/nur-lesen"));
         QFile::setPermissions(home + QStringLiteral("/nur-lesen"), QFile::ReadOwner | QFile::ExeOwner);
         return home + QStringLiteral("/nur-lesen");
     },
     true, [](const QString &home) -> QString { return home + QStringLiteral("/nur-lesen"); },
     "fehlt das Schreibrecht"},
};

void PrintTo(const TUnusableFolder &c, std::ostream *os) {
    *os << c.like;
}

class UnusableFolderTest : public GuiTest, public ::testing::WithParamInterface<TUnusableFolder> {
protected:
    // Restoring write permission on both folders a case may lock down lets the temporary home be
    // removed.
    void TearDown() override {
        // Writable again, so that the temporary folder can go.
        for (const char *name : {"/Kalvora", "/nur-lesen"})
            QFile::setPermissions(home->path() + QString::fromLatin1(name),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GuiTest::TearDown();
    }
};

} // namespace

TEST_P(UnusableFolderTest, IsNamedWithItsReasonAndTheProgramEnds) {
    const TUnusableFolder &c = GetParam();
    const QString dataHome = c.prepare(home->path());
    // The variable is set before Folders::DataFolder() reads it, so the folder is resolved below
    // the prepared home.
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    const QString folder = Folders::DataFolder();
    if (c.permissionsOnly) {
        const QFileInfo blocked(c.named(home->path()));
        // Root can write despite the permissions, so a permission-only case would prove nothing
        // there and is skipped.
        if (blocked.isWritable())
            GTEST_SKIP() << "file permissions do not hold for this user (root): " << c.like;
    }

    TSingleInstance instance(folder);
    // ClaimDataFolder gives 1 and shows exactly one error: it names the blocked path, gives the
    // reason, does not say the program already runs, and leaves no lock behind.
    EXPECT_EQ(Startup::ClaimDataFolder(instance, {}), std::optional<int>(1)) << c.like;
    ASSERT_EQ(answerer.messages.size(), 1u) << c.like;
    const Dialogs::MessageRequest &message = answerer.messages[0];
    EXPECT_FALSE(message.text.contains(QStringLiteral("läuft bereits"))) << c.like;
    EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(c.named(home->path()))))
        << c.like << ": " << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QString::fromUtf8(c.says))) << c.like << ": " << message.text.toStdString();
    EXPECT_EQ(message.caption, QStringLiteral("Kalvora"));
    EXPECT_EQ(message.icon, Dialogs::Icon::Error);
    EXPECT_FALSE(QFileInfo::exists(LockFile(folder)));
}

INSTANTIATE_TEST_SUITE_P(ShellTest, UnusableFolderTest, ::testing::ValuesIn(kUnusableFolders));
// A fresh installation opened with a backup: the first start's message is answered before the
// restore question opens, so that the Return meant for the message never answers the question.
TEST_F(ShellTest, ABackupOpenedOnAFreshInstallationIsAskedForAfterTheFirstStartMessage) {
    // The archive holds only a dictionary of 81 '#'; a restored dictionary equal to those bytes
    // shows the restore went through.
    const QString archive = WriteBackup(home->path(), {{"WB.KVWB", std::string(81, '#')}});
    // Each message box runs the event loop while it is open, as a real one does.
    answerer.whileShown = [] { QApplication::processEvents(); };
    // Answers go out in order: Ok to the first-start message, Yes to the restore question.
    answerer.messageAnswers = {Dialogs::Ok, Dialogs::Yes}; // the Return meant for the message
    main = std::make_unique<TMain>();
    main->show();
    main->FormCreate();
    // The restore is requested right after FormCreate, while the stores are still being read and
    // the first-start message is still to come.
    main->RequestRestore(archive);
    RunModalLoopUntil([&] { return answerer.messages.size() >= 3; });
    ASSERT_EQ(answerer.messages.size(), 3u) << answerer.Texts().join(u'|').toStdString();
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Wörterbuch nicht gefunden, es wurde deshalb neu angelegt."));
    EXPECT_EQ(answerer.messages[1].caption, QStringLiteral("Daten zurückspielen"));
    EXPECT_EQ(answerer.messages[2].caption, QStringLiteral("Kalvora Daten wurden gelesen"));
    // nested false means no message box was opened while another was open.
    EXPECT_FALSE(answerer.nested) << answerer.Texts().join(u'|').toStdString();
    EXPECT_EQ(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")), QByteArray(81, '#'));
}

// "kalvora SICHERUNG.kvbk" started beside the running program: the running one asks, and the
// second program ends and disconnects while the question is still open. Nothing of the open,
// unsaved chart is lost, and the same backup asked for again meanwhile is not asked twice.
TEST_F(ShellTest, ARestoreAskedForByASecondProgramOutlivesItsConnection) {
    StartMain();
    Child<QAction>(main, "actNumeroskoperstellen")->trigger();
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    // The typed name is not saved, so a restore that reopened or closed windows would lose it.
    TypeHere(Child<QLineEdit>(editor, "edtVornamen"), QStringLiteral("Jörg"));
    answerer.messages.clear(); // the first start's message
    const QString archive = WriteBackup(home->path(), {{"WB.KVWB", std::string(81, '#')}});

    TSingleInstance instance(DataFolder());
    ASSERT_TRUE(instance.Acquire());
    // With ListenTo the requests of the started programs reach this main window.
    main->ListenTo(instance);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home->path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<std::unique_ptr<QProcess>> started;
    const auto startSecond = [&] {
        started.push_back(std::make_unique<QProcess>());
        started.back()->setProcessEnvironment(env);
        started.back()->start(QStringLiteral(KALVORA_BIN), {archive});
    };
    // Finished only when every started program has ended and no local connection is left under the
    // instance.
    const auto allGone = [&] {
        for (const auto &process : started)
            if (process->state() != QProcess::NotRunning)
                return false;
        return instance.findChildren<QLocalSocket *>().isEmpty();
    };
    bool again = false;
    // Runs while the restore question is open: it waits until the asking program and its
    // connection are gone, and the first time it also starts a second program with the same
    // archive and waits for that one too.
    answerer.whileShown = [&] {
        // The question stays open until the program that asked has ended and its connection
        // is gone; meanwhile the same backup is double-clicked once more.
        RunModalLoopUntil(allGone);
        if (!again) {
            again = true;
            startSecond();
            RunModalLoopUntil(allGone);
        }
    };
    answerer.messageAnswers = {Dialogs::No};
    startSecond();
    // Two messages in all: the question, answered No, and the notice that restoring was cancelled;
    // the second request for the same backup made no second question.
    RunModalLoopUntil([&] { return answerer.messages.size() >= 2; });
    answerer.whileShown = nullptr;
    Flush();
    ASSERT_EQ(answerer.messages.size(), 2u) << answerer.Texts().join(u'|').toStdString();
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Daten zurückspielen"));
    EXPECT_EQ(answerer.messages[1].text, QStringLiteral("Das Zurückspielen der Daten wurde abgebrochen!"));
    EXPECT_FALSE(answerer.nested);
    for (const auto &process : started)
        EXPECT_EQ(process->exitCode(), 0);
    // The chart editor is still open and still holds the typed name.
    ASSERT_EQ(main->DocumentWindows().size(), 1);
    EXPECT_EQ(Child<QLineEdit>(editor, "edtVornamen")->text(), QStringLiteral("Jörg"));
}

// Restores asked for from outside wait for each other: one question at a time, in order, and a
// backup asked for while it is already waiting is asked about once.
TEST_F(ShellTest, RestoreRequestsAreAskedOneAfterAnother) {
    StartMain();
    answerer.messages.clear();
    QDir().mkpath(home->path() + QStringLiteral("/a"));
    QDir().mkpath(home->path() + QStringLiteral("/b"));
    const QString a = WriteBackup(home->path() + QStringLiteral("/a"), {{"WB.KVWB", std::string(81, '#')}});
    const QString b = WriteBackup(home->path() + QStringLiteral("/b"), {{"WB.KVWB", std::string(81, '#')}});
    answerer.whileShown = [] { QApplication::processEvents(); };
    // Questions and replies alternate: No to each question, Ok to the message after it.
    answerer.messageAnswers = {Dialogs::No, Dialogs::Ok, Dialogs::No, Dialogs::Ok};
    main->RequestRestore(a);
    main->RequestRestore(b);
    // The second request for a comes while a is already waiting, so it adds no question: three
    // requests, two questions, four messages.
    main->RequestRestore(a);
    RunModalLoopUntil([&] { return answerer.messages.size() >= 4; });
    Flush();
    ASSERT_EQ(answerer.messages.size(), 4u) << answerer.Texts().join(u'|').toStdString();
    EXPECT_FALSE(answerer.nested);
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Daten zurückspielen"));
    EXPECT_EQ(answerer.messages[2].caption, QStringLiteral("Daten zurückspielen"));
    EXPECT_EQ(answerer.messages[3].caption, QStringLiteral("Daten zurückspielen abgebrochen"));
}
