#include "platform/Codec.h"

#include "util/Cp1252.h"

namespace Codec {

QString ToQ(const FString &text) {
    const std::string utf8 = Cp1252::ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

FString FromQ(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return Cp1252::FromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

bool HasForm(QChar c) {
    if (c.isSurrogate())
        return false;
    return c == u'?' || !(FromQ(QString(c)) == FString("?"));
}

bool IsPrintable1252(QChar c) {
    return c.isPrint() && HasForm(c);
}

} // namespace Codec
