#pragma once

// Code page 1252 in the core: upper case, and the conversions at the edges that do not use Qt
// (source literals, the command-line calculator).

#include <string>
#include <string_view>

#include "util/HashList.h"

namespace Cp1252 {

// Upper case as Windows maps code page 1252: a-z, the accented small letters, š, œ, ž and ÿ.
// ß, µ and ÷ stay as they are.
unsigned char ToUpper(unsigned char c);
FString ToUpper(const FString &text);

// UTF-8 to 1252 bytes; a character without a 1252 form becomes "?".
FString FromUtf8(std::string_view utf8);
std::string ToUtf8(const FString &text);
std::string ToUtf8(std::string_view bytes);

} // namespace Cp1252

// A German literal from a UTF-8 source file as core data: L1252("Löwe").
inline FString L1252(std::string_view utf8) {
    return Cp1252::FromUtf8(utf8);
}
