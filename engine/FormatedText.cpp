#include "engine/FormatedText.h"

#include <algorithm>
#include <array>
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

// Calls emit(c) for every character of the text's key, without building the key.
template <typename Emit> void ForEachKeyChar(const FString &text, Emit emit) {
    for (const char ch : text.TrimmedView()) {
        const unsigned char c = Cp1252::ToUpper(static_cast<unsigned char>(ch));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            emit(static_cast<char>(c));
        } else if (c == 0xC4 || c == 0xD6 || c == 0xDC) {
            emit(c == 0xC4 ? 'A' : c == 0xD6 ? 'O' : 'U');
            emit('E');
        } else if (c == 0xDF) {
            emit('S');
            emit('S');
        }
    }
}

FString NormalizeText(const FString &text) {
    std::string key;
    key.reserve(text.Length() + 4);
    ForEachKeyChar(text, [&](char c) { key += c; });
    return FromStd(key);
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

FString GoldenTriangleOf(const FString &digits) {
    if (digits.Length() <= 2)
        return digits + DigitSum(digits, false);
    std::string row(digits.View());
    for (char &c : row)
        c = static_cast<char>(DigitValue(c));
    while (row.size() > 2) {
        for (size_t i = 0; i + 1 < row.size(); ++i)
            row[i] = static_cast<char>(ReducedPair(row[i], row[i + 1]));
        row.pop_back();
    }
    const char code[3] = {static_cast<char>('0' + row[0]), static_cast<char>('0' + row[1]),
                          static_cast<char>('0' + ReducedPair(row[0], row[1]))};
    return FString(code, 3);
}

FString NumberChain(const FString &text, bool withSlash) {
    const auto &table = ValueTable();
    long total = 0;
    ForEachKeyChar(text, [&](char c) { total += table[static_cast<unsigned char>(c)] - '0'; });
    std::string current = ToDecimal(total);
    std::string chain = current;
    while (current.size() > 1) {
        long sum = 0;
        for (char c : current)
            sum += DigitValue(c);
        current = ToDecimal(sum);
        if (withSlash)
            chain += " / ";
        chain += current;
    }
    return FromStd(chain);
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
    m_key = NormalizeText(text);
    const auto &table = ValueTable();
    m_digits = m_key;
    char *p = m_digits.Data();
    for (uint32_t i = 0; i < m_digits.Length(); ++i)
        p[i] = table[static_cast<unsigned char>(p[i])];
    m_goldenTriangle = GoldenTriangleOf(m_digits);

    // Every blank starts a new initial, so two blanks in a row give a blank initial.
    const std::string_view rest = text.TrimmedView();
    std::string initials;
    for (size_t start = 0; start <= rest.size();) {
        const size_t blank = std::min(rest.find(' ', start), rest.size());
        initials += start < rest.size() ? rest[start] : ' ';
        start = blank + 1;
    }
    m_initials = FromStd(initials);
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
