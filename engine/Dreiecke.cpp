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
        m_rows.clear();
        m_pairCounts.clear();
        m_quersumme = FString();
        m_goldenTriangle = FString();
        return;
    }
    Compute(text.Digits());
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

void TDreiecke::Compute(const FString &digits) {
    if (digits.IsEmpty()) {
        SortPairs();
        return;
    }

    m_rows.clear();
    m_rows.reserve(digits.Length());
    m_rows.push_back(digits);
    m_pairCounts.clear();
    long total = 0;
    for (uint32_t i = 0; i < digits.Length(); ++i)
        total += DigitValue(digits[i]);
    m_quersumme = ChainFrom(FString(static_cast<int>(total)));

    const std::string_view all = digits.View();
    if (std::all_of(all.begin(), all.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // The usual case: each row is made and its small triangles counted by code in one pass.
        std::array<int, 1000> counts{};
        std::string row(all), below;
        while (row.size() > 1) {
            below.resize(row.size() - 1);
            const char *u = row.data();
            char *b = below.data();
            for (size_t i = 0; i + 1 < row.size(); ++i) {
                const int x = u[i] - '0', y = u[i + 1] - '0';
                const int z = ReducedPair(x, y);
                b[i] = static_cast<char>('0' + z);
                ++counts[static_cast<size_t>(x * 100 + y * 10 + z)];
            }
            m_rows.emplace_back(below.data(), static_cast<uint32_t>(below.size()));
            row.swap(below);
        }
        // Most frequent first, equal counts by code: codes are unique, so this order is total.
        std::vector<std::pair<int, int>> byCount; // count, code
        for (int code = 0; code < 1000; ++code)
            if (counts[static_cast<size_t>(code)])
                byCount.emplace_back(counts[static_cast<size_t>(code)], code);
        std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        m_pairCounts.reserve(byCount.size());
        for (const auto &[count, code] : byCount) {
            const char key[3] = {static_cast<char>('0' + code / 100), static_cast<char>('0' + code / 10 % 10),
                                 static_cast<char>('0' + code % 10)};
            m_pairCounts.emplace_back(FString(key, 3), count);
        }
        m_goldenTriangle = m_rows.size() >= 2 ? m_rows[m_rows.size() - 2] + m_rows[m_rows.size() - 1] : FString();
        return;
    }

    std::string row(all);
    std::string below;
    while (row.size() > 1) {
        below.resize(row.size() - 1);
        for (size_t i = 0; i + 1 < row.size(); ++i)
            below[i] = static_cast<char>('0' + ReducedPair(DigitValue(row[i]), DigitValue(row[i + 1])));
        m_rows.emplace_back(below.data(), static_cast<uint32_t>(below.size()));
        row.swap(below);
    }

    // Compute may be handed any text: a code with other characters is counted by a search of
    // the list.
    std::array<int, 1000> slot;
    slot.fill(-1);
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t r = 0; r + 1 < m_rows.size(); ++r) {
        const char *upper = m_rows[r].Data();
        const char *lower = m_rows[r + 1].Data();
        const uint32_t n = m_rows[r].Length();
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const char key[3] = {upper[i], upper[i + 1], lower[i]};
            if (isDigit(key[0]) && isDigit(key[1])) {
                const int code = (key[0] - '0') * 100 + (key[1] - '0') * 10 + (key[2] - '0');
                if (slot[code] < 0) {
                    slot[code] = static_cast<int>(m_pairCounts.size());
                    m_pairCounts.emplace_back(FString(key, 3), 1);
                } else {
                    ++m_pairCounts[static_cast<size_t>(slot[code])].second;
                }
                continue;
            }
            const FString k(key, 3);
            auto it =
                std::find_if(m_pairCounts.begin(), m_pairCounts.end(), [&](const TPair &p) { return p.first == k; });
            if (it == m_pairCounts.end())
                m_pairCounts.emplace_back(k, 1);
            else
                ++it->second;
        }
    }

    m_goldenTriangle = m_rows.size() >= 2 ? m_rows[m_rows.size() - 2] + m_rows[m_rows.size() - 1] : FString();
    SortPairs();
}

void TDreiecke::SortPairs() {
    std::stable_sort(m_pairCounts.begin(), m_pairCounts.end(), [](const TPair &a, const TPair &b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first.ToLong() < b.first.ToLong();
    });
}
