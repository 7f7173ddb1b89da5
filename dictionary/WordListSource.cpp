/*
 * Supplies word lists with their columns and row data. WordListColumns defines four filter columns
 * (text, chain, triangle, target) with their accepted characters and preset filter entries.
 * TWordListSource reads a vector of entry pointers. TWoerterbuchListSource reads the store through
 * one of its listing orders, walked backwards for descending sorts, and filters rows by first
 * testing the triangle columns once for each of the store's 162 sections.
 */
#include "dictionary/WordListSource.h"

#include <algorithm>
#include <string>

#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "util/Cp1252.h"

std::vector<TListColumn> WordListColumns(const QString &firstCaption, const QString &firstAccepted,
                                         int firstMinimumWidth, int triangleMinimumWidth) {
    // Each column's entry list starts with "*"; the loops below add one preset per letter or
    // digit, such as "A*", "*3", "3*" and "3".
    TListColumn text{firstCaption, firstAccepted, {QStringLiteral("*")}};
    TListColumn chain{QStringLiteral("Quersumme"), QStringLiteral("*?0123456789 /"), {QStringLiteral("*")}};
    TListColumn triangle{QStringLiteral("Goldenes Dreieck"), QStringLiteral("*?123456789"), {QStringLiteral("*")}};
    TListColumn target{QStringLiteral("Ziel-Zahl"), QStringLiteral("*?123456789"), {QStringLiteral("*")}};
    for (char c = 'A'; c <= 'Z'; ++c)
        text.entries << QString(QLatin1Char(c)) + u'*';
    for (char d = '1'; d <= '9'; ++d) {
        chain.entries << u'*' + QString(QLatin1Char(d));
        triangle.entries << QString(QLatin1Char(d)) + u'*';
        target.entries << QString(QLatin1Char(d));
    }
    text.minimumWidth = firstMinimumWidth;
    chain.maxLength = 20;
    chain.selectedEntry = 0;
    triangle.maxLength = 2;
    triangle.minimumWidth = triangleMinimumWidth;
    triangle.reachesRight = true;
    target.maxLength = 1;
    target.pickOnly = true;
    target.selectedEntry = 0;
    target.reachesRight = true;
    return {text, chain, triangle, target};
}

QString TWordListSource::Text(int row, int column) const {
    const TWoerterbuch::TWort &w = *m_sorted[static_cast<size_t>(row)];
    switch (column) {
    case 0: return Codec::ToQ(w.Text);
    case 1: return Codec::ToQ(w.NumberChain);
    case 2: return Codec::ToQ(w.GoldenTriangle);
    default: return QString::number(w.TargetNumber);
    }
}

FString TWordListSource::FilterValue(int row, int column) const {
    const TWoerterbuch::TWort &w = *m_sorted[static_cast<size_t>(row)];
    switch (column) {
    case 0: return Cp1252::ToUpper(w.Text);
    case 1: return w.NumberChain;
    // Only the first two digits of the golden triangle are filtered on, matching the triangle
    // column's maxLength of 2.
    case 2: return w.GoldenTriangle.Length() > 2 ? FString(w.GoldenTriangle.Data(), 2) : w.GoldenTriangle;
    default: return FString(std::to_string(w.TargetNumber).c_str());
    }
}

namespace {

QString ToQ(std::string_view text) {
    return Codec::ToQ(FString(text.data(), static_cast<uint32_t>(text.size())));
}

} // namespace

// Keeps a pointer to the store's order for the column; WordAt and FindRow depend on it, and a
// descending sort reverses the same order rather than asking for another.
void TWoerterbuchListSource::Order(int column, bool descending) {
    m_order = &m_store.ListingOrder(column);
    m_column = column;
    m_descending = descending;
}

TWoerterbuch::TListed TWoerterbuchListSource::WordAt(int row) const {
    const size_t r = static_cast<size_t>(row);
    // Descending rows count from the end: with 10 entries, row 0 reads position 9.
    return m_store.Listed((*m_order)[m_descending ? m_order->size() - 1 - r : r]);
}

QString TWoerterbuchListSource::Text(int row, int column) const {
    const TWoerterbuch::TListed w = WordAt(row);
    switch (column) {
    case 0: return ToQ(w.Text);
    case 1: {
        char chain[kMaxChain];
        // NumberChainTo writes the chain into the buffer and returns its length.
        return ToQ(std::string_view(chain, NumberChainTo(w.Key, true, chain)));
    }
    case 2: return ToQ(std::string_view(w.Code, w.CodeLength));
    default: return QString::number(w.TargetNumber);
    }
}

// The result views m_value, so it holds only until the next Value call; Matches uses each value
// before asking for the next.
std::string_view TWoerterbuchListSource::Value(const TWoerterbuch::TListed &w, int column) const {
    m_value.clear();
    switch (column) {
    case 0:
        for (const char c : w.Text)
            m_value += static_cast<char>(Cp1252::ToUpper(static_cast<unsigned char>(c)));
        break;
    case 1: {
        char chain[kMaxChain];
        m_value.append(chain, NumberChainTo(w.Key, true, chain));
        break;
    }
    case 2: m_value.append(w.Code, 2); break;
    // The target number is written as a single digit character.
    default: m_value += static_cast<char>('0' + w.TargetNumber); break;
    }
    return m_value;
}

FString TWoerterbuchListSource::FilterValue(int row, int column) const {
    const std::string_view value = Value(WordAt(row), column);
    return FString(value.data(), static_cast<uint32_t>(value.size()));
}

namespace {

// Where a word's golden triangle is in a table by it: its first two digits and its length.
size_t CodeSlot(const TWoerterbuch::TListed &w) {
    // Example: code "35" of length 3 gives ((2 * 9) + 4) * 2 = 44, length 2 gives 45; the 81
    // two-digit starts times two lengths make the 162 slots.
    return static_cast<size_t>(((w.Code[0] - '1') * 9 + (w.Code[1] - '1')) * 2 + (w.CodeLength == 2 ? 1 : 0));
}

} // namespace

bool TWoerterbuchListSource::Matches(const TWoerterbuch::TListed &w, const std::vector<TWildCards> &matchers,
                                     const std::array<bool, 162> &bySection) const {
    if (!bySection[CodeSlot(w)])
        return false;
    // Only the text and chain columns are tested per word here; the triangle and target columns
    // were settled per slot in bySection.
    for (int c = 0; c < 2 && c < static_cast<int>(matchers.size()); ++c)
        if (!matchers[static_cast<size_t>(c)].IsStar() && !matchers[static_cast<size_t>(c)].Match(Value(w, c)))
            return false;
    return true;
}

void TWoerterbuchListSource::Filter(const std::vector<TWildCards> &matchers, std::vector<int> &shown) const {
    const int count = Count();
    shown.reserve(static_cast<size_t>(count));
    const bool all = std::all_of(matchers.begin(), matchers.end(), [](const TWildCards &m) { return m.IsStar(); });
    // When every filter is a star, every row is shown without reading a word.
    if (all) {
        for (int row = 0; row < count; ++row)
            shown.push_back(row);
        return;
    }
    // The golden triangle's columns (its first two digits, the target number) have one value for
    // each section of the store: they are tested once for each.
    std::array<bool, 162> bySection{};
    for (size_t slot = 0; slot < bySection.size(); ++slot) {
        TWoerterbuch::TListed w;
        const int first = static_cast<int>(slot / 2) / 9 + 1, second = static_cast<int>(slot / 2) % 9 + 1;
        w.Code[0] = static_cast<char>('0' + first);
        w.Code[1] = static_cast<char>('0' + second);
        w.CodeLength = slot % 2 ? 2 : 3;
        // Odd slots have length 2 and get target number 0, which Value then writes as the digit 0.
        w.TargetNumber = slot % 2 ? 0 : ReducedPair(first, second);
        bySection[slot] = true;
        for (size_t c = 2; c < matchers.size(); ++c)
            bySection[slot] =
                bySection[slot] && (matchers[c].IsStar() || matchers[c].Match(Value(w, static_cast<int>(c))));
    }
    for (int row = 0; row < count; ++row)
        if (Matches(WordAt(row), matchers, bySection))
            shown.push_back(row);
}

std::optional<int> TWoerterbuchListSource::FindRow(const QString &text) const {
    if (!m_order)
        return -1;
    // ListingPosition gives the place in the listing order, which is reversed in the same way as
    // WordAt for a descending sort.
    const std::optional<size_t> at = m_store.ListingPosition(m_column, Codec::FromQ(text));
    if (!at)
        return -1;
    const int row = static_cast<int>(m_descending ? m_order->size() - 1 - *at : *at);
    // A text that code page 1252 cannot hold is no stored word's.
    return Text(row, 0) == text ? row : -1;
}
