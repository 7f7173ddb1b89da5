#pragma once

// The data folder as a service without windows: it owns the three stores (dictionary, charts,
// saved pyramids), loads them and says what was damaged, backs them up, restores a backup
// (every file or none), imports and exports words and restores the factory dictionary. The
// main window asks it and shows what it says; windows follow its storeChanged signal.
//   Load() -> (a thread reads the stores) -> loaded(notices);  every change -> storeChanged(store)

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <thread>

#include "charts/NumeroskopList.h"
#include "dictionary/DataFolder.h"
#include "dictionary/Woerterbuch.h"
#include "util/FileTransaction.h"
#include "util/LoadProgress.h"

class TDatenordner final : public QObject {
    Q_OBJECT
public:
    using TStore = DataFolder::TStore;

    // Something the user is to be told, in the order it happened.
    struct TNotice {
        enum class TKind { Information, Warning, Error };
        TKind kind = TKind::Information;
        QString text;
        QString caption; // empty: the program's plain information or error box
        // Said once the program's window runs, after what the start says at once.
        bool deferred = false;
    };

    explicit TDatenordner(QObject *parent = nullptr);

    ~TDatenordner() override;

    // A store still being read is waited for (busy cursor): nothing acts on half a store.
    TWoerterbuch &Woerterbuch() {
        WaitLoaded();
        return m_woerterbuch;
    }
    TWoerterbuch &Pyramiden() {
        WaitLoaded();
        return m_pyramiden;
    }
    TNumeroskopList &Numeroskope() {
        WaitLoaded();
        return m_numeroskope;
    }
    // The data folder and the user's documents folder, each ending with a separator; empty
    // before Load.
    const QString &Folder() const { return m_folder; }
    const QString &PersonalFolder() const { return m_personalFolder; }

    // Finds the folders, finishes a restore that a killed process left and removes what killed
    // saves left, then reads the three stores, each on its own, in a thread of its own, so that
    // the window answers meanwhile. Reports by loaded() from the event loop when done.
    void Load();
    // From Load until loaded() has been emitted.
    bool IsLoading() const { return m_loading; }
    // Called in the loading thread before it reads the stores (tests hold the load there).
    std::function<void()> BeforeReading;
    // How much of the store files has been read, 0 to 100.
    int LoadedPercent() const;
    // Blocks until the thread has read the stores, with a busy cursor; loaded() still follows
    // from the event loop.
    void WaitLoaded();
    // A store changed by a window; the others follow through storeChanged.
    void Changed(TStore store) { emit storeChanged(store); }

    // The folder where the backup dialogs start: where the last backup went, else the documents.
    QString BackupFolder() const;
    enum class TBackupResult { Written, NoData, Failed };
    // Packs the store files into a new archive in folder; archive is its full path.
    TBackupResult Backup(const QString &folder, QString &archive);

    // A restore in two steps, so that the caller may close its windows between them.
    struct TRestorePlan {
        enum class TRefused { No, Archive, Files };
        TRefused refused = TRefused::No; // Archive: damaged or not a backup; Files: a file cannot be replaced
        QString why;
        TFileTransaction replace;
    };
    // Reads and checks the whole archive and every file it replaces; nothing is changed.
    TRestorePlan PlanRestore(const QString &archive) const;
    struct TRestoreResult {
        QStringList restored; // the store files replaced
        QString error;        // empty when all were replaced
        QList<TNotice> notices;
    };
    // Replaces the files, every one or none, and reloads the stores.
    TRestoreResult Restore(TRestorePlan &plan);
    // The store files among names, one per line, as the messages list them.
    static QString StoreFileLines(const QStringList &names);

    struct TImportResult {
        int added = 0;
        QStringList refused; // "'text' (reason)"
    };
    // Adds the texts to the dictionary (emptied first when replace) and saves it.
    TImportResult ImportWords(const QStringList &texts, bool replace);
    // Writes the dictionary's export text into file; throws EKalvora when it cannot.
    void ExportWords(const QString &file);
    // Puts the factory dictionary in place of the user's; false when the first try could not
    // be read back (it was then written again).
    bool RestoreFactoryDictionary();

signals:
    void loaded(const QList<TDatenordner::TNotice> &notices);
    void storeChanged(TDatenordner::TStore store);

private:
    void ReadStores(QList<TNotice> notices);
    void FinishLoading();
    TNotice LoadNumeroskope();
    TNotice LoadWoerterbuch();
    TNotice LoadPyramiden();
    TNotice Recovery();
    std::filesystem::path PathOf(TStore store) const;

    TWoerterbuch m_woerterbuch;
    TNumeroskopList m_numeroskope;
    TWoerterbuch m_pyramiden;
    QString m_folder;
    QString m_personalFolder;
    // The loading thread; it alone touches the stores until it has ended.
    std::thread m_loader;
    std::atomic<bool> m_loaderDone{false};
    QList<TNotice> m_loadNotices; // written by the thread before it ends
    bool m_loading = false;
    TLoadProgress m_progress;
    size_t m_loadBytes = 0; // the store files' sizes when loading began
};

Q_DECLARE_METATYPE(TDatenordner::TNotice)
Q_DECLARE_METATYPE(DataFolder::TStore)
