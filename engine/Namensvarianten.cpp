#include "engine/Namensvarianten.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/FormatedText.h"
#include "util/Cp1252.h"

namespace {

using TKind = TSpellingRule::TKind;

// Code page 1252: ä ö ü ß and their capitals.
constexpr char kAe = '\xE4', kOe = '\xF6', kUe = '\xFC', kSz = '\xDF';

char Lower(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z')
        return static_cast<char>(u + 32);
    if (u == 0xC4 || u == 0xD6 || u == 0xDC)
        return static_cast<char>(u + 32);
    return c;
}

char Upper(char c) {
    return static_cast<char>(Cp1252::ToUpper(static_cast<unsigned char>(c)));
}

bool IsUpper(char c) {
    return Lower(c) != c;
}

// Consonants that are written double, and those an h may follow.
bool Doubles(char lower) {
    return lower && std::strchr("bcdfgklmnprstz", lower);
}
bool TakesH(char lower) {
    return lower && std::strchr("cdgkprt", lower);
}

long SumOf(const FString &text) {
    const FString digits = DigitsOf(text);
    long sum = 0;
    for (const char c : digits.View())
        sum += DigitValue(c);
    return sum;
}

int ValueOf(std::string_view piece) {
    return static_cast<int>(SumOf(FString(piece.data(), static_cast<uint32_t>(piece.size()))));
}

// One change of the name as written: the bytes [begin, end) become replacement.
struct TEdit {
    size_t begin = 0, end = 0;
    std::string replacement;
    int rule = 0;
    int delta = 0;
    std::string name;
};

bool Conflict(const TEdit &a, const TEdit &b) {
    if (a.begin == a.end && b.begin == b.end)
        return a.begin == b.begin;
    return a.begin < b.end && b.begin < a.end;
}

// The replacement written in the case of what it replaces: capital first letter, or all
// capitals for a group written in capitals.
std::string InCaseOf(std::string_view original, std::string to) {
    if (original.empty() || to.empty() || !IsUpper(original[0]))
        return to;
    const bool allCapitals =
        original.size() > 1 && std::all_of(original.begin(), original.end(), [](char c) { return IsUpper(c); });
    for (size_t i = 0; i < to.size(); ++i)
        if (i == 0 || allCapitals)
            to[i] = Upper(to[i]);
    return to;
}

struct TWord {
    size_t begin, end;
};

std::vector<TWord> Words(std::string_view s) {
    std::vector<TWord> words;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = std::min(s.find(' ', i), s.size());
        words.push_back({i, end});
        i = end;
    }
    return words;
}

std::vector<TEdit> EditsOf(std::string_view s, const std::vector<FString> &firstNames) {
    const auto &rules = SpellingRules();
    std::vector<TEdit> edits;
    const auto add = [&](size_t begin, size_t end, std::string replacement, int rule, std::string name = {}) {
        TEdit e{begin, end, std::move(replacement),
                rule,  0,   name.empty() ? rules[static_cast<size_t>(rule)].name : name};
        e.delta = ValueOf(e.replacement) - ValueOf(s.substr(begin, end - begin));
        edits.push_back(std::move(e));
    };
    const std::vector<TWord> words = Words(s);
    for (int r = 0; r < static_cast<int>(rules.size()); ++r) {
        const TSpellingRule &rule = rules[static_cast<size_t>(r)];
        switch (rule.kind) {
        case TKind::Replace: {
            const std::string_view from(rule.from);
            for (size_t i = 0; i + from.size() <= s.size(); ++i) {
                bool match = true;
                for (size_t k = 0; k < from.size() && match; ++k)
                    match = Lower(s[i + k]) == from[k];
                // The c of "ch", "sch" and "ck", and the k of "ck", belong to their group.
                const char next = i + from.size() < s.size() ? Lower(s[i + from.size()]) : '\0';
                if (from == "c" && (next == 'h' || next == 'k'))
                    match = false;
                if (from == "k" && i > 0 && Lower(s[i - 1]) == 'c')
                    match = false;
                if (match)
                    add(i, i + from.size(), InCaseOf(s.substr(i, from.size()), rule.to), r);
            }
            break;
        }
        case TKind::Double:
            for (size_t i = 0; i < s.size(); ++i) {
                const char c = Lower(s[i]);
                const bool inPair = (i > 0 && Lower(s[i - 1]) == c) || (i + 1 < s.size() && Lower(s[i + 1]) == c);
                const bool startsWord = i == 0 || s[i - 1] == ' ';
                if (Doubles(c) && !inPair && !startsWord)
                    add(i, i + 1, std::string(2, s[i]).replace(1, 1, 1, Lower(s[i])), r);
            }
            break;
        case TKind::Single:
            for (size_t i = 0; i + 1 < s.size(); ++i)
                if (Doubles(Lower(s[i])) && Lower(s[i]) == Lower(s[i + 1]) &&
                    (i + 2 >= s.size() || Lower(s[i + 2]) != Lower(s[i])))
                    add(i, i + 2, std::string(1, s[i]), r);
            break;
        case TKind::AddH:
            for (size_t i = 0; i < s.size(); ++i)
                if (TakesH(Lower(s[i])) && (i + 1 >= s.size() || Lower(s[i + 1]) != 'h'))
                    add(i, i + 1, std::string{s[i], IsUpper(s[i]) && i + 1 < s.size() && IsUpper(s[i + 1]) ? 'H' : 'h'},
                        r);
            break;
        case TKind::DropH:
            for (size_t i = 1; i < s.size(); ++i)
                if (Lower(s[i]) == 'h' && TakesH(Lower(s[i - 1])))
                    add(i - 1, i + 1, std::string(1, s[i - 1]), r);
            break;
        case TKind::AddInitial:
            if (words.size() >= 2)
                for (char letter = 'A'; letter <= 'Z'; ++letter)
                    add(words.back().begin, words.back().begin, std::string{letter, '.', ' '}, r,
                        std::string(rule.name) + " (" + letter + ".)");
            break;
        case TKind::DropInitial:
            for (size_t w = 1; w + 1 < words.size(); ++w) {
                const std::string_view word = s.substr(words[w].begin, words[w].end - words[w].begin);
                if (word.size() == 1 || (word.size() == 2 && word[1] == '.'))
                    add(words[w].begin, words[w + 1].begin, std::string(), r);
            }
            break;
        case TKind::ShortFirstName: {
            if (words.empty())
                break;
            const std::string_view first = s.substr(words[0].begin, words[0].end - words[0].begin);
            std::string lowerFirst(first);
            std::transform(lowerFirst.begin(), lowerFirst.end(), lowerFirst.begin(), Lower);
            std::vector<std::string> seen;
            for (const FString &candidate : firstNames) {
                std::string lower(candidate.View());
                std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
                if (lower.size() < 3 || lower.size() >= lowerFirst.size())
                    continue;
                if (!lowerFirst.starts_with(lower) && !lowerFirst.ends_with(lower))
                    continue;
                if (std::find(seen.begin(), seen.end(), lower) != seen.end())
                    continue;
                seen.push_back(lower);
                const std::string shortForm(candidate.View());
                add(words[0].begin, words[0].end, shortForm, r,
                    std::string(rule.name) + " " + Cp1252::ToUtf8(candidate));
            }
            break;
        }
        }
    }
    std::stable_sort(edits.begin(), edits.end(), [](const TEdit &a, const TEdit &b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    return edits;
}

int DigitalRoot(long sum) {
    return sum <= 0 ? 0 : static_cast<int>(1 + (sum - 1) % 9);
}

} // namespace

const std::vector<TSpellingRule> &SpellingRules() {
    static const std::vector<TSpellingRule> rules = {
        {TKind::Replace, "\xE4", "ae", "ä als ae"},
        {TKind::Replace, "\xF6", "oe", "ö als oe"},
        {TKind::Replace, "\xFC", "ue", "ü als ue"},
        {TKind::Replace, "ae", "\xE4", "ae als ä"},
        {TKind::Replace, "oe", "\xF6", "oe als ö"},
        {TKind::Replace, "ue", "\xFC", "ue als ü"},
        {TKind::Replace, "\xDF", "ss", "ß als ss"},
        {TKind::Replace, "ss", "\xDF", "ss als ß"},
        {TKind::Double, "", "", "Konsonant verdoppelt"},
        {TKind::Single, "", "", "Doppelkonsonant einfach"},
        {TKind::AddH, "", "", "h nach Konsonant"},
        {TKind::DropH, "", "", "h nach Konsonant weg"},
        {TKind::Replace, "c", "k", "c als k"},
        {TKind::Replace, "k", "c", "k als c"},
        {TKind::Replace, "c", "z", "c als z"},
        {TKind::Replace, "z", "c", "z als c"},
        {TKind::Replace, "i", "y", "i als y"},
        {TKind::Replace, "y", "i", "y als i"},
        {TKind::Replace, "ph", "f", "ph als f"},
        {TKind::Replace, "f", "ph", "f als ph"},
        {TKind::AddInitial, "", "", "Mittelinitial ergänzt"},
        {TKind::DropInitial, "", "", "Mittelinitial weggelassen"},
        {TKind::ShortFirstName, "", "", "Kurzform"},
    };
    return rules;
}

int FinalNumber(const FString &text) {
    return DigitalRoot(SumOf(text));
}

std::vector<TNamensvariante> SpellingVariants(const TVariantRequest &request, int *changesSearched,
                                              uint64_t *combinationsTried) {
    std::vector<TNamensvariante> result;
    if (changesSearched)
        *changesSearched = 0;
    if (request.target < 1 || request.target > 9 || request.name.TrimmedView().empty())
        return result;
    const std::string name(request.name.TrimmedView());
    const std::vector<TEdit> edits = EditsOf(name, request.firstNames);
    const long base = SumOf(FString(name.c_str()));

    // Each text once, with its fewest changes; found level by level.
    std::unordered_set<std::string> found;
    std::vector<const TEdit *> chosen;
    std::vector<std::vector<int>> order; // per result: its rules' places in the table, sorted
    const auto take = [&] {
        std::string text;
        size_t at = 0;
        for (const TEdit *e : chosen) {
            text.append(name, at, e->begin - at);
            text += e->replacement;
            at = e->end;
        }
        text.append(name, at, std::string::npos);
        if (found.contains(text))
            return;
        const FString variant(text.c_str());
        const TFormatedText formatted(variant);
        if (!request.triangle.IsEmpty() && !(formatted.GoldenTriangle() == request.triangle))
            return;
        TNamensvariante v{
            variant, NumberChain(variant, true), formatted.GoldenTriangle(), static_cast<int>(chosen.size()), {}};
        std::vector<int> rules;
        for (const TEdit *e : chosen) {
            v.rules.push_back(e->name);
            rules.push_back(e->rule);
        }
        std::sort(rules.begin(), rules.end());
        found.insert(text);
        result.push_back(std::move(v));
        order.push_back(std::move(rules));
    };
    // C(edits, k) combinations for k changes: as many changes as stay within the limit.
    int maxChanges = std::clamp(request.maxChanges, 0, 3);
    const auto combinations = [n = static_cast<double>(edits.size())](int k) {
        double c = 1;
        for (int i = 0; i < k; ++i)
            c = c * (n - i) / (i + 1);
        return c;
    };
    while (maxChanges > 1 && combinations(maxChanges) > kMaxCombinations)
        --maxChanges;
    if (changesSearched)
        *changesSearched = maxChanges;
    uint64_t tried = 0;
    // Exactly `left` more changes after edit index `from`, the sum so far `sum`.
    const auto search = [&](auto &&self, size_t from, int left, long sum) -> void {
        if (left == 0) {
            ++tried;
            if (DigitalRoot(sum) == request.target)
                take();
            return;
        }
        for (size_t i = from; i < edits.size(); ++i) {
            const TEdit &e = edits[i];
            if (std::any_of(chosen.begin(), chosen.end(), [&](const TEdit *c) { return Conflict(*c, e); }))
                continue;
            chosen.push_back(&e);
            self(self, i + 1, left - 1, sum + e.delta);
            chosen.pop_back();
        }
    };
    for (int changes = 0; changes <= maxChanges; ++changes) {
        const size_t before = result.size();
        search(search, 0, changes, base);
        std::vector<size_t> places(result.size() - before);
        for (size_t i = 0; i < places.size(); ++i)
            places[i] = before + i;
        std::sort(places.begin(), places.end(), [&](size_t a, size_t b) {
            return order[a] != order[b] ? order[a] < order[b] : result[a].text.View() < result[b].text.View();
        });
        std::vector<TNamensvariante> sorted;
        sorted.reserve(places.size());
        for (const size_t p : places)
            sorted.push_back(std::move(result[p]));
        std::move(sorted.begin(), sorted.end(), result.begin() + static_cast<std::ptrdiff_t>(before));
        if (result.size() >= request.maxResults)
            break;
    }
    if (combinationsTried)
        *combinationsTried = tried;
    if (result.size() > request.maxResults)
        result.resize(request.maxResults);
    return result;
}
