#include "engine/FormatedText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <string>

#include "util/Cp1252.h"

namespace {

constexpr const char *kLetterTable[10] = {"0", "AIJQY1", "BKR2", "CGLS3", "DMT4", "EHNX5", "UVW6", "OZ7", "PF8", "9"};

// Value character per byte, 0 where the byte has no value; built once from the table.
const std::array<char, 256> &ValueTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int value = 9; value >= 0; --value)
            for (const char *p = kLetterTable[value]; *p; ++p)
                t[static_cast<unsigned char>(*p)] = static_cast<char>('0' + value);
        return t;
    }();
    return table;
}

FString FromStd(const std::string &s) {
    return FString(s.data(), static_cast<uint32_t>(s.size()));
}

std::string ToDecimal(long value) {
    return std::to_string(value);
}

// The key's characters selected by the filter, as letter values, as "r / d".
template <typename Filter> FString NumberOf(const FString &key, Filter take) {
    const auto &table = ValueTable();
    std::string values;
    for (uint32_t i = 0; i < key.Length(); ++i)
        if (take(key[i]))
            values += table[static_cast<unsigned char>(key[i])];
    const FString r = DigitSum(FromStd(values), true);
    return r + FString(" / ") + DigitSum(r, false);
}

} // namespace

FString LetterValue(char ch) {
    const char v = ValueTable()[static_cast<unsigned char>(ch)];
    return v ? FString(&v, 1) : FString();
}

// Per byte the key characters it stands for: none, itself in upper case, or two for Ä, Ö, Ü
// and ß; built once from the upper-case mapping.
struct TKeyChars {
    unsigned char length = 0;
    char chars[2] = {};
};
const std::array<TKeyChars, 256> &KeyTable() {
    static const std::array<TKeyChars, 256> table = [] {
        std::array<TKeyChars, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const unsigned char c = Cp1252::ToUpper(static_cast<unsigned char>(i));
            TKeyChars &k = t[static_cast<size_t>(i)];
            if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                k = {1, {static_cast<char>(c), 0}};
            else if (c == 0xC4 || c == 0xD6 || c == 0xDC)
                k = {2, {c == 0xC4 ? 'A' : c == 0xD6 ? 'O' : 'U', 'E'}};
            else if (c == 0xDF)
                k = {2, {'S', 'S'}};
        }
        return t;
    }();
    return table;
}

// Calls emit(c) for every character of the text's key, without building the key. Blanks and
// control characters at the ends have no key character, so trimming changes nothing here.
template <typename Emit> void ForEachKeyChar(std::string_view text, Emit emit) {
    const auto &table = KeyTable();
    for (const char ch : text) {
        const TKeyChars &k = table[static_cast<unsigned char>(ch)];
        if (k.length > 0)
            emit(k.chars[0]);
        if (k.length > 1)
            emit(k.chars[1]);
    }
}

// The text's key into a buffer on the stack where it fits.
template <typename Use> auto WithKey(const FString &text, Use use) {
    char small[256];
    std::string large;
    char *out = small;
    if (text.Length() > sizeof small / 2) {
        large.resize(size_t(text.Length()) * 2);
        out = large.data();
    }
    size_t n = 0;
    ForEachKeyChar(text.View(), [&](char c) { out[n++] = c; });
    return use(std::string_view(out, n));
}

FString NormalizeText(const FString &text) {
    return WithKey(text, [](std::string_view key) { return FString(key.data(), static_cast<uint32_t>(key.size())); });
}

FString DigitsOf(const FString &text) {
    const FString key = NormalizeText(text);
    const auto &table = ValueTable();
    FString digits(key);
    char *p = digits.Data();
    for (uint32_t i = 0; i < digits.Length(); ++i)
        p[i] = table[static_cast<unsigned char>(p[i])];
    return digits;
}

FString DigitSum(const FString &text, bool oneStep) {
    if (text.Length() <= 1)
        return text;
    long sum = 0;
    for (uint32_t i = 0; i < text.Length(); ++i)
        sum += DigitValue(text[i]);
    std::string current = ToDecimal(sum);
    while (!oneStep && current.size() > 1) {
        sum = 0;
        for (char c : current)
            sum += DigitValue(c);
        current = ToDecimal(sum);
    }
    return FromStd(current);
}

// The foot of the pyramid without its rows. A cell of row k is the digital root of the sum of
// the k + 1 digits above it weighted with C(k, j) (0 only when they are all 0), because
// ReducedPair is addition modulo 9 with 9 for a positive multiple of 9. So the two digits of the
// second-to-last row need only C(n - 2, j) modulo 9: linear in the text's length, where
// reducing row by row is quadratic.
FString GoldenTriangleOf(const FString &digits) {
    if (digits.Length() <= 2)
        return digits + DigitSum(digits, false);
    // A short row is reduced faster row by row than through the binomials.
    if (digits.Length() <= 64) {
        unsigned char row[64];
        const int n = static_cast<int>(digits.Length());
        for (int i = 0; i < n; ++i)
            row[i] = static_cast<unsigned char>(DigitValue(digits[static_cast<uint32_t>(i)]));
        for (int length = n; length > 2; --length)
            for (int i = 0; i + 1 < length; ++i)
                row[i] = static_cast<unsigned char>(ReducedPair(row[i], row[i + 1]));
        const char code[3] = {static_cast<char>('0' + row[0]), static_cast<char>('0' + row[1]),
                              static_cast<char>('0' + ReducedPair(row[0], row[1]))};
        return FString(code, 3);
    }
    const size_t k = digits.Length() - 2;
    // C(k, j) mod 9, carried as a unit modulo 9 and a power of 3.
    static const int kInverse[9] = {0, 1, 5, 0, 7, 2, 0, 4, 8};
    int unit = 1, threes = 0;
    long left = 0, right = 0;
    bool leftAny = false, rightAny = false;
    for (size_t j = 0; j <= k; ++j) {
        if (j > 0) {
            size_t num = k - j + 1, den = j;
            for (; num % 3 == 0; num /= 3)
                ++threes;
            for (; den % 3 == 0; den /= 3)
                --threes;
            unit = unit * static_cast<int>(num % 9) % 9 * kInverse[den % 9] % 9;
        }
        const int c = threes >= 2 ? 0 : threes == 1 ? unit * 3 % 9 : unit;
        const int a = DigitValue(digits[static_cast<uint32_t>(j)]);
        const int b = DigitValue(digits[static_cast<uint32_t>(j + 1)]);
        left += c * a;
        right += c * b;
        leftAny = leftAny || a > 0;
        rightAny = rightAny || b > 0;
    }
    const auto root = [](long sum, bool any) { return !any ? 0 : sum % 9 == 0 ? 9 : static_cast<int>(sum % 9); };
    const int l = root(left, leftAny), r = root(right, rightAny);
    const char code[3] = {static_cast<char>('0' + l), static_cast<char>('0' + r),
                          static_cast<char>('0' + ReducedPair(l, r))};
    return FString(code, 3);
}

size_t NumberChainTo(std::string_view text, bool withSlash, char *chain) {
    const auto &table = ValueTable();
    long total = 0;
    ForEachKeyChar(text, [&](char c) { total += table[static_cast<unsigned char>(c)] - '0'; });
    char *out = chain;
    for (long step = total;;) {
        char number[24];
        const int length = static_cast<int>(std::to_chars(number, number + sizeof number, step).ptr - number);
        for (int i = 0; i < length; ++i)
            *out++ = number[i];
        if (step < 10)
            break;
        long sum = 0;
        for (int i = 0; i < length; ++i)
            sum += number[i] - '0';
        step = sum;
        if (withSlash)
            *out++ = ' ', *out++ = '/', *out++ = ' ';
    }
    return static_cast<size_t>(out - chain);
}

FString NumberChain(const FString &text, bool withSlash) {
    char chain[kMaxChain];
    return FString(chain, static_cast<uint32_t>(NumberChainTo(text.View(), withSlash, chain)));
}

FString FormatTriangle(const FString &code) {
    if (code.Length() != 3)
        return {};
    const char text[] = {code[0], ' ', '/', ' ', code[1], ' ', '/', ' ', code[2]};
    return FString(text, sizeof text);
}

bool IsVowel(char ch) {
    switch (ch) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u': return true;
    default: return false;
    }
}

void TFormatedText::SetText(const FString &text) {
    if (text == m_text)
        return;
    m_text = text;
    const auto &table = ValueTable();
    WithKey(text, [&](std::string_view key) {
        m_key.Assign(key.data(), static_cast<uint32_t>(key.size()));
        m_digits.Assign(key.data(), static_cast<uint32_t>(key.size()));
        return 0;
    });
    char *p = m_digits.Data();
    for (uint32_t i = 0; i < m_digits.Length(); ++i)
        p[i] = table[static_cast<unsigned char>(p[i])];
    m_goldenTriangle = GoldenTriangleOf(m_digits);

    // Every blank starts a new initial, so two blanks in a row give a blank initial.
    const std::string_view rest = text.TrimmedView();
    m_initials = FString();
    char initials[64];
    uint32_t n = 0;
    for (size_t start = 0; start <= rest.size();) {
        const size_t blank = std::min(rest.find(' ', start), rest.size());
        if (n == sizeof initials) {
            m_initials.Append(initials, n);
            n = 0;
        }
        initials[n++] = start < rest.size() ? rest[start] : ' ';
        start = blank + 1;
    }
    m_initials.Append(initials, n);
}

void TFormatedText::SetDigitGroups(const FString &text, const FString &separator) {
    const TSplit groups(text, separator);
    FString digits;
    for (int g = 0; g < groups.Count(); ++g) {
        std::string only;
        for (char c : groups[g].View())
            if (c >= '0' && c <= '9')
                only += c;
        digits += DigitSum(FromStd(only), false);
    }
    m_digits = digits;
    m_goldenTriangle = GoldenTriangleOf(m_digits);
}

FString TFormatedText::ConsonantNumber() const {
    return NumberOf(m_key, [](char c) { return !IsVowel(c); });
}

FString TFormatedText::VowelNumber() const {
    return NumberOf(m_key, [](char c) { return IsVowel(c); });
}

FString TFormatedText::InitialsNumber() const {
    return NumberOf(NormalizeText(m_initials), [](char) { return true; });
}
