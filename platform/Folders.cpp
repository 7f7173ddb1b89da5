/*
 * Finds the user's data and documents folders and, for a folder about to be used, creates it or
 * says in German why files cannot be written there. Prepare climbs to the nearest existing folder
 * to tell a file standing in the way from missing rights, and hands an existing but unwritable
 * folder to WriteProblem.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

namespace Folders {

QString WithSeparator(const QString &folder) {
    QString native = QDir::toNativeSeparators(folder);
    if (!native.isEmpty() && !native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

QString DataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    // Empty when the platform knows no data location; otherwise the Kalvora subfolder, ending with
    // the separator.
    return WithSeparator(base + QStringLiteral("/Kalvora"));
}

QString DocumentsFolder() {
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

namespace {

QString Shown(const QString &path) {
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

// The folder itself when it exists, else its nearest ancestor that does.
QString NearestExisting(const QString &folder) {
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        // At the root the parent is the path itself, so the climb stops there even when nothing
        // exists.
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

// Where the folder comes from, for a user who did not choose it.
QString Origin() {
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsEmpty("XDG_DATA_HOME"))
        return QStringLiteral("\nDer Ort des Datenordners ergibt sich aus der Umgebungsvariablen XDG_DATA_HOME.");
#endif
    return {};
}

// Why nothing can be written into a folder that exists (the folder named, when it is another).
QString NotWritable(const QString &existing, const QString &named) {
    // A read-only volume is reported in place of missing rights.
    if (QStorageInfo(existing).isReadOnly())
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    if (named.isEmpty())
        return QStringLiteral("Es fehlt das Schreibrecht.");
    return QStringLiteral("Im Ordner %1 fehlt das Schreibrecht.").arg(named);
}

} // namespace

QString Prepare(const QString &folder) {
    const QString existing = NearestExisting(folder);
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("Der Datenordner %1 kann nicht benutzt werden: %2 ist eine Datei und kein Ordner.")
                   .arg(Shown(folder), Shown(existing)) +
               Origin();
    // mkpath also succeeds for a folder that already exists, so writing is checked afterwards.
    if (QDir().mkpath(folder))
        return QFileInfo(folder).isWritable() ? QString() : WriteProblem(folder);
    const QString reason =
        QFileInfo(existing).isWritable() ? QString() : QStringLiteral(" ") + NotWritable(existing, Shown(existing));
    return QStringLiteral("Der Datenordner %1 kann nicht angelegt werden.").arg(Shown(folder)) + reason + Origin();
}

QString WriteProblem(const QString &folder) {
    QString reason;
    if (!QFileInfo(folder).isWritable())
        reason = NotWritable(folder, {});
    else if (const QStorageInfo storage(folder); storage.isValid() && storage.bytesAvailable() == 0)
        reason = QStringLiteral("Der Datenträger ist voll.");
    return QStringLiteral("In den Datenordner %1 kann nicht geschrieben werden.").arg(Shown(folder)) +
           (reason.isEmpty() ? QString() : QStringLiteral(" ") + reason);
}

} // namespace Folders
