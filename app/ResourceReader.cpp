/*
 * Maps a name and type to a Qt resource path, then either only checks that the resource exists or
 * reads its bytes. Both paths raise EKalvora through one shared helper when the name is empty or
 * the resource is missing, and TString wraps the bytes it read as an FString.
 */
#include "app/ResourceReader.h"

#include <QFile>

#include "platform/Error.h"

namespace Resource {

QString TCustomResource::PathOf(const QString &name, const QString &type) {
    // Both parts are upper-cased, so name "icon" with type "Bilder" gives ":/KALVORA/BILDER/ICON";
    // embedded resources are found only under upper-case names.
    return QStringLiteral(":/KALVORA/") + type.toUpper() + u'/' + name.toUpper();
}

namespace {
[[noreturn]] void NotFound(const QString &name, const QString &type) {
    throw EKalvora(QStringLiteral(":Resource '") + name + QStringLiteral("', Typ='") + type +
                   QStringLiteral("' not found!!"));
}
} // namespace

void TCustomResource::Require(const QString &name, const QString &type) {
    if (name.isEmpty() || !QFile::exists(PathOf(name, type)))
        NotFound(name, type);
}

TCustomResource::TCustomResource(const QString &name, const QString &type) {
    QFile file(PathOf(name, type));
    // An empty name is refused before opening, so it never resolves to the type's folder itself.
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        NotFound(name, type);
    m_bytes = file.readAll();
}

TString::TString(const QString &name)
    : TCustomResource(name, QStringLiteral("TEXT")), m_text(Data(), static_cast<uint32_t>(Size())) {}

} // namespace Resource
