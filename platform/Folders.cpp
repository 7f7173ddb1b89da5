#include "platform/Folders.h"

#include <QDir>
#include <QStandardPaths>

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
    return WithSeparator(base + QStringLiteral("/Kalvora"));
}

QString DocumentsFolder() {
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

} // namespace Folders
