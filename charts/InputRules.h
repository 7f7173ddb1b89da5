#pragma once

// Rules for what the user types, shared by the chart editor, the pyramid windows and the
// command-line calculator.

#include "charts/Numeroskop.h"

namespace InputRules {

// A character that a name or place field accepts (code page 1252): the letters A to Z and
// a to z, the umlauts, ß and the blank.
bool IsNameCharacter(unsigned char c);
// A typed text as a name or place field keeps it: other characters dropped, every word
// with a capital first letter.
FString NameFieldText(const FString &typed);

// A title's value as it is stored: a text title's words capitalised; every value trimmed.
FString TitleValue(const FString &typed, TTitleType type);

// Whether a text fits a mask of the program ("99.99.9999", "99:99"): a digit or a blank at
// every "9", the mask's own character everywhere else.
bool FitsMask(std::string_view text, std::string_view mask);
// A date (DD.MM.YYYY) or a time (HH:MM), digits or blanks in the digit places, after trimming.
bool IsDateOrTimeText(const FString &text);
// The one rule for a pyramid's input kind: a date (or time) pyramid for a date or time row
// (rowType, a TTitleType), and for a text of the form DD.MM.YYYY or HH:MM when the row is not
// known (rowType < 0).
bool IsDateKind(int rowType, const FString &text);

// The longest name of a personal title.
constexpr uint32_t kMaxTitleName = 15;

} // namespace InputRules
