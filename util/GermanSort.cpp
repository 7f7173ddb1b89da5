/*
 * Builds sort keys that compare correctly as plain byte strings. A text key maps each byte through
 * a fixed table of base letters, upper-cases a to z and turns control bytes into blanks, then adds
 * a separator and the raw text as a tie-breaker. A date key reorders the year, month and day
 * fields into one digit string, and a number key pads digits on the left to a fixed width. The
 * Append variants write into a caller's key so several fields can be joined into one key. TextKey,
 * DateKey and NumberKey run the same code on a fresh string, and all of them use the one table and
 * separator.
 */
#include "util/GermanSort.h"

#include <array>

namespace GermanSort {

namespace {

// The letters each byte of code page 1252 sorts as; empty for a byte that sorts as itself.
struct TPrimary {
    std::array<const char *, 256> letters{};
    TPrimary() {
        // The range is inclusive and the loop counter is an int, so a range that ends at 0xFF
        // stops there; an unsigned char counter would wrap around to 0 and never end.
        auto set = [this](unsigned char from, unsigned char to, const char *as) {
            for (int c = from; c <= to; ++c)
                letters[static_cast<size_t>(c)] = as;
        };
        set(0xC0, 0xC5, "A"), set(0xE0, 0xE5, "A");
        set(0xC6, 0xC6, "AE"), set(0xE6, 0xE6, "AE");
        set(0xC7, 0xC7, "C"), set(0xE7, 0xE7, "C");
        set(0xC8, 0xCB, "E"), set(0xE8, 0xEB, "E");
        set(0xCC, 0xCF, "I"), set(0xEC, 0xEF, "I");
        set(0xD0, 0xD0, "D"), set(0xF0, 0xF0, "D");
        set(0xD1, 0xD1, "N"), set(0xF1, 0xF1, "N");
        set(0xD2, 0xD6, "O"), set(0xF2, 0xF6, "O");
        set(0xD8, 0xD8, "O"), set(0xF8, 0xF8, "O");
        set(0xD9, 0xDC, "U"), set(0xF9, 0xFC, "U");
        set(0xDD, 0xDD, "Y"), set(0xFD, 0xFD, "Y"), set(0xFF, 0xFF, "Y"), set(0x9F, 0x9F, "Y");
        set(0xDE, 0xDE, "TH"), set(0xFE, 0xFE, "TH");
        set(0xDF, 0xDF, "SS");
        set(0x8A, 0x8A, "S"), set(0x9A, 0x9A, "S");
        set(0x8E, 0x8E, "Z"), set(0x9E, 0x9E, "Z");
        set(0x8C, 0x8C, "OE"), set(0x9C, 0x9C, "OE");
    }
};

// The table is built once, during static initialisation; entries that no range sets stay null, and
// AppendTextKey tests for exactly that.
const TPrimary kPrimary;

// Ends the primary part: below every byte that a primary part holds.
constexpr char kSeparator = '\x01';

// The key grows by exactly width bytes whatever part holds, so the fields after it stay aligned. A
// part of width digits is copied; anything else, such as "2 " for width 2 or an empty part,
// becomes zeros ("00").
void AppendDigits(std::string &key, std::string_view part, size_t width) {
    bool complete = part.size() == width;
    for (char c : part)
        complete = complete && c >= '0' && c <= '9';
    if (complete)
        key.append(part);
    else
        key.append(width, '0');
}

} // namespace

std::string TextKey(std::string_view text) {
    std::string key;
    key.reserve(text.size() * 2 + 1);
    AppendTextKey(key, text);
    return key;
}

// The separator is lower than every byte a primary part can hold, because control bytes have
// become blanks. So "AB" followed by the separator sorts before "ABC", and a shorter text comes
// before a longer one that starts the same way.
void AppendTextKey(std::string &key, std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The table is checked first, so a mapped byte never reaches the a-to-z or control
        // branches. Example: "ab\t" gives "AB " and then the separator and "ab\t".
        if (const char *as = kPrimary.letters[c])
            key.append(as);
        else if (c >= 'a' && c <= 'z')
            key.push_back(static_cast<char>(c - 'a' + 'A'));
        else if (c < 0x20)
            key.push_back(' ');
        else
            key.push_back(ch);
    }
    // The text itself decides between texts that differ only in case or accents: "u" (0x75)
    // before "ü" (0xFC), so the plain letter comes first.
    key.push_back(kSeparator);
    key.append(text);
}

std::string DateKey(std::string_view date) {
    std::string key;
    key.reserve(9 + date.size());
    AppendDateKey(key, date);
    return key;
}

void AppendDateKey(std::string &key, std::string_view date) {
    // A start past the end gives an empty part, so substr never throws on a short date; substr
    // itself shortens a part that runs past the end.
    const auto part = [date](size_t from, size_t length) {
        return from < date.size() ? date.substr(from, length) : std::string_view();
    };
    AppendDigits(key, part(6, 4), 4);
    AppendDigits(key, part(3, 2), 2);
    AppendDigits(key, part(0, 2), 2);
    // Two incomplete dates that both give zero fields are still told apart, and kept in a fixed
    // order, by the text typed after the separator.
    key.push_back(kSeparator);
    key.append(date);
}

std::string NumberKey(std::string_view digits) {
    std::string key;
    AppendNumberKey(key, digits);
    return key;
}

void AppendNumberKey(std::string &key, std::string_view digits) {
    constexpr size_t kWidth = 18;
    // "42" becomes sixteen zeros followed by "42". An empty text, a sign or 19 digits becomes
    // eighteen zeros, the same key as "0". No separator follows, so every number key is exactly 18
    // bytes long.
    bool number = !digits.empty() && digits.size() <= kWidth;
    for (char c : digits)
        number = number && c >= '0' && c <= '9';
    if (!number) {
        key.append(kWidth, '0');
        return;
    }
    key.append(kWidth - digits.size(), '0');
    key.append(digits);
}

} // namespace GermanSort
