#pragma once

// Letter values after Cheiro, digit sums, number chains and golden triangle codes.
// All texts are code page 1252.

#include "util/HashList.h"

FString LetterValue(char ch);
FString NormalizeText(const FString &text);
FString DigitsOf(const FString &text);
FString DigitSum(const FString &text, bool oneStep);
FString GoldenTriangleOf(const FString &digits);
FString NumberChain(const FString &text, bool withSlash);
// NumberChain into chain, which holds kMaxChain bytes; its length. Makes no string.
constexpr size_t kMaxChain = 96;
size_t NumberChainTo(std::string_view text, bool withSlash, char *chain);
FString FormatTriangle(const FString &code);
bool IsVowel(char ch);

// Value of a digit character, 0 for anything else.
inline int DigitValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
// Reduced sum of two digit values (0 to 9 each): one digit.
inline int ReducedPair(int a, int b) {
    const int s = a + b;
    return s < 10 ? s : s - 9;
}

class TFormatedText {
public:
    TFormatedText() = default;
    explicit TFormatedText(const FString &text) { SetText(text); }

    void SetText(const FString &text);
    void SetDigitGroups(const FString &text, const FString &separator);

    FString ConsonantNumber() const;
    FString VowelNumber() const;
    FString InitialsNumber() const;

    const FString &Digits() const { return m_digits; }
    const FString &Key() const { return m_key; }
    const FString &GoldenTriangle() const { return m_goldenTriangle; }
    const FString &Text() const { return m_text; }
    const FString &Initials() const { return m_initials; }

private:
    FString m_digits;
    FString m_key;
    FString m_goldenTriangle;
    FString m_text;
    FString m_initials;
};
