/*
 * Implements the data-folder service. The constructor points the dictionary and pyramid stores at
 * the program folder until Load moves them to the user's data folder. Load does the quick steps on
 * the calling thread: the folders, recovery of an interrupted restore, stale temporaries and the
 * total file size. A thread then reads the three stores and queues FinishLoading, which joins it,
 * detaches the progress counter and emits loaded and one storeChanged per store. Each public
 * method that uses a store first calls WaitLoaded, so no store is touched while the thread owns
 * it. A restore is planned (read and checked) in one call and committed in another.
 */
#include "app/Datenordner.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "app/ResourceReader.h"
#include "dictionary/WordRefusal.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "util/Compress.h"
#include "util/FileIO.h"

namespace {

std::filesystem::path ToPath(const QString &folder) {
    return std::filesystem::path(folder.toStdU16String());
}

// applicationDirPath is empty when it cannot be found, for example without an application object;
// the working folder is used then.
QString ProgramFolder() {
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

FString StoreName(DataFolder::TStore store) {
    return FString(DataFolder::FileName(store));
}

// Counted(1, …) returns the singular text as it is; Counted(3, …, "%1 Wörter konnten") gives "3
// Wörter konnten".
QString Counted(int n, const char *one, const char *many) {
    return n == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many).arg(n);
}

// A dangling symbolic link counts as present, because QFileInfo::exists follows links and is false
// for a link whose target is missing. LoadWoerterbuch then tries to read such a file instead of
// writing the factory dictionary over it.
bool FileOrLinkExists(const std::filesystem::path &path) {
    const QFileInfo info(QString::fromStdU16String(path.u16string()));
    return info.exists() || info.isSymLink();
}

using TNotice = TDatenordner::TNotice;

TNotice Error(const QString &text) {
    return {TNotice::TKind::Error, text, {}, false};
}

// The multi-argument arg() fills the placeholders in order: %1 is the native path, %2 readText, %3
// savedWhen, and %4 the reason followed by a line break, or nothing when no reason is given.
TNotice Damage(const std::filesystem::path &path, const std::string &why, const QString &readText,
               const QString &caption, const QString &savedWhen) {
    const QString file = QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
    return {TNotice::TKind::Warning,
            QStringLiteral("Die Datei %1 ist beschädigt oder unvollständig.\n%4"
                           "%2 vollständig gelesen werden.\n\n"
                           "Die beschädigte Datei bleibt unter eigenem Namen als %1.<Datum>-<Uhrzeit>.defekt "
                           "erhalten, sobald %3.")
                .arg(file, readText, savedWhen, why.empty() ? QString() : QString::fromStdString(why) + u'\n'),
            caption, false};
}

// One store's loading: a failure is told and costs no other store.
void Guarded(QList<TNotice> &notices, const std::function<TNotice()> &load) {
    // A notice with empty text means there is nothing to report and is dropped. A std::exception
    // becomes an Error notice, so the following stores are still read.
    try {
        if (TNotice notice = load(); !notice.text.isEmpty())
            notices << notice;
    } catch (const std::exception &e) {
        notices << Error(QString::fromUtf8(e.what()));
    }
}

// QSettings key written by Backup after a successful pack and read by BackupFolder.
const QString kBackupFolderKey = QStringLiteral("Datensicherung/Ordner");

} // namespace

// Both stores start out on the program folder; Load later moves them to the data folder with
// SetFolder.
TDatenordner::TDatenordner(QObject *parent)
    : QObject(parent), m_woerterbuch(ToPath(ProgramFolder()), StoreName(TStore::Woerterbuch)),
      m_pyramiden(ToPath(ProgramFolder()), StoreName(TStore::Pyramiden)) {}

// m_folder ends with a separator, so plain concatenation gives the file path. Before Load,
// m_folder is empty and this yields a bare file name relative to the working folder.
std::filesystem::path TDatenordner::PathOf(TStore store) const {
    return ToPath(m_folder + QString::fromLatin1(DataFolder::FileName(store)));
}

// ---- Loading ----

TDatenordner::~TDatenordner() {
    // Quitting while the stores are read: the thread ends before the stores it fills.
    if (m_loader.joinable())
        m_loader.join();
}

void TDatenordner::Load() {
    WaitLoaded(); // a second Load waits for the first
    QList<TNotice> notices;
    m_folder = Folders::DataFolder();
    m_personalFolder = Folders::DocumentsFolder();
    // Without a data folder, loaded is emitted at once from inside Load, m_loading stays false and
    // no thread is started.
    if (m_folder.isEmpty()) {
        notices << TNotice{
            TNotice::TKind::Information, QStringLiteral("Userpfad konnte nicht ermittelt werden."), {}, false};
        emit loaded(notices);
        return;
    }
    // The store paths are set before the folder is created and recovered, so each later step and
    // the thread use the new folder.
    m_numeroskope.FileName = PathOf(TStore::Numeroskope);
    m_woerterbuch.SetFolder(ToPath(m_folder));
    m_pyramiden.SetFolder(ToPath(m_folder));
    // The parents are created too: on a fresh system even ~/.local/share may be missing.
    if (!QDir().mkpath(m_folder)) {
        notices << Error(QStringLiteral("Der Datenordner %1 kann nicht angelegt werden.").arg(m_folder));
        emit loaded(notices);
        return;
    }
    // A restore killed between its renames is finished or rolled back before any store is read.
    if (TNotice recovered = Recovery(); !recovered.text.isEmpty())
        notices << recovered;
    // Only this program writes here (one per data folder): what a killed save left is stale.
    DataFolder::RemoveStaleTemporaries(ToPath(m_folder));
    // The total is taken before reading, so LoadedPercent has a fixed denominator. A missing file
    // adds 0, and the max guards against a negative size.
    m_loadBytes = 0;
    for (const TStore store : {TStore::Numeroskope, TStore::Woerterbuch, TStore::Pyramiden})
        m_loadBytes += static_cast<size_t>(
            std::max<qint64>(0, QFileInfo(m_folder + QString::fromLatin1(DataFolder::FileName(store))).size()));
    // All three stores report into the one shared counter, whose Done() LoadedPercent compares
    // with m_loadBytes.
    m_progress.Reset();
    m_numeroskope.Progress = &m_progress;
    m_woerterbuch.Progress = &m_progress;
    m_pyramiden.Progress = &m_progress;
    m_loading = true;
    // Reset before the thread starts, so that WaitLoaded and LoadedPercent do not see the previous
    // load's finished state.
    m_loaderDone = false;
    // The notices gathered so far are copied into the thread, so a recovery notice is reported
    // before any damage to a store. The destructor joins this thread before the stores are
    // destroyed.
    m_loader = std::thread([this, notices] { ReadStores(notices); });
}

// The loading thread: the stores are its own until it ends. Nothing may leave it by an
// exception; its end is told to the event loop.
void TDatenordner::ReadStores(QList<TNotice> notices) {
    // Guarded catches std::exception per store; this outer catch takes any other throw, after
    // which the remaining stores in this order are not read.
    try {
        if (BeforeReading)
            BeforeReading();
        Guarded(notices, [this] { return LoadNumeroskope(); });
        Guarded(notices, [this] { return LoadWoerterbuch(); });
        Guarded(notices, [this] { return LoadPyramiden(); });
    } catch (...) {
        notices << Error(QStringLiteral("Die Daten konnten nicht vollständig gelesen werden."));
    }
    // The notices are written before m_loaderDone is set. FinishLoading reads them only after
    // join, so no lock is needed.
    m_loadNotices = std::move(notices);
    m_loaderDone = true;
    // Queued, so FinishLoading and the signals it emits run in the event loop of the object's
    // thread rather than in this thread.
    QMetaObject::invokeMethod(this, &TDatenordner::FinishLoading, Qt::QueuedConnection);
}

void TDatenordner::WaitLoaded() {
    if (!m_loader.joinable())
        return;
    // The busy cursor is set only while the thread still runs and a GUI application exists.
    // qobject_cast gives null without one, as in command-line and test runs.
    const bool busy = !m_loaderDone && qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_loader.join();
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}

// For example, 2 MB read out of 4 MB gives 50. The value is capped at 99 until the thread is done,
// and it is 100 when no load runs.
int TDatenordner::LoadedPercent() const {
    if (!m_loading || m_loaderDone)
        return 100;
    if (m_loadBytes == 0)
        return 0;
    return static_cast<int>(std::min<size_t>(99, m_progress.Done() * 100 / m_loadBytes));
}

// Each Load queues one call. When Load runs twice, the first call finishes the second load and the
// second call finds m_loading false and does nothing.
void TDatenordner::FinishLoading() {
    if (!m_loading)
        return;
    WaitLoaded();
    // The progress pointers are cleared only after join, so no store still writes into m_progress.
    m_numeroskope.Progress = nullptr;
    m_woerterbuch.Progress = nullptr;
    m_pyramiden.Progress = nullptr;
    m_loading = false;
    // exchange leaves m_loadNotices empty for the next load.
    emit loaded(std::exchange(m_loadNotices, {}));
    for (const TStore store : {TStore::Numeroskope, TStore::Woerterbuch, TStore::Pyramiden})
        emit storeChanged(store);
}

TDatenordner::TNotice TDatenordner::Recovery() {
    // A None result gives an empty notice, which Load drops. Every other result becomes a deferred
    // information notice with its own caption, and a Failed result appends the error text.
    const TFileTransaction::TRecoveryResult recovered = DataFolder::Recover(ToPath(m_folder), true);
    QString said;
    switch (recovered.what) {
    case TFileTransaction::TRecovery::None: return {};
    case TFileTransaction::TRecovery::Finished:
        said = QStringLiteral("Ein unterbrochenes Zurückspielen der Daten wurde beim Start abgeschlossen: "
                              "alle Dateien der Sicherung sind zurückgespielt.");
        break;
    case TFileTransaction::TRecovery::RolledBack:
        said = QStringLiteral("Ein unterbrochenes Zurückspielen der Daten wurde beim Start rückgängig gemacht: "
                              "Ihre bisherigen Daten sind unverändert.");
        break;
    case TFileTransaction::TRecovery::Failed:
        said = QStringLiteral("Ein unterbrochenes Zurückspielen der Daten konnte beim Start nicht abgeschlossen "
                              "werden. ") +
               QString::fromStdString(recovered.error);
        break;
    }
    return {TNotice::TKind::Information, said, QStringLiteral("Daten zurückspielen"), true};
}

TDatenordner::TNotice TDatenordner::LoadNumeroskope() {
    // Only a Damaged result yields a notice; Count() then tells how many charts were read.
    if (m_numeroskope.Load() != TNumeroskopList::TLoadResult::Damaged)
        return {};
    return Damage(m_numeroskope.FileName, m_numeroskope.Damage(),
                  Counted(m_numeroskope.Count(), "1 Numeroskop konnte", "%1 Numeroskope konnten"),
                  QStringLiteral("Numeroskope"), QStringLiteral("Numeroskope gespeichert werden"));
}

TDatenordner::TNotice TDatenordner::LoadWoerterbuch() {
    // When the dictionary file is absent, the factory text from the "WB" resource is loaded and
    // saved, so the next start finds a file.
    if (!FileOrLinkExists(PathOf(TStore::Woerterbuch))) {
        const Resource::TBinary factory(QStringLiteral("WB"));
        m_woerterbuch.LoadFromText(FString(factory.Data(), static_cast<uint32_t>(factory.Size())));
        m_woerterbuch.Save();
        // Said once the window runs, so that building the message does not hold up the start,
        // and before a restore asked for at the start.
        return {TNotice::TKind::Information,
                QStringLiteral("Wörterbuch nicht gefunden, es wurde deshalb neu angelegt."),
                {},
                true};
    }
    // Load's return value is not used; HoldsDamagedFile alone decides whether a damage notice is
    // made.
    m_woerterbuch.Load();
    if (!m_woerterbuch.HoldsDamagedFile())
        return {};
    return Damage(m_woerterbuch.FilePath(), m_woerterbuch.Damage(),
                  Counted(m_woerterbuch.Count(), "1 Wort konnte", "%1 Wörter konnten"), QStringLiteral("Wörterbuch"),
                  QStringLiteral("das Wörterbuch gespeichert wird"));
}

TDatenordner::TNotice TDatenordner::LoadPyramiden() {
    // A missing pyramid file is not reported; the store stays as it is.
    if (!FileOrLinkExists(PathOf(TStore::Pyramiden)))
        return {};
    m_pyramiden.Load();
    if (!m_pyramiden.HoldsDamagedFile())
        return {};
    return Damage(m_pyramiden.FilePath(), m_pyramiden.Damage(),
                  Counted(m_pyramiden.Count(), "1 Mischfeld-Pyramide konnte", "%1 Mischfeld-Pyramiden konnten"),
                  QStringLiteral("Mischfeld-Pyramiden"), QStringLiteral("Mischfeld-Pyramiden gespeichert werden"));
}

// ---- Backup and restore ----

QString TDatenordner::BackupFolder() const {
    // Where the last backup was written, while it is there.
    const QString folder = QSettings().value(kBackupFolderKey).toString();
    // The remembered folder is used only while it still exists as a directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    // Not the working folder, which the user did not choose.
    return !m_personalFolder.isEmpty() && QFileInfo(m_personalFolder).isDir() ? m_personalFolder : QDir::homePath();
}

TDatenordner::TBackupResult TDatenordner::Backup(const QString &folder, QString &archive) {
    WaitLoaded();
    // The archive is named after the local date and time, down to the second.
    const QDateTime now = QDateTime::currentDateTime();
    const QString name =
        QString::fromStdString(TCompress::ArchiveName(now.date().year(), now.date().month(), now.date().day(),
                                                      now.time().hour(), now.time().minute(), now.time().second()));
    // The separator is always added, as the user's folder is shown back to him.
    archive = QDir::toNativeSeparators(folder) + QDir::separator() + name;
    TCompress compress;
    for (const std::string &file : DataFolder::StoreFiles())
        compress.AddFile(ToPath(m_folder + QString::fromStdString(file)));
    // When no store file was added, no archive is written and the caller is told NoData.
    if (compress.Files().empty())
        return TBackupResult::NoData;
    try {
        // A failed pack is returned as Failed, and the folder is not remembered; only a written
        // archive updates the setting.
        compress.Pack(ToPath(archive));
    } catch (const std::exception &) {
        return TBackupResult::Failed;
    }
    QSettings().setValue(kBackupFolderKey, folder);
    return TBackupResult::Written;
}

TDatenordner::TRestorePlan TDatenordner::PlanRestore(const QString &archive) const {
    TRestorePlan plan;
    // Stores that would load as damaged are refused here: a restore never brings in a loss.
    const TCompress::TArchive read = DataFolder::ReadBackup(ToPath(archive));
    if (!read.Ok()) {
        plan.refused = TRestorePlan::TRefused::Archive;
        plan.why = QString::fromStdString(read.error);
        return plan;
    }
    for (const TCompress::TEntry &entry : read.entries)
        plan.replace.Add(ToPath(m_folder + QString::fromStdString(entry.name)), entry.data);
    if (const std::string refused = plan.replace.Check(); !refused.empty()) {
        plan.refused = TRestorePlan::TRefused::Files;
        plan.why = QString::fromStdString(refused);
    }
    return plan;
}

TDatenordner::TRestoreResult TDatenordner::Restore(TRestorePlan &plan) {
    WaitLoaded();
    // Commit runs only after the loading thread has ended, so no store is being read while its
    // file is swapped.
    const TFileTransaction::TResult result = plan.replace.Commit();
    TRestoreResult done;
    for (const std::filesystem::path &file : result.replaced)
        done.restored << QString::fromStdU16String(file.filename().u16string());
    done.error = QString::fromStdString(result.error);
    // When no file was replaced, the stores and windows are left untouched; done.error says why.
    if (done.restored.isEmpty())
        return done;
    // The stores show what the files hold now; each damage is reported as at the start.
    m_woerterbuch.Clear();
    Guarded(done.notices, [this] { return LoadWoerterbuch(); });
    Guarded(done.notices, [this] { return LoadNumeroskope(); });
    m_pyramiden.Clear();
    Guarded(done.notices, [this] { return LoadPyramiden(); });
    for (const TStore store : {TStore::Woerterbuch, TStore::Numeroskope, TStore::Pyramiden})
        emit storeChanged(store);
    return done;
}

// The lines follow the order of StoreFiles, not the order of names; names that are not store files
// are left out.
QString TDatenordner::StoreFileLines(const QStringList &names) {
    QStringList lines;
    for (const std::string &file : DataFolder::StoreFiles())
        if (names.contains(QString::fromStdString(file)))
            lines << QString::fromStdString(DataFolder::Labelled(file));
    return lines.join(u'\n');
}

// ---- Words ----

TDatenordner::TImportResult TDatenordner::ImportWords(const QStringList &texts, bool replace) {
    WaitLoaded();
    if (replace)
        m_woerterbuch.Clear();
    TImportResult result;
    for (const QString &text : texts) {
        // Add returning false also lands in refused, with the reason given for that refusal value.
        // The dictionary is saved once after the loop, even when nothing was added.
        const TWoerterbuch::TRefusal refusal = m_woerterbuch.Refusal(Codec::FromQ(text));
        if (refusal == TWoerterbuch::TRefusal::None && m_woerterbuch.Add(Codec::FromQ(text)))
            ++result.added;
        else
            result.refused
                << QStringLiteral("'%1' (%2)").arg(Dialogs::Excerpt(text), WordRefusal::Reason(refusal, text));
    }
    m_woerterbuch.Save();
    emit storeChanged(TStore::Woerterbuch);
    return result;
}

void TDatenordner::ExportWords(const QString &file) {
    WaitLoaded();
    const std::string text = m_woerterbuch.ExportText();
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    QSaveFile out(file);
    // A failed open, a short write or a failed commit all throw; without commit, QSaveFile leaves
    // any existing file unchanged.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EKalvora(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.")
                           .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}

bool TDatenordner::RestoreFactoryDictionary() {
    WaitLoaded();
    const Resource::TBinary factory(QStringLiteral("WB"));
    const std::string_view bytes(factory.Data(), static_cast<size_t>(factory.Size()));
    FileIO::WriteAtomically(m_woerterbuch.FilePath(), bytes);
    m_woerterbuch.Clear();
    // When the file just written cannot be read back, it is written and loaded once more; the
    // result of that second load is not checked, and the first load's result is returned.
    const bool loaded = m_woerterbuch.Load();
    if (!loaded) {
        FileIO::WriteAtomically(m_woerterbuch.FilePath(), bytes);
        m_woerterbuch.Load();
    }
    emit storeChanged(TStore::Woerterbuch);
    return loaded;
}
