#pragma once

// The one place where core text (code page 1252) and Qt text meet.

#include <QString>

#include "util/HashList.h"

namespace Codec {

QString ToQ(const FString &text);
// A character without a 1252 form becomes "?".
FString FromQ(const QString &text);
// Whether a character has a form in code page 1252 (a half of a surrogate pair has none).
bool HasForm(QChar c);
// A character that core text keeps as it is: printable, with a 1252 form.
bool IsPrintable1252(QChar c);

} // namespace Codec
