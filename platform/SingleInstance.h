#pragma once

// One running program per data folder: the first start holds a lock file in the folder and
// listens for later starts, which ask it to come to the front and end without writing. Their
// requests arrive as queued signals, after the socket's handler has returned.

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;
class QLocalSocket;

class TSingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // True when this is the only running instance for the folder (the folder is created). A lock
    // left by a program that no longer runs is taken over.
    bool Acquire();
    // After a failed Acquire: why the data folder cannot be used, in German; empty when another
    // program holds it.
    QString FolderProblem() const { return m_problem; }
    // For a later start: asks the running instance to show its window (and to offer to restore
    // a backup archive, when one is given); false when it does not answer.
    bool AskRunningToShow(const QString &backupToRestore = {});

signals:
    void showRequested();
    void restoreRequested(const QString &archive);

private:
    bool TakeLock();
    bool OwnerAnswers() const;
    void ReadRequest(QLocalSocket *peer);

    QString m_folder;
    QString m_problem;
    QString m_serverName;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};
