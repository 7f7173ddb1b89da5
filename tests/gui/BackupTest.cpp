// Backing up all data and restoring it through the menu commands.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTest>
#include <QTreeView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <filesystem>

#include "app/MainWindow.h"
#include "charts/FrmNumeroskop.h"
#include "platform/Dialogs.h"
#include "dictionary/Woerterbuch.h"
#include "util/Compress.h"
#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace {

// The answerer queues the answers to file and message dialogs and records each request; every
// helper clears the recorded messages first, so a test counts only those of its own command.
class BackupTest : public GuiTest {
protected:
    // Backs up into a folder of this test; returns the archive's path.
    QString BackUp() {
        const QString folder = home->path() + QStringLiteral("/Sicherungen");
        QDir().mkpath(folder);
        answerer.fileAnswers.push_back({folder});
        answerer.messages.clear();
        Child<QAction>(main, "actDatenSichern")->trigger();
        // Each test uses a fresh home folder and backs up once, so exactly one archive is
        // expected.
        const QStringList archives = QDir(folder).entryList({QStringLiteral("KVBACKUP_*.kvbk")});
        EXPECT_EQ(archives.size(), 1);
        // An empty path on failure lets callers stop with ASSERT_FALSE before using it.
        return archives.isEmpty() ? QString() : folder + u'/' + archives.first();
    }
    // The archive answers the file dialog and answer the confirmation question of the restore.
    void Restore(const QString &archive, int answer) {
        answerer.fileAnswers.push_back({archive});
        answerer.messageAnswers.push_back(answer);
        answerer.messages.clear();
        Child<QAction>(main, "actDatenRestore")->trigger();
    }
    // DataFolder() is joined to the name without a separator, so it has to end with one.
    QByteArray Data(const char *file) const { return ReadFile(DataFolder() + QString::fromLatin1(file)); }
    // Stores a chart and saves the list, so the chart file on disk holds it; a second call with
    // another first name adds a second chart.
    void StoreChart(const char *first) {
        TNumeroskop chart;
        chart.Vorname = FString(first);
        chart.Nachname = FString("Mustermann");
        chart.Geburtsdatum = FString("29.02.1960");
        chart.Geburtsort = FString("Hamburg");
        chart.Wohnort = FString("Bonn");
        main->NumeroskopStore().Store(chart);
        main->NumeroskopStore().Save();
    }
};

} // namespace

TEST_F(BackupTest, ABackupRestoresTheThreeStoresByteForByte) {
    StartMain();
    StoreChart("Max");
    main->PyramidenStore().Add(FString("Anna"));
    main->PyramidenStore().Save();
    // Bytes of the three store files as they stand at the moment of the backup.
    const QByteArray words = Data("WB.KVWB"), charts = Data("Numeroskope.kvsk"), pyramids = Data("MFP.KVMFP");

    const QString archive = BackUp();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(
        QFileInfo(archive).fileName().contains(QRegularExpression(QStringLiteral("^KVBACKUP_\\d{8}_\\d{6}\\.kvbk$"))));
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Kalvora Daten wurden gesichert"));
    EXPECT_EQ(answerer.messages[0].text, QStringLiteral("Die Daten wurden in\n") + QDir::toNativeSeparators(archive) +
                                             QStringLiteral("\ngespeichert"));
    EXPECT_EQ(answerer.fileRequests.back().caption, QStringLiteral("Bitte das Zielverzeichnis angeben"));

    // Changes after the backup, and a chart window with unsaved changes, then the restore.
    StoreChart("Erika");
    main->WoerterbuchStore().Add(FString("Zyxwu"));
    main->WoerterbuchStore().Save();
    main->PyramidenStore().Remove(FString("Anna"));
    main->PyramidenStore().Save();
    // A chart window with an unsaved edit shows that the restore asks about it and then closes it.
    main->OpenNumeroskop(main->NumeroskopStore().Item(0));
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    Child<QLineEdit>(editor, "edtRufname")->setText(QStringLiteral("Maxi"));

    answerer.fileAnswers.push_back({archive});
    answerer.messageAnswers = {Dialogs::Yes, Dialogs::No}; // restore; do not save the editor's changes
    answerer.messages.clear();
    Child<QAction>(main, "actDatenRestore")->trigger();
    Flush();
    // Three messages: the confirmation, the question about the editor's changes and the report of
    // the finished restore.
    ASSERT_EQ(answerer.messages.size(), 3u);
    EXPECT_EQ(answerer.messages[0].caption, QStringLiteral("Daten zurückspielen"));
    // The confirmation defaults to No.
    EXPECT_EQ(answerer.messages[0].defaultButton, Dialogs::No);
    EXPECT_EQ(answerer.messages[1].text,
              QStringLiteral("Möchten Sie die Änderungen am Numeroskop für Max Mustermann speichern?"));
    EXPECT_EQ(answerer.messages[2].caption, QStringLiteral("Kalvora Daten wurden gelesen"));
    EXPECT_TRUE(main->DocumentWindows().isEmpty());
    EXPECT_EQ(Data("WB.KVWB"), words);
    EXPECT_EQ(Data("Numeroskope.kvsk"), charts);
    EXPECT_EQ(Data("MFP.KVMFP"), pyramids);
    // The stores in memory hold the backed-up state.
    EXPECT_EQ(main->NumeroskopStore().Count(), 1);
    EXPECT_FALSE(main->WoerterbuchStore().Contains(FString("Zyxwu")));
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("Anna")));
}

TEST_F(BackupTest, NoChangesNothingAndAnArchiveWithoutPyramidsKeepsThem) {
    StartMain();
    StoreChart("Max");
    const QString archive = BackUp(); // dictionary and charts only
    // No pyramid file existed at the time of the backup, so the archive holds two entries.
    ASSERT_EQ(TCompress::ReadFile(archive.toStdString()).entries.size(), 2u);
    main->PyramidenStore().Add(FString("Anna"));
    main->PyramidenStore().Save();
    const QByteArray pyramids = Data("MFP.KVMFP");
    StoreChart("Erika");
    const QByteArray charts = Data("Numeroskope.kvsk");

    // Answering No cancels the restore, says so and leaves the chart file as it was.
    Restore(archive, Dialogs::No);
    ASSERT_EQ(answerer.messages.size(), 2u);
    EXPECT_EQ(answerer.messages[1].text, QStringLiteral("Das Zurückspielen der Daten wurde abgebrochen!"));
    EXPECT_EQ(Data("Numeroskope.kvsk"), charts);

    Restore(archive, Dialogs::Yes);
    EXPECT_EQ(main->NumeroskopStore().Count(), 1);
    // The pyramid file is not in the archive, so the restore leaves it, and Anna, as they were.
    EXPECT_EQ(Data("MFP.KVMFP"), pyramids);
    EXPECT_TRUE(main->PyramidenStore().Contains(FString("Anna")));
}

TEST_F(BackupTest, ADamagedArchiveChangesNothingAndNoWindow) {
    StartMain();
    StoreChart("Max");
    const QString archive = BackUp();
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting off the last ten bytes damages the archive.
    file.resize(file.size() - 10);
    file.close();
    main->OpenNumeroskop(main->NumeroskopStore().Item(0));
    const QByteArray charts = Data("Numeroskope.kvsk"), words = Data("WB.KVWB");

    Restore(archive, Dialogs::Yes);
    ASSERT_EQ(answerer.messages.size(), 2u);
    EXPECT_EQ(answerer.messages[1].icon, Dialogs::Icon::Error);
    EXPECT_TRUE(answerer.messages[1].text.contains(QDir::toNativeSeparators(archive)));
    EXPECT_TRUE(answerer.messages[1].text.contains(QStringLiteral("Ihre Daten sind unverändert.")));
    // The chart window is still open, so the archive is checked before any window is closed.
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    EXPECT_EQ(Data("Numeroskope.kvsk"), charts);
    EXPECT_EQ(Data("WB.KVWB"), words);
}

TEST_F(BackupTest, NothingToBackUpIsSaidAndAnUnwritableFolderFails) {
    StartMain();
    // With the dictionary file removed and nothing else saved in this test, there is nothing to
    // back up and no archive is written.
    QFile::remove(DataFolder() + QStringLiteral("WB.KVWB"));
    answerer.fileAnswers.push_back({home->path()});
    Child<QAction>(main, "actDatenSichern")->trigger();
    EXPECT_EQ(answerer.messages.back().text, QStringLiteral("Es gibt noch keine Daten, die gesichert werden könnten."));
    EXPECT_TRUE(QDir(home->path()).entryList({QStringLiteral("*.kvbk")}).isEmpty());

    // Saving writes the dictionary file again, so the second attempt fails only on the folder that
    // does not exist.
    main->WoerterbuchStore().Save();
    answerer.fileAnswers.push_back({home->path() + QStringLiteral("/gibt/es/nicht")});
    Child<QAction>(main, "actDatenSichern")->trigger();
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Kalvora Daten wurden nicht gesichert"));
    EXPECT_EQ(answerer.messages.back().icon, Dialogs::Icon::Error);
}

// A restore replaces every file of the archive or none; the message says what was kept.
TEST_F(BackupTest, ARestoreThatCannotReplaceEveryFileReplacesNone) {
    StartMain();
    StoreChart("Max");
    main->PyramidenStore().Add(FString("Anna"));
    main->PyramidenStore().Save();
    // Chart, dictionary and pyramid files exist, so the archive has three entries.
    const QString archive = BackUp(); // three entries
    StoreChart("Erika");
    main->WoerterbuchStore().Add(FString("Zyxwu"));
    main->WoerterbuchStore().Save();
    main->PyramidenStore().Remove(FString("Anna"));
    main->PyramidenStore().Save();
    // Snapshot after the changes: a failed restore must leave these bytes, not those of the
    // backup.
    const QByteArray words = Data("WB.KVWB"), charts = Data("Numeroskope.kvsk"), pyramids = Data("MFP.KVMFP");

    namespace fs = std::filesystem;
    const fs::path folder = DataFolder().toStdString();
    const fs::path chartFile = folder / "Numeroskope.kvsk", pyramidFile = folder / "MFP.KVMFP";
    // Two levels above the data folder, so a file moved aside never shows in the folder listing
    // checked below.
    const fs::path aside = folder.parent_path().parent_path() / "aside";
    const struct {
        const char *what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"a read-only chart file", [&] { fs::permissions(chartFile, fs::perms::owner_read | fs::perms::group_read); },
         [&] { fs::permissions(chartFile, fs::perms::owner_read | fs::perms::owner_write); }},
        {"a read-only data folder", [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(folder, fs::perms::owner_all); }},
        {"a folder in place of the pyramid file",
         [&] {
             fs::rename(pyramidFile, aside);
             fs::create_directory(pyramidFile);
         },
         [&] {
             fs::remove(pyramidFile);
             fs::rename(aside, pyramidFile);
         }},
        {"a chart file linked into a folder that does not exist",
         [&] {
             fs::rename(chartFile, aside);
             fs::create_symlink(folder / "fehlt" / "Numeroskope.kvsk", chartFile);
         },
         [&] {
             fs::remove(chartFile);
             fs::rename(aside, chartFile);
         }},
        {"the second rename fails", [] { TFileTransaction::FailRenameForTesting(2); },
         [] { TFileTransaction::FailRenameForTesting(0); }},
    };
    for (const auto &c : cases) {
        c.spoil();
        Restore(archive, Dialogs::Yes);
        // Mending comes before the checks, so the files can be read and listed again and the next
        // case starts from an intact folder even if a check fails.
        c.mend();
        ASSERT_EQ(answerer.messages.size(), 2u) << c.what << ": " << answerer.Texts().join(u'|').toStdString();
        const Dialogs::MessageRequest &said = answerer.messages[1];
        EXPECT_EQ(said.icon, Dialogs::Icon::Error) << c.what;
        EXPECT_EQ(said.caption, QStringLiteral("Daten zurückspielen fehlgeschlagen")) << c.what;
        EXPECT_TRUE(said.text.contains(QStringLiteral("Ihre Daten sind unverändert:\n'WB.KVWB' (Wörterbuch)\n"
                                                      "'Numeroskope.kvsk' (Numeroskope)\n"
                                                      "'MFP.KVMFP' (Mischfeld-Pyramiden)")))
            << c.what << ": " << said.text.toStdString();
        EXPECT_EQ(Data("WB.KVWB"), words) << c.what;
        EXPECT_EQ(Data("Numeroskope.kvsk"), charts) << c.what;
        EXPECT_EQ(Data("MFP.KVMFP"), pyramids) << c.what;
        // Only the three store files remain: no new copy, old copy or journal of the failed
        // restore is left beside them.
        EXPECT_EQ(QDir(DataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"MFP.KVMFP", "Numeroskope.kvsk", "WB.KVWB"}))
            << c.what; // no new or old file left beside them
        EXPECT_TRUE(main->WoerterbuchStore().Contains(FString("Zyxwu"))) << c.what;
        // The stores in memory keep their state, since nothing was replaced.
        EXPECT_EQ(main->NumeroskopStore().Count(), 2) << c.what;
    }
}

namespace {

QString WriteArchive(const QString &path, const std::vector<std::pair<std::string, std::string>> &files) {
    // Opening with WriteOnly truncates, so the same path can be written again for each case; QFile
    // closes the file when out goes out of scope on return.
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    const std::string bytes = TCompress::PackBytes(files);
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

} // namespace

// An archive without data, or with a store its reader would load as damaged, is refused
// before anything is closed or replaced, and the refusal names the damaged stores.
TEST_F(BackupTest, AnEmptyArchiveOrOneWithADamagedStoreIsRefusedWithTheReason) {
    StartMain();
    StoreChart("Max");
    main->OpenNumeroskop(main->NumeroskopStore().Item(0));
    const QByteArray words = Data("WB.KVWB"), charts = Data("Numeroskope.kvsk");
    std::string fiveCharts = charts.toStdString();
    fiveCharts[0] = 5;                                                             // a count beyond the records
    const std::string halfWords = words.toStdString().substr(0, words.size() / 2); // sections missing
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        const char *said;
    } cases[] = {
        {"no entry", {}, "Die Sicherung enthält keine Daten."},
        {"a damaged chart file",
         {{"WB.KVWB", words.toStdString()}, {"Numeroskope.kvsk", fiveCharts}},
         "In der Sicherung ist beschädigt:\n'Numeroskope.kvsk' (Numeroskope)"},
        {"a damaged dictionary and pyramid file",
         {{"WB.KVWB", halfWords}, {"MFP.KVMFP", "#"}},
         "In der Sicherung ist beschädigt:\n'WB.KVWB' (Wörterbuch)\n'MFP.KVMFP' (Mischfeld-Pyramiden)"},
    };
    for (const auto &c : cases) {
        // The same archive path is rewritten for every case.
        const QString archive = WriteArchive(home->path() + QStringLiteral("/KVBACKUP_20170303_090507.kvbk"), c.files);
        Restore(archive, Dialogs::Yes);
        ASSERT_EQ(answerer.messages.size(), 2u) << c.what;
        EXPECT_EQ(answerer.messages[1].icon, Dialogs::Icon::Error) << c.what;
        EXPECT_TRUE(answerer.messages[1].text.contains(QString::fromUtf8(c.said)))
            << c.what << ": " << answerer.messages[1].text.toStdString();
        EXPECT_TRUE(answerer.messages[1].text.contains(QStringLiteral("Ihre Daten sind unverändert.")));
        // The chart window stays open, so the refusal comes before any window is closed.
        EXPECT_EQ(main->DocumentWindows().size(), 1) << c.what;
        EXPECT_EQ(Data("Numeroskope.kvsk"), charts) << c.what;
        EXPECT_EQ(Data("WB.KVWB"), words) << c.what;
    }
}

// The message names what was restored; a store file the archive left in place that is damaged
// is reported after the restore as at the start, the dictionary as well as the others.
TEST_F(BackupTest, TheRestoreNamesWhatItRestoredAndReportsEveryDamagedStore) {
    StartMain();
    StoreChart("Max");
    const QString archive = WriteArchive(home->path() + QStringLiteral("/KVBACKUP_20170303_090507.kvbk"),
                                         {{"Numeroskope.kvsk", Data("Numeroskope.kvsk").toStdString()}});
    // The application is shut down before the two files are overwritten, so the next start loads
    // them as damaged and no save of the running program can undo it.
    main.reset();
    for (const char *file : {"WB.KVWB", "MFP.KVMFP"}) {
        QFile out(DataFolder() + QString::fromLatin1(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Fremd#Text");
    }
    StartMain();
    Restore(archive, Dialogs::Yes);
    const QStringList said = answerer.Texts();
    // At least the two damage reports and the final message.
    ASSERT_GE(said.size(), 3) << said.join(u'|').toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("WB.KVWB ist beschädigt")).size() == 1) << said.join(u'|').toStdString();
    EXPECT_TRUE(said.filter(QStringLiteral("MFP.KVMFP ist beschädigt")).size() == 1) << said.join(u'|').toStdString();
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Kalvora Daten wurden gelesen"));
    // Only the chart file is named as restored, since the archive held nothing else.
    EXPECT_TRUE(answerer.messages.back().text.endsWith(
        QStringLiteral("\nzurückgelesen\n\nZurückgespielt wurde:\n'Numeroskope.kvsk' (Numeroskope)")))
        << answerer.messages.back().text.toStdString();
}

// A restore killed after its journal was written is finished at the next start, before the
// stores are loaded, and the user is told.
TEST_F(BackupTest, ARestoreKilledMidwayIsFinishedAtTheNextStart) {
    StartMain();
    StoreChart("Max");
    main.reset();
    namespace fs = std::filesystem;
    const fs::path folder = DataFolder().toStdString();
    TNumeroskopList charts;
    charts.FileName = folder / "Numeroskope.kvsk";
    // The chart file is read directly, without the application, to build the files of a restore by
    // hand.
    ASSERT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Ok);
    TNumeroskop erika = charts.Item(0);
    erika.Vorname = FString("Erika");
    // Erika is stored as a second chart, so a finished restore shows two.
    charts.Store(erika);
    TFileTransaction replace;
    replace.Add(folder / "Numeroskope.kvsk", charts.SaveToBytes());
    // 81 '#' signs, the bytes an empty TWoerterbuch saves, as the dictionary tests show.
    replace.Add(folder / "MFP.KVMFP",
                "#################################################################################");
    TFileTransaction::StopAfterStepForTesting(6); // new files and journal written, the first renamed
    replace.Commit();
    TFileTransaction::StopAfterStepForTesting(0);
    // The commit stopped midway and left its journal in the data folder.
    ASSERT_TRUE(fs::exists(folder / TFileTransaction::kJournalName));

    StartMain();
    // Finishing the restore at start gives the new chart file: both charts, no damage, and the
    // journal removed.
    EXPECT_EQ(main->NumeroskopStore().Count(), 2);
    EXPECT_FALSE(main->NumeroskopStore().HoldsDamagedFile());
    EXPECT_FALSE(fs::exists(folder / TFileTransaction::kJournalName));
    // The message about the finished restore can appear only after the start, so the test waits
    // for it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answerer.Texts().join(u'|').contains(QStringLiteral("beim Start abgeschlossen")); }));
}

// What a backup killed before its rename left in the user's folder is cleared by the next
// backup into that folder; nothing else there is touched.
TEST_F(BackupTest, ABackupClearsWhatAKilledBackupLeftInItsFolder) {
    StartMain();
    const QString folder = home->path() + QStringLiteral("/Sicherungen");
    QDir().mkpath(folder);
    // These three must survive: an older archive, a temporary file of another name and the
    // temporary file of an archive not named with digits.
    const QStringList kept = {"KVBACKUP_20170303_090507.kvbk", "Notizen.kvtmp-abcdefghij",
                              "KVBACKUP_Urlaub.kvbk.kvtmp-abcdefghij"};
    // Only the last name is left over from a killed backup of a dated archive, and the next backup
    // has to remove it.
    for (const QString &name : kept + QStringList{"KVBACKUP_20170303_090507.kvbk.kvtmp-abcdefghij"}) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt");
    }
    answerer.fileAnswers.push_back({folder});
    Child<QAction>(main, "actDatenSichern")->trigger();
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Kalvora Daten wurden gesichert"));
    QStringList now = QDir(folder).entryList(QDir::Files);
    // Drops the archive the backup just wrote, so only older files remain to compare.
    now.removeIf([](const QString &name) {
        return name.startsWith(QStringLiteral("KVBACKUP_20")) && name.endsWith(QStringLiteral(".kvbk")) &&
               name != QStringLiteral("KVBACKUP_20170303_090507.kvbk");
    });
    QStringList expected = kept;
    expected.sort();
    now.sort();
    EXPECT_EQ(now, expected);

    // A backup that fails on a full disk leaves nothing of its own behind.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    // Every write now comes up short, as on a full disk, until the fault is reset.
    FileIO::SetFaultForTesting(FileIO::TFault::ShortWrite);
    answerer.fileAnswers.push_back({folder});
    Child<QAction>(main, "actDatenSichern")->trigger();
    FileIO::SetFaultForTesting(FileIO::TFault::None);
    EXPECT_EQ(answerer.messages.back().caption, QStringLiteral("Kalvora Daten wurden nicht gesichert"));
    // The failed backup leaves the folder exactly as it found it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

// Both backup dialogs start where the last backup was written, also after a restart; the
// restore question names the archive it would restore.
TEST_F(BackupTest, TheDialogsStartWhereTheLastBackupWentAndTheQuestionNamesTheArchive) {
    StartMain();
    StoreChart("Max");
    answerer.messages.clear();
    // No file answer is queued, so the dialog counts as cancelled, but its request is still
    // recorded.
    Child<QAction>(main, "actDatenSichern")->trigger(); // cancelled
    ASSERT_EQ(answerer.fileRequests.size(), 1u);
    // Even the first dialog does not start in the process's current folder.
    EXPECT_NE(answerer.fileRequests[0].directory, QDir::currentPath());
    const QString archive = BackUp();
    const QString folder = QFileInfo(archive).absolutePath();

    Restore(archive, Dialogs::No);
    EXPECT_EQ(answerer.fileRequests.back().caption, QStringLiteral("Bitte wählen Sie das Kalvora Backup aus"));
    // The restore dialog opens in the folder the last backup was written to.
    EXPECT_EQ(QFileInfo(answerer.fileRequests.back().directory).absoluteFilePath(), folder);
    ASSERT_EQ(answerer.messages.size(), 2u);
    EXPECT_EQ(answerer.messages[0].text,
              QStringLiteral("Sicherung:\n") + QDir::toNativeSeparators(archive) +
                  QStringLiteral("\n\nDas Zurückspielen der Daten überschreibt \nalle Ihre aktuellen Daten.\n"
                                 "Alle offenen Fenster werden vorher geschlossen.\n\n"
                                 "Sollen die Daten wirklich wieder hergestellt werden?"));

    // After a restart both dialogs still start in that folder, so it is kept beyond the running
    // program.
    main.reset();
    StartMain();
    answerer.fileRequests.clear();
    Child<QAction>(main, "actDatenSichern")->trigger(); // cancelled
    Child<QAction>(main, "actDatenRestore")->trigger(); // cancelled
    ASSERT_EQ(answerer.fileRequests.size(), 2u);
    for (const Dialogs::FileRequest &request : answerer.fileRequests)
        EXPECT_EQ(QFileInfo(request.directory).absoluteFilePath(), folder) << request.caption.toStdString();
}

// The real file dialog, as the user sees it without a test answering: German dates as the
// program's locale writes them, and columns wide enough for their German texts.
TEST_F(BackupTest, TheFileDialogSpeaksGermanAndShowsItsColumnsWhole) {
    // The program's default locale must be German for the dialog's texts and dates.
    EXPECT_EQ(QLocale().language(), QLocale::German);
    const QString folder = home->path() + QStringLiteral("/Sicherungen");
    QDir().mkpath(folder + QStringLiteral("/Unterordner"));
    QFile file(folder + QStringLiteral("/KVBACKUP_20261212_101500.kvbk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The dialog is built and shown directly, with no answerer in between, as the user would see
    // it.
    const std::unique_ptr<QFileDialog> dialog =
        Dialogs::MakeFileDialog(nullptr, {Dialogs::FileKind::Open,
                                          QStringLiteral("Bitte wählen Sie das Kalvora Backup aus"),
                                          folder,
                                          QStringLiteral("Kalvora Backup (KVBACKUP*.kvbk)"),
                                          {}});
    dialog->show();
    // The detail view of Qt's own file dialog carries the object name "treeView".
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(details, nullptr);
    QAbstractItemModel *model = details->model();
    const auto row = [&](const QString &name) {
        const QModelIndex root = details->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString() == name)
                return r;
        return -1;
    };
    // The file system model fills in the background, so the test waits up to 30 s for both rows to
    // appear.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return row(QStringLiteral("KVBACKUP_20261212_101500.kvbk")) >= 0 && row(QStringLiteral("Unterordner")) >= 0;
        },
        30000));
    const QModelIndex root = details->rootIndex();
    // Column 3 shows the date of last change, in German short format.
    const QModelIndex archive = model->index(row(QStringLiteral("KVBACKUP_20261212_101500.kvbk")), 3, root);
    EXPECT_EQ(archive.data().toString(),
              QLocale(QLocale::German, QLocale::Germany)
                  .toString(QFileInfo(file.fileName()).lastModified(), QLocale::ShortFormat));
    // Column 1 shows the size of the empty archive as the German locale formats it, without the
    // English word "bytes".
    EXPECT_EQ(model->index(archive.row(), 1, root).data().toString(), QLocale().formattedDataSize(0));
    EXPECT_FALSE(model->index(archive.row(), 1, root).data().toString().contains(QStringLiteral("bytes")));
    // Lets pending events resize the columns before their widths are measured.
    QApplication::processEvents();
    const QModelIndex folderType = model->index(row(QStringLiteral("Unterordner")), 2, root);
    const QFontMetrics metrics(details->font());
    // The folder's type and the archive's date each fit within their columns, and below each
    // header text fits its column.
    for (const QModelIndex &cell : {folderType, archive})
        EXPECT_GE(details->columnWidth(cell.column()), metrics.horizontalAdvance(cell.data().toString()))
            << cell.data().toString().toStdString();
    for (int column = 0; column < 4; ++column)
        EXPECT_GE(details->header()->sectionSize(column),
                  metrics.horizontalAdvance(model->headerData(column, Qt::Horizontal).toString()))
            << model->headerData(column, Qt::Horizontal).toString().toStdString();
}
