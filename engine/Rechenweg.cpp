#include "engine/Rechenweg.h"

#include <array>
#include <string>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Sternzeichen.h"

namespace {

void Reduce(TRechenweg &r) {
    r.steps = {r.sum};
    for (long n = r.sum; n > 9;) {
        long next = 0;
        for (long m = n; m > 0; m /= 10)
            next += m % 10;
        r.steps.push_back(next);
        n = next;
    }
}

// Per byte what it counts as and the values of those letters, worked out once.
struct TByteMeaning {
    FString letters;
    TTwo<int> values;
};
const std::array<TByteMeaning, 256> &Meanings() {
    static const std::array<TByteMeaning, 256> table = [] {
        std::array<TByteMeaning, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char ch = static_cast<char>(b);
            TByteMeaning &m = t[static_cast<size_t>(b)];
            m.letters = NormalizeText(FString(&ch, 1));
            for (const char letter : m.letters.View()) {
                const FString value = LetterValue(letter);
                m.values.push_back(value.IsEmpty() ? 0 : DigitValue(value[0]));
            }
        }
        return t;
    }();
    return table;
}

// Each typed character with its letters and values; take says which letters count.
template <typename Take> void Characters(TRechenweg &r, const FString &text, Take take) {
    const auto &meanings = Meanings();
    r.characters.reserve(text.Length());
    for (const char ch : text.View()) {
        const TByteMeaning &m = meanings[static_cast<unsigned char>(ch)];
        TRechenweg::TCharacter c;
        c.typed = FString(&ch, 1);
        c.letters = m.letters;
        c.values = m.values;
        for (size_t i = 0; i < m.values.size(); ++i) {
            c.taken.push_back(take(m.letters[static_cast<uint32_t>(i)]));
            if (c.taken[i])
                r.sum += m.values[i];
        }
        r.characters.push_back(std::move(c));
    }
}

// The pyramid's rows for a pencil: a longer pyramid is left to its own window, so that the path
// of any row takes a moment whatever its length.
void PyramidRows(TRechenweg &r, const FString &digits) {
    r.pyramidRows = digits.Length() >= 2 ? digits.Length() : 0;
    if (r.pyramidRows == 0 || r.pyramidRows > TRechenweg::kMaxRowsShown)
        return;
    r.rows.push_back(digits);
    while (r.rows.back().Length() > 1) {
        const FString &above = r.rows.back();
        std::string below(above.Length() - 1, '0');
        for (uint32_t i = 0; i + 1 < above.Length(); ++i)
            below[i] = static_cast<char>('0' + ReducedPair(DigitValue(above[i]), DigitValue(above[i + 1])));
        r.rows.emplace_back(below.data(), static_cast<uint32_t>(below.size()));
    }
}

} // namespace

TRechenweg TRechenweg::OfText(const FString &text) {
    TRechenweg r;
    r.source = text;
    Characters(r, text, [](char) { return true; });
    Reduce(r);
    const TFormatedText formatted(text);
    // As the pyramid gives them: nothing for a text of fewer than two letters.
    if (formatted.Key().Length() >= 2) {
        r.chain = TDreiecke::QuersummeOf(formatted);
        r.goldenTriangle = formatted.GoldenTriangle();
        PyramidRows(r, formatted.Digits());
    }
    return r;
}

TRechenweg TRechenweg::OfPart(const FString &name, TPart part) {
    if (part == TPart::Whole)
        return OfText(name);
    const TFormatedText formatted(name);
    TRechenweg r;
    r.part = part;
    if (part == TPart::Initials) {
        r.source = formatted.Initials();
        Characters(r, r.source, [](char) { return true; });
        Reduce(r);
        r.chain = formatted.InitialsNumber();
        const TRechenweg whole = OfText(r.source);
        r.rows = whole.rows;
        r.pyramidRows = whole.pyramidRows;
        r.goldenTriangle = whole.goldenTriangle;
        return r;
    }
    r.source = name;
    const bool vowels = part == TPart::Vowels;
    Characters(r, name, [vowels](char letter) { return IsVowel(letter) == vowels; });
    Reduce(r);
    r.chain = vowels ? formatted.VowelNumber() : formatted.ConsonantNumber();
    return r;
}

TRechenweg TRechenweg::Of(const FString &text, TKind kind, TPart part) {
    if (IsDateRow(kind))
        return OfDateRow(text, kind);
    return kind == TKind::Text ? OfPart(text, part) : OfGroups(text, kind);
}

namespace {

int NumberOr0(const FString &digits) {
    int n = 0;
    for (const char c : digits.View()) {
        if (c == ' ')
            continue;
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// One group of the date, reduced: as the grid computes the day, month and year numbers.
void OneGroup(TRechenweg &r, const FString &group, const FString &shown) {
    r.groups.push_back(group);
    FString steps = group.Trimmed();
    for (FString part = steps; part.Length() > 1;) {
        part = DigitSum(part, true);
        steps += " / ";
        steps += part;
    }
    r.groupChains.push_back(steps);
    for (const char c : group.View())
        r.sum += DigitValue(c);
    Reduce(r);
    r.chain = DigitSum(shown, false);
}

} // namespace

TRechenweg TRechenweg::OfDateRow(const FString &date, TKind row) {
    const FString t = date.Trimmed();
    TRechenweg r;
    r.kind = row;
    r.date = t;
    // As the grid: a date of fewer than ten characters computes no row.
    if (t.Length() != 10) {
        r.incomplete = true;
        return r;
    }
    const int day = NumberOr0(t.SubStr(0, 2)), month = NumberOr0(t.SubStr(3, 2));
    switch (row) {
    case TKind::Schicksal: {
        r = OfGroups(t, TKind::Datum);
        r.kind = row;
        r.date = t;
        r.rows.clear(); // the destiny number has no pyramid of its own: the date row has it
        r.pyramidRows = 0;
        r.goldenTriangle = FString();
        break;
    }
    case TKind::Tag: OneGroup(r, t.SubStr(0, 2), FString(day)); break;
    case TKind::Monat: OneGroup(r, t.SubStr(3, 2), FString(month)); break;
    case TKind::Jahr: OneGroup(r, t.SubStr(6, 4), t.SubStr(6, 4).Trimmed()); break;
    default: {
        const TSternzeichen sign(month, day);
        r.sign = sign.Name();
        r.signRange = sign.Range();
        break;
    }
    }
    return r;
}

TRechenweg TRechenweg::OfGroups(const FString &text, TKind kind) {
    TRechenweg r;
    r.kind = kind;
    const char *separator = kind == TKind::Datum ? "." : kind == TKind::Zeit ? ":" : " ";
    const TSplit split(text, FString(separator));
    // The pyramid's top row as the pyramid window makes it: each group reduced to one digit,
    // a character other than a digit counting 0.
    FString reduced;
    for (int g = 0; g < split.Count(); ++g) {
        FString group(split[g]);
        long groupSum = 0;
        for (const char c : group.View())
            groupSum += DigitValue(c);
        r.sum += groupSum;
        r.groups.push_back(group);
        FString steps = group;
        for (FString part = group; part.Length() > 1;) {
            part = DigitSum(part, true);
            steps += " / ";
            steps += part;
        }
        r.groupChains.push_back(steps);
        char *p = group.Data();
        for (uint32_t i = 0; i < group.Length(); ++i)
            if (p[i] < '0' || p[i] > '9')
                p[i] = '0';
        reduced += DigitSum(group, false);
    }
    Reduce(r);
    r.chain = TDreiecke::QuersummeOfGroups(text, FString(separator));
    if (reduced.Length() >= 2)
        r.goldenTriangle = GoldenTriangleOf(reduced);
    PyramidRows(r, reduced);
    return r;
}
