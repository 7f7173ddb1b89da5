#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/Folders.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

QString LockPath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral(".kalvora.lock"));
}

// A socket name per data folder, short enough for every platform.
QString ServerName(const QString &folder) {
    const QByteArray path = QFileInfo(folder).absoluteFilePath().toUtf8();
    return QStringLiteral("kalvora-") +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

// Removes a lock file that no running program holds. Qt's own removal opens the file for
// writing, which a lock left by another user (a run with sudo) does not allow; the system's lock
// shows as well on a file opened for reading, and the folder is the user's.
bool RemoveLeftOver(QLockFile &lock, const QString &path) {
    if (lock.removeStaleLockFile())
        return true;
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
#else
    return false;
#endif
}

} // namespace

TSingleInstance::TSingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_folder(dataFolder), m_serverName(dataFolder.isEmpty() ? QString() : ServerName(dataFolder)),
      m_lock(dataFolder.isEmpty() ? QString() : LockPath(dataFolder)) {
    m_lock.setStaleLockTime(0); // a lock of a program that died is taken over, however old
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Acquire() {
    if (m_serverName.isEmpty())
        return true; // no data folder: nothing that two programs could share
    m_problem = Folders::Prepare(m_folder);
    if (!m_problem.isEmpty() || !TakeLock())
        return false;
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(m_serverName); // left by a program that died
    if (m_server->listen(m_serverName)) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *peer = m_server->nextPendingConnection()) {
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                connect(peer, &QLocalSocket::readyRead, peer, [this, peer] { ReadRequest(peer); });
            }
        });
    }
    return true;
}

bool TSingleInstance::TakeLock() {
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError) {
        // The lock names a process that runs: the owner, or, when the owner was killed, whatever
        // got its number since (in a container the program is number 1 at every start) or a
        // process on a machine of another name. A running owner answers on its socket and holds
        // the system's lock on the file; with neither the lock is left over.
        if (OwnerAnswers() || !RemoveLeftOver(m_lock, m_lock.fileName()))
            return false;
        if (m_lock.tryLock(0))
            return true;
        if (m_lock.error() == QLockFile::LockFailedError)
            return false; // another start was quicker
    }
    m_problem = Folders::WriteProblem(m_folder);
    return false;
}

bool TSingleInstance::OwnerAnswers() const {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    const bool answers = socket.waitForConnected(1000);
    socket.abort();
    return answers;
}

// Only takes the request: what it asks for runs after this handler has returned, when the
// other program may have ended and its socket may be gone.
void TSingleInstance::ReadRequest(QLocalSocket *peer) {
    constexpr qint64 kMaxLine = 16 * 1024;
    while (peer->canReadLine()) {
        const QByteArray line = peer->readLine(kMaxLine);
        if (!line.endsWith('\n')) {
            peer->abort();
            return;
        }
        const QByteArray request = line.chopped(1);
        if (request == "show") {
            QMetaObject::invokeMethod(
                this, [this] { emit showRequested(); }, Qt::QueuedConnection);
        } else if (request.startsWith("restore:")) {
            const QString archive = QString::fromUtf8(QByteArray::fromPercentEncoding(request.mid(8)));
            QMetaObject::invokeMethod(
                this, [this, archive] { emit restoreRequested(archive); }, Qt::QueuedConnection);
        }
    }
    if (peer->bytesAvailable() > kMaxLine)
        peer->abort(); // no line of a request is that long
}

bool TSingleInstance::AskRunningToShow(const QString &backupToRestore) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    QByteArray message("show\n");
    if (!backupToRestore.isEmpty())
        message += "restore:" + backupToRestore.toUtf8().toPercentEncoding() + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}
