#pragma once

// Sort keys for lists as a German reader orders them: compared byte by byte, the keys of texts
// give the order of a German dictionary (umlauts and accented letters with their base letters,
// "ß" as "ss", case ignored), dates chronologically and numbers by value. A key is made once per
// entry, so that sorting a large list compares plain strings.

#include <string>
#include <string_view>

namespace GermanSort {

// text in code page 1252. Texts that differ only in case or accents keep a fixed order among
// themselves (the plain letter first).
std::string TextKey(std::string_view text);
// TextKey, NumberKey and DateKey appended to a key being built (no string made for each).
void AppendTextKey(std::string &key, std::string_view text);
void AppendNumberKey(std::string &key, std::string_view digits);
// A date "TT.MM.JJJJ" as typed (blanks where nothing was typed); a part that is not complete
// counts as zero, so incomplete dates come first.
std::string DateKey(std::string_view date);
void AppendDateKey(std::string &key, std::string_view date);
// A whole number of at most 18 digits without sign; anything else counts as zero.
std::string NumberKey(std::string_view digits);

} // namespace GermanSort
