#pragma once

// The one place where core text (code page 1252) and Qt text meet.

#include <QString>
#include <functional>
#include <string_view>

#include "util/HashList.h"

namespace Codec {

QString ToQ(const FString &text);
// A character without a 1252 form becomes "?".
FString FromQ(const QString &text);
// The character's byte in code page 1252, or -1 when it has none (nor has a half of a
// surrogate pair).
int Byte(QChar c);
// Whether core text takes the character as it is: printable, with a 1252 byte that keeps(byte)
// accepts (a store's test of a text, given the one byte).
bool Takes(QChar c, const std::function<bool(std::string_view)> &keeps);

} // namespace Codec
