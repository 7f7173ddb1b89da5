/*
 * Name characters are checked after code page 1252 upper-casing, name fields are filtered and then
 * capitalised, and date or time recognition comes down to fixed-width mask matching on the trimmed
 * text.
 */
#include "charts/InputRules.h"

#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"

namespace InputRules {

bool IsNameCharacter(unsigned char c) {
    const unsigned char upper = Cp1252::ToUpper(c);
    // ß and the blank are tested on the byte as typed; every other letter is tested by its
    // upper-case form.
    return (upper >= 'A' && upper <= 'Z') || upper == 0xC4 || upper == 0xD6 || upper == 0xDC || c == 0xDF || c == ' ';
}

FString NameFieldText(const FString &typed) {
    FString kept;
    for (uint32_t i = 0; i < typed.Length(); ++i)
        if (IsNameCharacter(static_cast<unsigned char>(typed[i])))
            kept += typed[i];
    return CapitalizeWords(kept);
}

FString TitleValue(const FString &typed, TTitleType type) {
    return (type == TTitleType::Text ? CapitalizeWords(typed) : typed).Trimmed();
}

bool FitsMask(std::string_view text, std::string_view mask) {
    if (text.size() != mask.size())
        return false;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = text[i];
        // A blank counts as a digit, so "1 :05" fits "99:99", while "12.05" fails at the
        // separator.
        if (mask[i] == '9' ? !(c == ' ' || (c >= '0' && c <= '9')) : c != mask[i])
            return false;
    }
    return true;
}

bool IsDateOrTimeText(const FString &text) {
    const FString trimmed = text.Trimmed();
    return FitsMask(trimmed.View(), "99.99.9999") || FitsMask(trimmed.View(), "99:99");
}

bool IsDateKind(int rowType, const FString &text) {
    // A known row type decides alone, even when the text looks like a date.
    if (rowType >= 0)
        return rowType == static_cast<int>(TTitleType::Date) || rowType == static_cast<int>(TTitleType::Time);
    return IsDateOrTimeText(text);
}

} // namespace InputRules
