#pragma once

// The one place where core text (code page 1252) and Qt text meet.

#include <QString>

#include "util/HashList.h"

namespace Codec {

QString ToQ(const FString &text);
// A character without a 1252 form becomes "?".
FString FromQ(const QString &text);

} // namespace Codec
