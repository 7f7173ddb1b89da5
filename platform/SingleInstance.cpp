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
                connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                    const QByteArray message = peer->readAll();
                    if (message.startsWith("show"))
                        emit showRequested();
                    if (const qsizetype at = message.indexOf("\nrestore:"); at >= 0)
                        emit restoreRequested(QString::fromUtf8(message.mid(at + 9)).trimmed());
                    peer->disconnectFromServer();
                });
            }
        });
    }
    return true;
}

bool TSingleInstance::AskRunningToShow(const QString &backupToRestore) {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    QByteArray message("show\n");
    if (!backupToRestore.isEmpty())
        message += "restore:" + backupToRestore.toUtf8() + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(1000))
        return false;
    socket.disconnectFromServer();
    return true;
}
