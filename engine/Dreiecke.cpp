#include "engine/Dreiecke.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/FormatedText.h"

namespace {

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
    if (text.Key() == m_sourceText)
        return;
    m_sourceText = text.Key();
    if (m_sourceText.Length() < 2) {
        Clear();
        m_pairCounts.clear();
        m_quersumme = FString();
        m_goldenTriangle = FString();
        return;
    }
    if (!Follow(text.Digits()))
        Compute(text.Digits());
    m_textTop = true;
}

FString TDreiecke::QuersummeOf(const TFormatedText &text) {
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
    return ChainFrom(DigitSum(all, true));
}

void TDreiecke::ReduceGroups(const FString &text, const FString &separator, FString &all, FString &reduced,
                             FString *source) {
    const TSplit groups(text, separator);
    for (int g = 0; g < groups.Count(); ++g) {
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

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// The code of the small triangle of a pair: upper left, upper right, the digit below.
FString PairCode(size_t p) {
    const char key[3] = {static_cast<char>('0' + p / 10), static_cast<char>('0' + p % 10),
                         static_cast<char>('0' + kReduced[p])};
    return FString(key, 3);
}

using TRowTally = std::array<std::array<uint32_t, 100>, 4>;

// The pairs of a row of values counted and the row below written. Four tallies taken in turn,
// so that neighbouring equal pairs do not wait on each other.
void CountRow(const unsigned char *u, size_t len, unsigned char *b, TRowTally &rowPairs) {
    for (auto &tally : rowPairs)
        tally.fill(0);
    size_t i = 0;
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
}

FString DigitsOfValues(const std::string &values) {
    FString row(values.data(), static_cast<uint32_t>(values.size()));
    char *p = row.Data();
    for (uint32_t i = 0; i < row.Length(); ++i)
        p[i] = static_cast<char>('0' + p[i]);
    return row;
}

} // namespace

void TDreiecke::Clear() {
    m_top = FString();
    m_rowCount = 0;
    m_checkpoints.clear();
    m_checkpointStep = 1;
    m_digitCounts.fill(0);
    m_left.clear();
    m_right.clear();
    m_pairTally.fill(0);
    m_total = 0;
    m_digitTop = false;
    m_textTop = false;
}

// The pairs by code in the order of their first appearance (kept for the stable sort), and the
// keys with other characters than digits, which only a top row given as any text can hold.
struct TDreiecke::TTally {
    std::array<uint64_t, 100> pairs{};
    std::array<bool, 100> seen{};
    std::vector<int> order; // >= 0: a pair index; < 0: -1 - other index
    std::vector<std::pair<FString, uint64_t>> others;

    void Note(size_t p) {
        if (!seen[p])
            seen[p] = true, order.push_back(static_cast<int>(p));
    }
};

void TDreiecke::Compute(const FString &digits) {
    if (digits.IsEmpty()) {
        SortPairs();
        return;
    }
    Clear();
    m_top = digits;
    m_rowCount = digits.Length();
    m_pairCounts.clear();
    for (const char c : digits.View())
        m_total += DigitValue(c);
    m_quersumme = ChainFrom(FString(static_cast<int>(m_total)));
    // At most about 64 rows are kept, so that a view reads any row from one at most a step above.
    m_checkpointStep = std::max<size_t>(16, (m_rowCount + 63) / 64);

    const std::string_view top = digits.View();
    m_digitTop = std::all_of(top.begin(), top.end(), IsDigitChar);
    TTally tally;
    std::string values = ValuesOf(top);
    if (!m_digitTop) {
        CountTopRow(top, tally);
        KeepRow(0, values);
        NextRow(values);
    }
    CountRows(std::move(values), tally);
    TakeCounts(top, tally);
    SetFoot();
    SortPairs();
}

// A key is counted by its code; the keys with other characters by a search of their short list.
void TDreiecke::CountTopRow(std::string_view top, TTally &tally) const {
    for (size_t i = 0; i + 1 < top.size(); ++i) {
        if (IsDigitChar(top[i]) && IsDigitChar(top[i + 1])) {
            const size_t p = static_cast<size_t>((top[i] - '0') * 10 + (top[i + 1] - '0'));
            tally.Note(p);
            ++tally.pairs[p];
            continue;
        }
        const char key[3] = {top[i], top[i + 1],
                             static_cast<char>('0' + ReducedPair(DigitValue(top[i]), DigitValue(top[i + 1])))};
        const FString k(key, 3);
        auto &others = tally.others;
        auto it = std::find_if(others.begin(), others.end(), [&](const auto &o) { return o.first == k; });
        if (it == others.end()) {
            tally.order.push_back(-1 - static_cast<int>(others.size()));
            others.emplace_back(k, 1);
        } else {
            ++it->second;
        }
    }
}

void TDreiecke::KeepRow(size_t k, const std::string &values) {
    if (k % m_checkpointStep == 0)
        m_checkpoints.push_back(values);
    m_left.push_back(values.front());
    m_right.push_back(values.back());
}

// Each row is made from the row above and its small triangles counted as it goes.
void TDreiecke::CountRows(std::string values, TTally &tally) {
    TRowTally rowPairs{};
    std::string below;
    for (size_t k = m_rowCount - values.size(); values.size() > 1; ++k) {
        KeepRow(k, values);
        const size_t len = values.size();
        below.resize(len - 1);
        CountRow(reinterpret_cast<const unsigned char *>(values.data()), len,
                 reinterpret_cast<unsigned char *>(below.data()), rowPairs);
        // Pairs met for the first time in this row take their places in the order in which the
        // row meets them (rare: at most 100 times in all).
        bool fresh = false;
        for (size_t p = 0; p < 100; ++p) {
            const uint32_t met = rowPairs[0][p] + rowPairs[1][p] + rowPairs[2][p] + rowPairs[3][p];
            tally.pairs[p] += met;
            fresh = fresh || (met && !tally.seen[p]);
        }
        if (fresh)
            for (size_t i = 0; i + 1 < len; ++i)
                tally.Note(static_cast<size_t>(values[i] * 10 + values[i + 1]));
        values.swap(below);
    }
    if (values.size() == 1) {
        if (m_checkpoints.empty())
            m_checkpoints.push_back(values); // a single digit
        m_left.push_back(values.front());
        m_right.push_back(values.back());
    }
}

void TDreiecke::TakeCounts(std::string_view top, const TTally &tally) {
    // Every digit below the top row is the foot of exactly one small triangle.
    for (const char c : top)
        if (IsDigitChar(c))
            ++m_digitCounts[static_cast<size_t>(c - '0')];
    for (size_t p = 0; p < 100; ++p)
        m_digitCounts[kReduced[p]] += tally.pairs[p];
    for (const auto &[key, count] : tally.others)
        m_digitCounts[static_cast<size_t>(key[2] - '0')] += count;
    m_pairTally = tally.pairs;

    m_pairCounts.reserve(tally.order.size());
    for (const int o : tally.order) {
        if (o >= 0) {
            m_pairCounts.emplace_back(PairCode(static_cast<size_t>(o)),
                                      static_cast<int>(tally.pairs[static_cast<size_t>(o)]));
        } else {
            const auto &other = tally.others[static_cast<size_t>(-1 - o)];
            m_pairCounts.emplace_back(other.first, static_cast<int>(other.second));
        }
    }
}

void TDreiecke::SetFoot() {
    const size_t n = m_rowCount;
    if (n < 2) {
        m_goldenTriangle = FString();
        return;
    }
    std::vector<std::string> foot;
    Block(n - 2, n - 1, 0, 2, foot);
    const std::string golden = foot[0] + foot[1];
    m_goldenTriangle = FString(golden.data(), static_cast<uint32_t>(golden.size()));
}

bool TDreiecke::Follow(const FString &digits) {
    // Below this length a new pyramid costs next to nothing, and the edge cases stay with it.
    constexpr size_t kShortest = 16, kFewest = 8;
    const size_t n = m_rowCount, m = digits.Length();
    if (!m_textTop || !m_digitTop || n < kShortest || m < kShortest || (m > n ? m - n : n - m) > kFewest)
        return false;
    const size_t common = std::min(n, m);
    const std::string_view now = digits.View();
    if (now.substr(0, common) != m_top.View().substr(0, common) ||
        !std::all_of(now.begin() + static_cast<std::ptrdiff_t>(common), now.end(), IsDigitChar))
        return false;
    while (m_rowCount > m)
        DropLastDigit();
    for (size_t i = m_rowCount; i < m; ++i)
        AppendDigit(static_cast<unsigned char>(now[i] - '0'));
    m_top = digits;
    m_quersumme = ChainFrom(FString(static_cast<int>(m_total)));
    PairCountsFromTally();
    SetFoot();
    SortPairs();
    return true;
}

void TDreiecke::AppendDigit(unsigned char value) {
    const size_t n = m_rowCount;
    unsigned char d = value;
    ++m_digitCounts[d];
    m_total += d;
    // Row k gets d at its end; its former last value and d are a new small triangle whose foot is
    // the new last value of row k + 1.
    for (size_t k = 0; k < n; ++k) {
        if (k % m_checkpointStep == 0)
            ExtendCheckpoint(k, d);
        const size_t p = static_cast<size_t>(static_cast<unsigned char>(m_right[k]) * 10 + d);
        m_right[k] = static_cast<char>(d);
        ++m_pairTally[p];
        d = kReduced[p];
        ++m_digitCounts[d];
    }
    m_right.push_back(static_cast<char>(d));
    m_left.push_back(static_cast<char>(d));
    m_rowCount = n + 1;
    // Never more than about 128 checkpoints: every other one goes, and the step doubles.
    if (m_checkpoints.size() > 128) {
        for (size_t c = 0; 2 * c < m_checkpoints.size(); ++c)
            m_checkpoints[c].swap(m_checkpoints[2 * c]);
        m_checkpoints.resize((m_checkpoints.size() + 1) / 2);
        m_checkpointStep *= 2;
    }
}

void TDreiecke::ExtendCheckpoint(size_t k, unsigned char value) {
    const size_t c = k / m_checkpointStep;
    if (c < m_checkpoints.size())
        m_checkpoints[c].push_back(static_cast<char>(value));
    else if (c == m_checkpoints.size()) // the former foot, a single value, becomes a row of two
        m_checkpoints.push_back(std::string{m_right[k], static_cast<char>(value)});
}

void TDreiecke::DropLastDigit() {
    const size_t n = m_rowCount;
    const std::string left = SecondDiagonal();
    const unsigned char topValue = static_cast<unsigned char>(m_right[0]);
    --m_digitCounts[topValue];
    m_total -= topValue;
    for (size_t k = 0; k + 1 < n; ++k) {
        const size_t p = static_cast<size_t>(left[k] * 10 + m_right[k]);
        --m_pairTally[p];
        --m_digitCounts[kReduced[p]];
        m_right[k] = left[k];
    }
    m_right.pop_back();
    m_left.pop_back();
    m_rowCount = n - 1;
    // The row that went had a checkpoint only when it was one of two values before.
    while (m_checkpoints.size() > 1 && (m_checkpoints.size() - 1) * m_checkpointStep >= m_rowCount)
        m_checkpoints.pop_back();
    for (std::string &row : m_checkpoints)
        row.pop_back();
}

std::string TDreiecke::SecondDiagonal() const {
    const size_t n = m_rowCount, step = m_checkpointStep;
    std::string out(n - 1, '\0');
    for (size_t c = 0; c < m_checkpoints.size() && c * step + 1 < n; ++c) {
        const size_t first = c * step;
        const size_t last = c + 1 < m_checkpoints.size() ? std::min(n - 2, first + step - 1) : n - 2;
        // Only the end of the checkpoint row reaches the rows down to last.
        const std::string &row = m_checkpoints[c];
        std::string tail = row.substr(row.size() - std::min(row.size(), last - first + 2));
        for (size_t k = first; k <= last; ++k) {
            out[k] = tail[tail.size() - 2];
            NextRow(tail);
        }
    }
    return out;
}

void TDreiecke::PairCountsFromTally() {
    m_pairCounts.clear();
    for (size_t p = 0; p < 100; ++p)
        if (m_pairTally[p])
            m_pairCounts.emplace_back(PairCode(p), static_cast<int>(m_pairTally[p]));
}

std::string TDreiecke::RowValues(size_t k) const {
    const size_t c = std::min(k / m_checkpointStep, m_checkpoints.size() - 1);
    std::string values = m_checkpoints[c];
    for (size_t row = c * m_checkpointStep; row < k; ++row)
        NextRow(values);
    return values;
}

void TDreiecke::Block(size_t firstRow, size_t lastRow, size_t firstPos, size_t endPos,
                      std::vector<std::string> &out) const {
    out.clear();
    if (m_rowCount == 0 || firstRow >= m_rowCount || lastRow < firstRow)
        return;
    lastRow = std::min(lastRow, m_rowCount - 1);
    out.resize(lastRow - firstRow + 1);
    // Row k + 1 at position j needs row k at j and j + 1: the part of the checkpoint row that
    // the block needs is wider by the number of rows between them.
    const size_t c = std::min(firstRow / m_checkpointStep, m_checkpoints.size() - 1);
    const size_t from = c * m_checkpointStep;
    const std::string &start = m_checkpoints[c];
    if (firstPos >= start.size())
        return;
    const size_t need = std::min(start.size(), endPos + (lastRow - from));
    if (need <= firstPos)
        return;
    std::string values = start.substr(firstPos, need - firstPos);
    for (size_t k = from; k <= lastRow && !values.empty(); ++k) {
        if (k >= firstRow) {
            const size_t length = k < m_rowCount ? m_rowCount - k : 0;
            const size_t end = std::min(endPos, length);
            std::string &row = out[k - firstRow];
            if (end > firstPos) {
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
    if (k < pyramid->m_rowCount) {
        m_values = pyramid->RowValues(k);
        m_row = k == 0 ? pyramid->m_top : DigitsOfValues(m_values);
    }
}

TDreiecke::TRowIterator &TDreiecke::TRowIterator::operator++() {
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
    return k == 0 ? m_pyramid->m_top : DigitsOfValues(m_pyramid->RowValues(k));
}

bool operator==(const TDreiecke::TRowRange &a, const std::vector<FString> &b) {
    if (a.size() != b.size())
        return false;
    size_t k = 0;
    for (const FString &row : a)
        if (!(row == b[k++]))
            return false;
    return true;
}

void TDreiecke::SortPairs() {
    std::stable_sort(m_pairCounts.begin(), m_pairCounts.end(), [](const TPair &a, const TPair &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.ToLong() < b.first.ToLong();
    });
}
