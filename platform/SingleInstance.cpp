#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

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

} // namespace

TSingleInstance::TSingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_serverName(dataFolder.isEmpty() ? QString() : ServerName(dataFolder)),
      m_lock(dataFolder.isEmpty() ? QString() : (QDir().mkpath(dataFolder), LockPath(dataFolder))) {
    m_lock.setStaleLockTime(0); // a lock of a program that died is taken over, however old
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Acquire() {
    if (m_serverName.isEmpty())
        return true; // no data folder: nothing that two programs could share
    if (!m_lock.tryLock(0))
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
