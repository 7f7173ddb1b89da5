/*
 * Builds the number pyramid of a digit string: each row below the top holds the reduced sums of
 * neighbouring values of the row above, down to one digit. Compute walks every row once, counting
 * each small triangle (a pair and the digit at its foot) and each digit, and keeps only checkpoint
 * rows. RowValues, Block and the row iterator make any other row again from the checkpoint above
 * it. Set, SetText, SetDigitGroups and SetInput choose the top row from a text or from a date's
 * digit groups. QuersummeOf, QuersummeOfGroups and NumbersOf give the same chain and golden
 * triangle without building rows.
 */
#include "engine/Dreiecke.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/FormatedText.h"

namespace {

// Each step appends " / " and the DigitSum of the step before, until a step is one character long;
// a part of one character, or an empty one, is its own chain.
FString ChainFrom(FString part) {
    FString chain = part;
    while (part.Length() > 1) {
        part = DigitSum(part, true);
        chain += " / ";
        chain += part;
    }
    return chain;
}

} // namespace

void TDreiecke::Set(const TFormatedText &text) {
    // A key equal to the last one leaves the pyramid and its counts as they are, so setting an
    // unchanged text costs nothing.
    if (text.Key() == m_sourceText)
        return;
    m_sourceText = text.Key();
    // Fewer than two key characters give no pyramid at all: rows, pair counts, chain and golden
    // triangle are all emptied. QuersummeOf and NumbersOf give empty results for the same texts.
    if (m_sourceText.Length() < 2) {
        Clear();
        m_pairCounts.clear();
        m_quersumme = FString();
        m_goldenTriangle = FString();
        return;
    }
    Compute(text.Digits());
}

FString TDreiecke::QuersummeOf(const TFormatedText &text) {
    // Sums the same digit values as Compute, so the chain equals the one Set would store, without
    // making a row.
    if (text.Key().Length() < 2)
        return FString();
    long total = 0;
    for (const char c : text.Digits().View())
        total += DigitValue(c);
    return ChainFrom(FString(static_cast<int>(total)));
}

FString TDreiecke::QuersummeOfGroups(const FString &text, const FString &separator) {
    FString all, reduced;
    ReduceGroups(text, separator, all, reduced);
    // The chain runs over every digit of all groups, not over the reduced groups, as in
    // SetDigitGroups.
    return ChainFrom(DigitSum(all, true));
}

void TDreiecke::ReduceGroups(const FString &text, const FString &separator, FString &all, FString &reduced,
                             FString *source) {
    const TSplit groups(text, separator);
    for (int g = 0; g < groups.Count(); ++g) {
        // Any character that is not a digit counts as 0 in both results; source keeps each group
        // unchanged, followed by one blank.
        FString digits(groups[g]);
        char *p = digits.Data();
        for (uint32_t i = 0; i < digits.Length(); ++i)
            if (p[i] < '0' || p[i] > '9')
                p[i] = '0';
        reduced += DigitSum(digits, false);
        all += digits;
        if (source) {
            *source += groups[g];
            *source += ' ';
        }
    }
}

void TDreiecke::SetText(const FString &text) {
    m_isDate = false;
    Set(TFormatedText(text));
}

void TDreiecke::SetDigitGroups(const FString &text, const FString &separator) {
    FString reduced;
    FString all;
    FString source;
    ReduceGroups(text, separator, all, reduced, &source);
    m_sourceText = source.Trimmed();
    m_isDate = true;
    // Compute sets the chain from the reduced digits, and the next line overwrites it with the
    // chain of all digits, so this order is needed. With no group at all, reduced is empty and
    // Compute keeps the rows that SetText made before.
    Compute(reduced);
    m_quersumme = ChainFrom(DigitSum(all, true));
}

void TDreiecke::SetInput(const FString &text, bool dateOrTime) {
    // The text's own pyramid first: a date without any digit group keeps it.
    SetText(text);
    if (dateOrTime)
        SetDigitGroups(DateGroupsText(text), FString("."));
}

FString TDreiecke::DateGroupsText(const FString &text) {
    std::string groups;
    // Blanks are dropped and colons become dots: "1 2:5" gives "12.5".
    for (const char c : text.View())
        if (c != ' ')
            groups += c == ':' ? '.' : c;
    return FString(groups.data(), static_cast<uint32_t>(groups.size()));
}

TDreiecke::TNumbers TDreiecke::NumbersOf(const FString &text, bool dateOrTime) {
    const TFormatedText formatted(text);
    TNumbers numbers{QuersummeOf(formatted),
                     formatted.Key().Length() < 2 ? FString() : GoldenTriangleOf(formatted.Digits())};
    if (!dateOrTime)
        return numbers;
    FString all, reduced;
    ReduceGroups(DateGroupsText(text), FString("."), all, reduced);
    numbers.Quersumme = ChainFrom(DigitSum(all, true));
    // Compute leaves the text's rows when there is no group, and a single digit has no foot.
    if (!reduced.IsEmpty())
        numbers.GoldenTriangle = reduced.Length() < 2 ? FString() : GoldenTriangleOf(reduced);
    return numbers;
}

namespace {

// The reduced sum of every pair of digit values, by 10 * a + b.
constexpr std::array<unsigned char, 100> kReduced = [] {
    // A sum of ten or more loses 9, so every entry stays 0..9 and can index the table again. 7 + 8
    // = 15 gives 6, 9 + 9 gives 9, and only 0 + 0 gives 0.
    std::array<unsigned char, 100> t{};
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            t[static_cast<size_t>(a * 10 + b)] = static_cast<unsigned char>(a + b < 10 ? a + b : a + b - 9);
    return t;
}();

// The row below a row of digit values, in place: the row gets one value shorter.
void NextRow(std::string &values) {
    unsigned char *v = reinterpret_cast<unsigned char *>(values.data());
    const size_t n = values.size();
    // Working left to right in place is sound: v[i + 1] still holds the upper row's value when
    // v[i] is written, and it is overwritten only in the next step.
    for (size_t i = 0; i + 1 < n; ++i)
        v[i] = kReduced[static_cast<size_t>(v[i] * 10 + v[i + 1])];
    values.pop_back();
}

std::string ValuesOf(std::string_view row) {
    std::string values(row.size(), '\0');
    for (size_t i = 0; i < row.size(); ++i)
        values[i] = static_cast<char>(DigitValue(row[i]));
    return values;
}

FString DigitsOfValues(const std::string &values) {
    FString row(values.data(), static_cast<uint32_t>(values.size()));
    char *p = row.Data();
    for (uint32_t i = 0; i < row.Length(); ++i)
        p[i] = static_cast<char>('0' + p[i]);
    return row;
}

} // namespace

// Resets only rows, checkpoints and digit counts. Pair counts, chain and golden triangle are left
// to the caller: Set empties them and Compute rebuilds them.
void TDreiecke::Clear() {
    m_top = FString();
    m_rowCount = 0;
    m_checkpoints.clear();
    m_checkpointStep = 1;
    m_digitCounts.fill(0);
}

void TDreiecke::Compute(const FString &digits) {
    // No digits: the rows and counts of the last pyramid stay, and only the pair order is sorted
    // again; SetDigitGroups and NumbersOf rely on this.
    if (digits.IsEmpty()) {
        SortPairs();
        return;
    }

    Clear();
    m_top = digits;
    const size_t n = digits.Length();
    m_rowCount = n;
    m_pairCounts.clear();
    long total = 0;
    for (uint32_t i = 0; i < digits.Length(); ++i)
        total += DigitValue(digits[i]);
    m_quersumme = ChainFrom(FString(static_cast<int>(total)));
    // At most about 64 rows are kept, so that a view reads any row from one at most a step above.
    m_checkpointStep = std::max<size_t>(16, (n + 63) / 64);

    // Each row is made from the row above and its small triangles counted as it goes. A key is
    // counted by its code; the top row may hold other characters (Compute takes any text), whose
    // keys are counted by a search of their short list. The order of first appearance is kept
    // for the stable sort below.
    std::array<uint64_t, 100> pairs{}; // by 10 * upper left + upper right
    std::array<bool, 100> seen{};
    std::vector<int> order;                              // >= 0: a pair index; < 0: -1 - other index
    std::vector<std::pair<FString, uint64_t>> otherKeys; // keys with characters other than digits
    const std::string_view top = digits.View();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string values = ValuesOf(top);
    // With other characters, row 0 is counted here character by character. Its values are kept as
    // checkpoint 0 (0 is a multiple of every step) and moved on to row 1, so the loop below starts
    // at k = 1 and does not count the top's pairs again.
    if (!std::all_of(top.begin(), top.end(), isDigit)) {
        for (size_t i = 0; i + 1 < n; ++i) {
            if (isDigit(top[i]) && isDigit(top[i + 1])) {
                const size_t p = static_cast<size_t>((top[i] - '0') * 10 + (top[i + 1] - '0'));
                if (!seen[p])
                    seen[p] = true, order.push_back(static_cast<int>(p));
                ++pairs[p];
                continue;
            }
            // A pair holding a non-digit keeps its two characters and the reduced sum of their
            // values as its key, so pairs of equal values but different characters are counted
            // apart.
            const char key[3] = {top[i], top[i + 1],
                                 static_cast<char>('0' + ReducedPair(DigitValue(top[i]), DigitValue(top[i + 1])))};
            const FString k(key, 3);
            auto it = std::find_if(otherKeys.begin(), otherKeys.end(), [&](const auto &o) { return o.first == k; });
            if (it == otherKeys.end()) {
                // Order holds -1 - index for these keys: the first is -1, the second -2, never
                // meeting the pair indexes 0..99.
                order.push_back(-1 - static_cast<int>(otherKeys.size()));
                otherKeys.emplace_back(k, 1);
            } else {
                ++it->second;
            }
        }
        m_checkpoints.push_back(values);
        NextRow(values);
    }
    std::array<std::array<uint32_t, 100>, 4> rowPairs{};
    std::string below;
    // k is the number of the row held in values, 0 or 1 as above; the loop ends at the one-digit
    // foot.
    for (size_t k = n - values.size(); values.size() > 1; ++k) {
        if (k % m_checkpointStep == 0)
            m_checkpoints.push_back(values);
        const unsigned char *u = reinterpret_cast<const unsigned char *>(values.data());
        const size_t len = values.size();
        below.resize(len - 1);
        unsigned char *b = reinterpret_cast<unsigned char *>(below.data());
        // Four tallies taken in turn, so that neighbouring equal pairs do not wait on each other.
        for (auto &tally : rowPairs)
            tally.fill(0);
        size_t i = 0;
        // Unrolled by four while a fifth value exists: a row of 7 values has its pairs 0..3
        // counted here and pairs 4 and 5 in the loop below.
        for (; i + 4 < len; i += 4) {
            const size_t p0 = static_cast<size_t>(u[i] * 10 + u[i + 1]);
            const size_t p1 = static_cast<size_t>(u[i + 1] * 10 + u[i + 2]);
            const size_t p2 = static_cast<size_t>(u[i + 2] * 10 + u[i + 3]);
            const size_t p3 = static_cast<size_t>(u[i + 3] * 10 + u[i + 4]);
            ++rowPairs[0][p0], ++rowPairs[1][p1], ++rowPairs[2][p2], ++rowPairs[3][p3];
            b[i] = kReduced[p0], b[i + 1] = kReduced[p1], b[i + 2] = kReduced[p2], b[i + 3] = kReduced[p3];
        }
        for (; i + 1 < len; ++i) {
            const size_t p = static_cast<size_t>(u[i] * 10 + u[i + 1]);
            ++rowPairs[0][p];
            b[i] = kReduced[p];
        }
        // Pairs met for the first time in this row take their places in the order in which the
        // row meets them (rare: at most 100 times in all).
        bool fresh = false;
        for (size_t p = 0; p < 100; ++p) {
            const uint32_t met = rowPairs[0][p] + rowPairs[1][p] + rowPairs[2][p] + rowPairs[3][p];
            pairs[p] += met;
            fresh = fresh || (met && !seen[p]);
        }
        // The row is walked again only when it met a new pair, so that the order stays by first
        // appearance within the row and not by pair index.
        if (fresh)
            for (size_t i = 0; i + 1 < len; ++i) {
                const size_t p = static_cast<size_t>(u[i] * 10 + u[i + 1]);
                if (!seen[p])
                    seen[p] = true, order.push_back(static_cast<int>(p));
            }
        // Swapping reuses both buffers, so below is not made anew for each row.
        values.swap(below);
    }
    if (m_checkpoints.empty())
        m_checkpoints.push_back(values); // a single digit

    // Every digit below the top row is the foot of exactly one small triangle.
    for (const char c : top)
        if (isDigit(c))
            ++m_digitCounts[static_cast<size_t>(c - '0')];
    // Each pair's count adds to the digit at its foot; characters of the top row other than digits
    // are not counted as digits.
    for (size_t p = 0; p < 100; ++p)
        m_digitCounts[kReduced[p]] += pairs[p];
    for (const auto &[key, count] : otherKeys)
        m_digitCounts[static_cast<size_t>(key[2] - '0')] += count;

    // m_pairCounts follows the order of first appearance. Each key is upper left, upper right and
    // foot: pair 78 gives "786" (7 + 8 = 15, less 9), with its count.
    m_pairCounts.reserve(order.size());
    for (const int o : order) {
        if (o >= 0) {
            const char key[3] = {static_cast<char>('0' + o / 10), static_cast<char>('0' + o % 10),
                                 static_cast<char>('0' + kReduced[static_cast<size_t>(o)])};
            m_pairCounts.emplace_back(FString(key, 3), static_cast<int>(pairs[static_cast<size_t>(o)]));
        } else {
            const auto &other = otherKeys[static_cast<size_t>(-1 - o)];
            m_pairCounts.emplace_back(other.first, static_cast<int>(other.second));
        }
    }

    // The golden triangle is the foot triangle: the two digits of row n - 2 followed by the foot.
    // Top "123" gives rows "123", "35", "8" and so "358"; for n = 2 the first two characters come
    // from the top as given.
    if (n >= 2) {
        std::vector<std::string> foot;
        Block(n - 2, n - 1, 0, 2, foot);
        const std::string golden = foot[0] + foot[1];
        m_goldenTriangle = FString(golden.data(), static_cast<uint32_t>(golden.size()));
    } else {
        m_goldenTriangle = FString();
    }
    SortPairs();
}

std::string TDreiecke::RowValues(size_t k) const {
    // The nearest checkpoint at or above row k, clipped to the last one kept: with step 16, row 40
    // starts from row 32 and takes 8 NextRow steps. Needs k < RowCount and at least one
    // checkpoint, as Compute leaves them.
    const size_t c = std::min(k / m_checkpointStep, m_checkpoints.size() - 1);
    std::string values = m_checkpoints[c];
    for (size_t row = c * m_checkpointStep; row < k; ++row)
        NextRow(values);
    return values;
}

void TDreiecke::Block(size_t firstRow, size_t lastRow, size_t firstPos, size_t endPos,
                      std::vector<std::string> &out) const {
    out.clear();
    // Out stays empty for an empty pyramid or for rows outside it.
    if (m_rowCount == 0 || firstRow >= m_rowCount || lastRow < firstRow)
        return;
    lastRow = std::min(lastRow, m_rowCount - 1);
    out.resize(lastRow - firstRow + 1);
    // Row k + 1 at position j needs row k at j and j + 1: the part of the checkpoint row that
    // the block needs is wider by the number of rows between them.
    const size_t c = std::min(firstRow / m_checkpointStep, m_checkpoints.size() - 1);
    const size_t from = c * m_checkpointStep;
    const std::string &start = m_checkpoints[c];
    // From here on out already has one string per row, so a window to the right of the checkpoint
    // row returns those rows empty.
    if (firstPos >= start.size())
        return;
    // Each row down needs one more value on the right, and each NextRow shrinks the window by one,
    // so its right edge keeps pace with the rows. For the golden triangle of "123" (rows 1..2,
    // positions 0..2): need = min(3, 2 + 2) = 3.
    const size_t need = std::min(start.size(), endPos + (lastRow - from));
    if (need <= firstPos)
        return;
    std::string values = start.substr(firstPos, need - firstPos);
    // Rows above firstRow are made only to reach it; the loop also stops if the window runs out.
    for (size_t k = from; k <= lastRow && !values.empty(); ++k) {
        if (k >= firstRow) {
            const size_t length = k < m_rowCount ? m_rowCount - k : 0;
            const size_t end = std::min(endPos, length);
            std::string &row = out[k - firstRow];
            if (end > firstPos) {
                // Row 0 is read from m_top, so characters other than digits show as given.
                if (k == 0) {
                    row.assign(m_top.View().substr(firstPos, end - firstPos));
                } else {
                    row.assign(values, 0, end - firstPos);
                    for (char &ch : row)
                        ch = static_cast<char>('0' + ch);
                }
            }
        }
        NextRow(values);
    }
}

TDreiecke::TRowIterator::TRowIterator(const TDreiecke *pyramid, size_t k) : m_pyramid(pyramid), m_k(k) {
    // An iterator at or past the foot holds no row; end() is built this way.
    if (k < pyramid->m_rowCount) {
        m_values = pyramid->RowValues(k);
        m_row = k == 0 ? pyramid->m_top : DigitsOfValues(m_values);
    }
}

TDreiecke::TRowIterator &TDreiecke::TRowIterator::operator++() {
    // Each step makes the next row from the one held with a single NextRow, not from a checkpoint.
    ++m_k;
    if (m_k < m_pyramid->m_rowCount) {
        NextRow(m_values);
        m_row = DigitsOfValues(m_values);
    } else {
        m_values.clear();
        m_row = FString();
    }
    return *this;
}

TDreiecke::TRowIterator TDreiecke::TRowRange::begin() const {
    return TRowIterator(m_pyramid, 0);
}

TDreiecke::TRowIterator TDreiecke::TRowRange::end() const {
    return TRowIterator(m_pyramid, m_pyramid->m_rowCount);
}

size_t TDreiecke::TRowRange::size() const {
    return m_pyramid->m_rowCount;
}

FString TDreiecke::TRowRange::operator[](size_t k) const {
    if (k >= m_pyramid->m_rowCount)
        return FString();
    // Each call makes the row again from its checkpoint, with up to a step's worth of NextRow
    // calls; walking Rows() is cheaper when many rows are read.
    return k == 0 ? m_pyramid->m_top : DigitsOfValues(m_pyramid->RowValues(k));
}

bool operator==(const TDreiecke::TRowRange &a, const std::vector<FString> &b) {
    if (a.size() != b.size())
        return false;
    size_t k = 0;
    // Rows are compared in turn as the iterator makes them, so only one is held at a time.
    for (const FString &row : a)
        if (!(row == b[k++]))
            return false;
    return true;
}

void TDreiecke::SortPairs() {
    std::stable_sort(m_pairCounts.begin(), m_pairCounts.end(), [](const TPair &a, const TPair &b) {
        // Most frequent first, equal counts by the key's value as a number; stable_sort keeps
        // first appearance for keys that are equal in it.
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.ToLong() < b.first.ToLong();
    });
}
