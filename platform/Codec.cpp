/*
 * Converts between the program's code page 1252 FString and QString by way of UTF-8. Byte and
 * Takes check one typed character: whether it has a single 1252 byte, and whether a caller's test
 * accepts that byte.
 */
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

int Byte(QChar c) {
    const char16_t u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF code page 1252 is Latin-1: no conversion per key.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A lone UTF-16 surrogate has no 1252 byte.
    if (c.isSurrogate())
        return -1;
    const FString byte = FromQ(QString(c));
    // A "?" from the conversion means the character could not be mapped. A typed "?" never reaches
    // this line, because it is below 0x80.
    return byte.Length() == 1 && byte[0] != '?' ? static_cast<unsigned char>(byte[0]) : -1;
}

bool Takes(QChar c, const std::function<bool(std::string_view)> &keeps) {
    const int byte = Byte(c);
    // Characters with no byte, and control characters, are refused before the caller's test runs.
    if (byte < 0 || !c.isPrint())
        return false;
    const char b = static_cast<char>(byte);
    return keeps(std::string_view(&b, 1));
}

} // namespace Codec
