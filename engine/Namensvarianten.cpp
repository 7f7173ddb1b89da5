#include "engine/Namensvarianten.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/FormatedText.h"
#include "util/Cp1252.h"

namespace {

using TKind = TSpellingRule::TKind;
using TWhere = TSpellingRule::TWhere;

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

bool In(char lower, const char *set) {
    return lower && std::strchr(set, lower);
}

// Consonants that are written double, and the vowels of a silent h or a doubled vowel.
bool Doubles(char lower) {
    return In(lower, "bdfgklmnprstz");
}
bool IsVowelLetter(char lower) {
    return In(lower, "aeiouy\xE4\xF6\xFC");
}

// Letter groups that are read as one sound: a letter inside one is not changed alone.
constexpr const char *kGroups[] = {"sch", "chs", "ch", "ck", "tz", "ph", "th", "dt", "ks", "ei",
                                   "ai",  "ey",  "ay", "ie", "eu", "au", "qu", "ee", "aa", "oo"};

// The sum of the letter values of a text, and of its consonants and vowels apart.
struct TSums {
    long all = 0, consonants = 0, vowels = 0;
};

// The vowels apart from the key's letters; all from the digits, as the chain counts them.
TSums SumsOf(std::string_view piece) {
    TSums sums;
    const FString text(piece.data(), static_cast<uint32_t>(piece.size()));
    const FString digits = DigitsOf(text), key = NormalizeText(text);
    for (const char c : digits.View())
        sums.all += DigitValue(c);
    for (const char c : key.View())
        if (IsVowel(c)) {
            const FString value = LetterValue(c);
            sums.vowels += value.IsEmpty() ? 0 : DigitValue(value[0]);
        }
    sums.consonants = sums.all - sums.vowels;
    return sums;
}

int DigitalRoot(long sum) {
    return sum <= 0 ? 0 : static_cast<int>(1 + (sum - 1) % 9);
}

// One change of the name as written: the bytes [begin, end) become replacement.
struct TEdit {
    size_t begin = 0, end = 0;
    std::string replacement;
    int weight = 0;
    TSums delta;
    std::string name;
};

bool Conflict(const TEdit &a, const TEdit &b) {
    if (a.begin == a.end && b.begin == b.end)
        return a.begin == b.begin;
    if (a.begin == a.end)
        return b.begin < a.begin && a.begin < b.end;
    if (b.begin == b.end)
        return a.begin < b.begin && b.begin < a.end;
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

std::string LowerOf(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

// Established short and pet forms of first names that are not the start or the end of their
// long form, lower case.
constexpr std::pair<const char *, const char *> kShortForms[] = {
    {"mia", "maria"},        {"maja", "maria"},       {"lisa", "elisabeth"},    {"elsa", "elisabeth"},
    {"elli", "elisabeth"},   {"betty", "elisabeth"},  {"lilli", "elisabeth"},   {"lilly", "elisabeth"},
    {"hanna", "johanna"},    {"hannah", "johanna"},   {"hanne", "johanna"},     {"jana", "johanna"},
    {"hans", "johannes"},    {"hanno", "johannes"},   {"hennes", "johannes"},   {"jan", "johannes"},
    {"anja", "anna"},        {"anni", "anna"},        {"annika", "anna"},       {"kati", "katharina"},
    {"katy", "katharina"},   {"kate", "katharina"},   {"katja", "katharina"},   {"kathrin", "katharina"},
    {"katrin", "katharina"}, {"willi", "wilhelm"},    {"willy", "wilhelm"},     {"toni", "anton"},
    {"toni", "antonia"},     {"tony", "anton"},       {"tony", "anthony"},      {"sammy", "samuel"},
    {"sammy", "samantha"},   {"samy", "samuel"},      {"sami", "samuel"},       {"danny", "daniel"},
    {"denny", "dennis"},     {"lenny", "leonard"},    {"lenny", "lennart"},     {"jenny", "jennifer"},
    {"jim", "james"},        {"kalle", "karl"},       {"pit", "peter"},         {"pitt", "peter"},
    {"piet", "peter"},       {"peer", "peter"},       {"eddy", "eduard"},       {"leni", "helene"},
    {"leni", "helena"},      {"leni", "magdalena"},   {"greta", "margarete"},   {"grete", "margarete"},
    {"fiete", "friedrich"},  {"fritz", "friedrich"},  {"fritzi", "friederike"}, {"frieda", "friederike"},
    {"frida", "friederike"}, {"jette", "henriette"},  {"tom", "thomas"},        {"tommi", "thomas"},
    {"henri", "heinrich"},   {"henry", "heinrich"},   {"mike", "michael"},      {"mick", "michael"},
    {"nick", "nikolas"},     {"nick", "niklas"},      {"lutz", "ludwig"},       {"kurt", "konrad"},
    {"curt", "konrad"},      {"veit", "vitus"},       {"tessa", "theresa"},     {"tessa", "teresa"},
    {"sonja", "sofia"},      {"sascha", "alexander"}, {"joe", "joseph"},        {"joe", "josef"},
    {"josy", "josephine"},   {"josy", "josefine"},    {"bo", "bosse"},          {"nelly", "helene"},
    {"nelli", "helene"},     {"nelly", "eleonora"},   {"elli", "eleonora"},     {"minna", "hermine"},
    {"mina", "hermine"},     {"matti", "matthias"},
};

// The known long forms of a short form (shorter) or short forms of a long form.
std::unordered_set<std::string> KnownForms(std::string_view name, bool shorter) {
    std::unordered_set<std::string> forms;
    for (const auto &[short_, long_] : kShortForms)
        if (name == (shorter ? long_ : short_))
            forms.insert(shorter ? short_ : long_);
    return forms;
}

// The name as written, lower case, with its words; edits are collected here.
class TEditFinder {
public:
    TEditFinder(std::string_view name, const std::vector<FString> &firstNames)
        : m_s(name), m_lower(LowerOf(name)), m_words(Words(name)), m_firstNames(firstNames) {}

    std::vector<TEdit> Find() {
        for (const TSpellingRule &rule : SpellingRules())
            AddEditsOf(rule);
        std::stable_sort(m_edits.begin(), m_edits.end(), [](const TEdit &a, const TEdit &b) {
            return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
        });
        // One change by two rules counts once, as the more natural one.
        std::vector<TEdit> unique;
        for (TEdit &e : m_edits) {
            auto same = unique.rbegin();
            for (; same != unique.rend() && same->begin == e.begin && same->end == e.end; ++same)
                if (same->replacement == e.replacement)
                    break;
            if (same == unique.rend() || same->begin != e.begin || same->end != e.end)
                unique.push_back(std::move(e));
            else if (e.weight > same->weight)
                *same = std::move(e);
        }
        return unique;
    }

private:
    char At(size_t i) const { return i < m_lower.size() ? m_lower[i] : '\0'; }
    char Before(size_t i) const { return i > 0 ? m_lower[i - 1] : '\0'; }
    bool WordStart(size_t i) const { return i == 0 || m_s[i - 1] == ' '; }
    bool WordEnd(size_t end) const { return end >= m_s.size() || m_s[end] == ' '; }

    // A change that leaves every letter's value and kind as it was (j/y, ä/ae, ß/ss) changes no
    // number: it is not made.
    void Add(size_t begin, size_t end, std::string replacement, const TSpellingRule &rule, std::string name = {},
             int weight = 0) {
        const std::string_view old = m_s.substr(begin, end - begin);
        const FString before = NormalizeText(FString(old.data(), static_cast<uint32_t>(old.size())));
        const FString after = NormalizeText(FString(replacement.c_str()));
        if (DigitsOf(before) == DigitsOf(after) && SumsOf(old).vowels == SumsOf(replacement).vowels &&
            before.Length() == after.Length())
            return;
        const TSums a = SumsOf(replacement), b = SumsOf(old);
        TEdit e{begin,
                end,
                std::move(replacement),
                weight > 0 ? weight : rule.weight,
                {a.all - b.all, a.consonants - b.consonants, a.vowels - b.vowels},
                name.empty() ? rule.name : name};
        m_edits.push_back(std::move(e));
    }

    // Whether the single letter at i is part of a group read as one sound, or of a double.
    bool InGroup(size_t i) const {
        if (At(i + 1) == At(i) || Before(i) == At(i))
            return true;
        for (const char *group : kGroups) {
            const size_t n = std::strlen(group);
            for (size_t k = 0; k < n; ++k)
                if (group[k] == At(i) && i >= k && m_lower.compare(i - k, n, group) == 0)
                    return true;
        }
        return false;
    }

    bool Fits(const TSpellingRule &rule, size_t i, size_t end) const {
        if (m_lower.compare(i, end - i, rule.from) != 0)
            return false;
        if (end - i == 1 && InGroup(i))
            return false;
        const bool start = WordStart(i), last = WordEnd(end);
        switch (rule.where) {
        case TWhere::WordStart:
            if (!start)
                return false;
            break;
        case TWhere::WordEnd:
            if (!last || start)
                return false;
            break;
        case TWhere::Inside:
            if (start || last)
                return false;
            break;
        case TWhere::NotWordStart:
            if (start)
                return false;
            break;
        case TWhere::Anywhere: break;
        }
        if (*rule.next == '\0')
            return true;
        const bool negated = *rule.next == '!';
        return In(At(end), rule.next + (negated ? 1 : 0)) != negated;
    }

    void ReplaceEdits(const TSpellingRule &rule) {
        const size_t n = std::strlen(rule.from);
        for (size_t i = 0; i + n <= m_s.size(); ++i)
            if (Fits(rule, i, i + n))
                Add(i, i + n, InCaseOf(m_s.substr(i, n), rule.to), rule);
    }

    // Natural after a short vowel and before a vowel or the word's end ("Milla", "Timm");
    // elsewhere far-fetched ("Jürggen", ranked low).
    void DoubleEdits(const TSpellingRule &rule) {
        for (size_t i = 0; i < m_s.size(); ++i) {
            if (!Doubles(At(i)) || InGroup(i) || WordStart(i))
                continue;
            const bool natural = IsVowelLetter(Before(i)) && (i < 2 || !IsVowelLetter(Before(i - 1))) &&
                                 (WordEnd(i + 1) || IsVowelLetter(At(i + 1)));
            Add(i, i + 1, std::string{m_s[i], At(i)}, rule, {}, natural ? 0 : 1);
        }
    }

    // Any other letter written twice ("Nooah", "Miia"): far-fetched, ranked low, but it reaches
    // a wish that a short name reaches no other way.
    void DoubleAnyEdits(const TSpellingRule &rule) {
        for (size_t i = 0; i < m_s.size(); ++i) {
            const char c = At(i);
            if ((!WordStart(i) || IsVowelLetter(c)) && c != Before(i) && c != At(i + 1) &&
                In(c, "abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC"))
                Add(i, i + 1, std::string{m_s[i], c}, rule);
        }
    }

    void SingleEdits(const TSpellingRule &rule) {
        for (size_t i = 0; i + 1 < m_s.size(); ++i)
            if (Doubles(At(i)) && At(i) == At(i + 1) && At(i + 2) != At(i) && Before(i) != At(i))
                Add(i, i + 2, std::string(1, m_s[i]), rule);
    }

    // An h inserted after position i, in capitals within a word written in capitals.
    std::string HAfter(size_t i) const {
        return std::string(1, IsUpper(m_s[i]) && IsUpper(m_s[std::min(i + 1, m_s.size() - 1)]) ? 'H' : 'h');
    }

    // A silent h after a single vowel: before l, m, n or r ("Lehna"), or at the end after an a
    // ("Sarah", "Miah"); elsewhere before a consonant or at the end it is far-fetched (ranked
    // low).
    void AddVowelHEdits(const TSpellingRule &rule) {
        for (size_t i = 0; i < m_s.size(); ++i) {
            const char v = At(i), next = At(i + 1);
            if (!In(v, "aeiou\xE4\xF6\xFC") || next == 'h')
                continue;
            const bool atEnd = WordEnd(i + 1) && !WordStart(i);
            const bool beforeLmnr = In(next, "lmnr") && At(i + 2) != next && !IsVowelLetter(Before(i)) && v != 'i';
            const bool natural = beforeLmnr || (v == 'a' && atEnd);
            if (natural || atEnd || (next && !IsVowelLetter(next) && next != ' '))
                Add(i + 1, i + 1, HAfter(i), rule, {}, natural ? 0 : 1);
        }
    }

    // Such an h left out ("Johann" as "Joann", "Noah" as "Noa").
    void DropVowelHEdits(const TSpellingRule &rule) {
        for (size_t i = 0; i < m_s.size(); ++i)
            if (In(At(i), "aeiou\xE4\xF6\xFC") && At(i + 1) == 'h' && !WordStart(i) && Before(i) != 'c')
                Add(i + 1, i + 2, std::string(), rule);
    }

    // An h after a consonant where German reads none: far-fetched ("Khai", "Rhia").
    void ConsonantHEdits(const TSpellingRule &rule, bool add) {
        for (size_t i = 0; i < m_s.size(); ++i) {
            if (!In(At(i), "dgkr") || InGroup(i))
                continue;
            if (add && At(i + 1) != 'h')
                Add(i + 1, i + 1, HAfter(i), rule);
            if (!add && At(i + 1) == 'h')
                Add(i + 1, i + 2, std::string(), rule);
        }
    }

    // A silent e at the end of a word after a doubled consonant: added ("Ann", "Anne") or
    // left out; after another consonant it is far-fetched (ranked low).
    void FinalEEdits(const TSpellingRule &rule, bool add) {
        for (const TWord &w : m_words) {
            const size_t n = w.end - w.begin;
            if (n < 3)
                continue;
            const char last = At(w.end - 1), before = At(w.end - 2);
            if (add && !IsVowelLetter(last) && In(last, "bcdfgklmnprstxz"))
                Add(w.end, w.end, IsUpper(m_s[w.end - 1]) && IsUpper(m_s[w.end - 2]) ? "E" : "e", rule, {},
                    Doubles(last) && last == before ? 0 : 1);
            if (!add && last == 'e' && In(before, "bcdfgklmnprstxz"))
                Add(w.end - 1, w.end, std::string(), rule, {},
                    n >= 4 && Doubles(before) && before == At(w.end - 3) ? 0 : 2);
        }
    }

    // a, e or o inside a word, between consonants, written twice ("Sara", "Saara"); at the start
    // or the end of a word far-fetched (ranked low); and aa, ee or oo written once.
    void VowelDoublingEdits(const TSpellingRule &rule, bool add) {
        for (size_t i = 0; i < m_s.size(); ++i) {
            const char v = At(i);
            if (!In(v, "aeo"))
                continue;
            const bool edge = WordStart(i) || WordEnd(i + 1);
            if (add && !IsVowelLetter(Before(i)) && !IsVowelLetter(At(i + 1)))
                Add(i, i + 1, std::string{m_s[i], v}, rule, {}, edge ? 1 : 0);
            if (!add && At(i + 1) == v && !IsVowelLetter(Before(i)) && !IsVowelLetter(At(i + 2)))
                Add(i, i + 2, std::string(1, m_s[i]), rule);
        }
    }

    void InitialEdits(const TSpellingRule &rule, bool add) {
        if (add && m_words.size() >= 2)
            for (char letter = 'A'; letter <= 'Z'; ++letter)
                Add(m_words.back().begin, m_words.back().begin, std::string{letter, '.', ' '}, rule,
                    std::string(rule.name) + " (" + letter + ".)");
        if (add)
            return;
        for (size_t w = 1; w + 1 < m_words.size(); ++w) {
            const std::string_view word = m_s.substr(m_words[w].begin, m_words[w].end - m_words[w].begin);
            if (word.size() == 1 || (word.size() == 2 && word[1] == '.'))
                Add(m_words[w].begin, m_words[w + 1].begin, std::string(), rule);
        }
    }

    // The first name by another from the list that begins or ends with it (a long form) or with
    // which it begins or ends (a short form).
    void FirstNameEdits(const TSpellingRule &rule, bool shorter) {
        if (m_words.empty())
            return;
        const std::string first = m_lower.substr(m_words[0].begin, m_words[0].end - m_words[0].begin);
        const std::unordered_set<std::string> known = KnownForms(first, shorter);
        std::unordered_set<std::string> seen;
        for (const FString &candidate : m_firstNames) {
            const std::string lower = LowerOf(candidate.View());
            const std::string &part = shorter ? lower : first;
            const std::string &whole = shorter ? first : lower;
            const bool isKnown = known.contains(lower);
            if ((part.size() < 3 && !isKnown) || part.size() >= whole.size())
                continue;
            if (!whole.starts_with(part) && !whole.ends_with(part) && !isKnown)
                continue;
            if (!seen.insert(lower).second)
                continue;
            Add(m_words[0].begin, m_words[0].end, std::string(candidate.View()), rule,
                std::string(rule.name) + " " + Cp1252::ToUtf8(candidate));
        }
    }

    // An ending of at most two letters of a, e, i or y, j before a vowel, or a silent h after a
    // vowel ("ia", "ja", "ah").
    static bool VowelEnding(std::string_view name, size_t stem) {
        const std::string_view ending = name.substr(stem);
        if (ending.size() > 2)
            return false;
        for (size_t i = 0; i < ending.size(); ++i) {
            const bool silentH = ending[i] == 'h' && i + 1 == ending.size() && IsVowelLetter(name[stem + i - 1]);
            const bool glide = ending[i] == 'j' && i + 1 < ending.size();
            if (!In(ending[i], "aeiy") && !silentH && !glide)
                return false;
        }
        return true;
    }

    // Another first name of the list with the same stem of at least three letters, the two
    // differing only in a vowel ending ("Anna", "Anne", "Anni"; not "Maria", "Mario").
    void StemEdits(const TSpellingRule &rule) {
        if (m_words.empty())
            return;
        const std::string first = m_lower.substr(m_words[0].begin, m_words[0].end - m_words[0].begin);
        std::unordered_set<std::string> seen;
        for (const FString &candidate : m_firstNames) {
            const std::string lower = LowerOf(candidate.View());
            const auto [a, b] = std::mismatch(first.begin(), first.end(), lower.begin(), lower.end());
            const auto stem = static_cast<size_t>(a - first.begin());
            if (stem < 3 || lower == first || !VowelEnding(first, stem) || !VowelEnding(lower, stem))
                continue;
            if (!seen.insert(lower).second)
                continue;
            Add(m_words[0].begin, m_words[0].end, std::string(candidate.View()), rule,
                std::string(rule.name) + " " + Cp1252::ToUtf8(candidate));
        }
    }

    // Whether the name has a vowel in [begin, end): a pet ending does not replace its only one.
    bool HasVowel(size_t begin, size_t end) const {
        return std::any_of(m_lower.begin() + static_cast<std::ptrdiff_t>(begin),
                           m_lower.begin() + static_cast<std::ptrdiff_t>(end), IsVowelLetter);
    }

    // The pet form of the first name: its last vowel a, e or o as i, y or ie ("Emma", "Emmi");
    // after a short vowel and one consonant the consonant doubled ("Tim", "Timmi"), after two
    // consonants the ending added ("Max", "Maxi"). The South German form in -el ("Gretel",
    // "Hansel") is ranked low.
    void PetFormEdits(const TSpellingRule &rule) {
        if (m_words.empty() || m_words[0].end - m_words[0].begin < 2)
            return;
        const struct {
            const char *ending, *forVowel;
            int weight; // 0: the rule's
            bool doubles;
        } forms[] = {{"i", "i", 0, true}, {"y", "y", 0, true}, {"ie", "ie", 0, true}, {"el", "el", 1, false}};
        const size_t end = m_words[0].end;
        const char last = At(end - 1), before = At(end - 2);
        const bool vowelEnd = In(last, "aeo") && !IsVowelLetter(before) && HasVowel(m_words[0].begin, end - 2);
        const bool consonantEnd = !IsVowelLetter(last) && In(last, "bdfgklmnprstxz");
        const bool shortVowel =
            Doubles(last) && IsVowelLetter(before) && (end < 3 + m_words[0].begin || !IsVowelLetter(At(end - 3)));
        const bool upper = IsUpper(m_s[end - 1]) && IsUpper(m_s[end - 2]);
        for (const auto &form : forms) {
            std::string e = vowelEnd ? form.forVowel : form.ending;
            if (upper)
                std::transform(e.begin(), e.end(), e.begin(), Upper);
            const std::string name = std::string(rule.name) + " -" + form.ending;
            if (vowelEnd)
                Add(end - 1, end, e, rule, name, form.weight);
            else if (consonantEnd)
                Add(end, end, form.doubles && shortVowel ? std::string(1, m_s[end - 1]) + e : e, rule, name,
                    form.weight);
        }
    }

    // The North German form of a first name in -a after a consonant: "Anne", "Grete", "Lene".
    void EndingEEdits(const TSpellingRule &rule) {
        if (m_words.empty() || m_words[0].end - m_words[0].begin < 3)
            return;
        const size_t end = m_words[0].end;
        if (At(end - 1) == 'a' && !IsVowelLetter(At(end - 2)) && HasVowel(m_words[0].begin, end - 2))
            Add(end - 1, end, IsUpper(m_s[end - 1]) ? "E" : "e", rule);
    }

    void AddEditsOf(const TSpellingRule &rule) {
        switch (rule.kind) {
        case TKind::Replace: ReplaceEdits(rule); break;
        case TKind::Double: DoubleEdits(rule); break;
        case TKind::Single: SingleEdits(rule); break;
        case TKind::DoubleAny: DoubleAnyEdits(rule); break;
        case TKind::AddVowelH: AddVowelHEdits(rule); break;
        case TKind::DropVowelH: DropVowelHEdits(rule); break;
        case TKind::AddConsonantH: ConsonantHEdits(rule, true); break;
        case TKind::DropConsonantH: ConsonantHEdits(rule, false); break;
        case TKind::AddFinalE: FinalEEdits(rule, true); break;
        case TKind::DropFinalE: FinalEEdits(rule, false); break;
        case TKind::DoubleVowel: VowelDoublingEdits(rule, true); break;
        case TKind::SingleVowel: VowelDoublingEdits(rule, false); break;
        case TKind::AddInitial: InitialEdits(rule, true); break;
        case TKind::DropInitial: InitialEdits(rule, false); break;
        case TKind::ShortFirstName: FirstNameEdits(rule, true); break;
        case TKind::LongFirstName: FirstNameEdits(rule, false); break;
        case TKind::StemFirstName: StemEdits(rule); break;
        case TKind::PetForm: PetFormEdits(rule); break;
        case TKind::EndingE: EndingEEdits(rule); break;
        }
    }

    std::string_view m_s;
    std::string m_lower;
    std::vector<TWord> m_words;
    const std::vector<FString> &m_firstNames;
    std::vector<TEdit> m_edits;
};

// The numbers of a spelling, as the grid shows them.
struct TNumbers {
    FString chain, triangle, personality, heart;
};

TNumbers NumbersOf(const FString &text) {
    const TFormatedText formatted(text);
    return {NumberChain(text, true), formatted.GoldenTriangle(), formatted.ConsonantNumber(), formatted.VowelNumber()};
}

// Searches the combinations of edits level by level: first none, then one, two, three.
class TVariantSearch {
public:
    explicit TVariantSearch(const TVariantRequest &request)
        : m_request(request), m_name(request.name.TrimmedView()),
          m_edits(TEditFinder(m_name, request.firstNames).Find()), m_base(SumsOf(m_name)),
          m_written(NumbersOf(FString(m_name.c_str()))) {}

    std::vector<TNamensvariante> Run(int *changesSearched, uint64_t *combinationsTried) {
        const int maxChanges = ChangesWithinLimit();
        if (changesSearched)
            *changesSearched = maxChanges;
        for (int changes = 0; changes <= maxChanges; ++changes) {
            m_level.clear();
            for (auto &[text, place] : m_found)
                place = kEarlier;
            Search(0, changes, {0, 0, 0});
            SortLevel();
            Keep();
            if (m_result.size() >= m_request.maxResults)
                break;
        }
        if (combinationsTried)
            *combinationsTried = m_tried;
        if (m_result.size() > m_request.maxResults)
            m_result.resize(m_request.maxResults);
        for (TNamensvariante &v : m_result)
            if (v.chain.IsEmpty())
                Fill(v);
        return std::move(m_result);
    }

private:
    // As many changes as stay within the limit of combinations: C(edits, k) for k changes.
    int ChangesWithinLimit() const {
        int maxChanges = std::clamp(m_request.maxChanges, 0, 3);
        const auto combinations = [n = static_cast<double>(m_edits.size())](int k) {
            double c = 1;
            for (int i = 0; i < k; ++i)
                c = c * (n - i) / (i + 1);
            return c;
        };
        while (maxChanges > 1 && combinations(maxChanges) > kMaxCombinations)
            --maxChanges;
        return maxChanges;
    }

    // The wish and the filters, from the sums alone.
    bool Wished(const TSums &delta) const {
        if (DigitalRoot(m_base.all + delta.all) != m_request.target)
            return false;
        if (m_request.keepHeart && DigitalRoot(m_base.vowels + delta.vowels) != DigitalRoot(m_base.vowels))
            return false;
        return !m_request.keepPersonality ||
               DigitalRoot(m_base.consonants + delta.consonants) == DigitalRoot(m_base.consonants);
    }

    // Exactly `left` more changes after edit index `from`, the sums changed by `delta` so far.
    void Search(size_t from, int left, TSums delta) {
        if (left == 0) {
            ++m_tried;
            if (Wished(delta))
                Take(delta);
            return;
        }
        for (size_t i = from; i < m_edits.size(); ++i) {
            const TEdit &e = m_edits[i];
            if (std::any_of(m_chosen.begin(), m_chosen.end(), [&](const TEdit *c) { return Conflict(*c, e); }))
                continue;
            m_chosen.push_back(&e);
            Search(i + 1, left - 1,
                   {delta.all + e.delta.all, delta.consonants + e.delta.consonants, delta.vowels + e.delta.vowels});
            m_chosen.pop_back();
        }
    }

    // The chosen changes applied to the name: the text, and the rules, marks and weight.
    std::string Apply(TNamensvariante &v) const {
        std::string text;
        size_t at = 0;
        for (const TEdit *e : m_chosen) {
            text.append(m_name, at, e->begin - at);
            if (!e->replacement.empty())
                v.marks.emplace_back(static_cast<uint32_t>(text.size()), static_cast<uint32_t>(e->replacement.size()));
            text += e->replacement;
            at = e->end;
            v.rules.push_back(e->name);
            v.weight += e->weight;
        }
        text.append(m_name, at, std::string::npos);
        v.changes = static_cast<int>(m_chosen.size());
        return text;
    }

    // The wished triangle, and a number other than the written name's. The numbers are worked
    // out only where a filter or the grouping needs them: the rest are filled in once the list
    // is cut to its length.
    bool Accepted(TNamensvariante &v, const TSums &delta) const {
        // Equal sums: the same chain, personality and heart numbers as written.
        const bool sameSums = delta.all == 0 && delta.vowels == 0 && delta.consonants == 0;
        if (m_request.triangle.IsEmpty() && !m_request.groupTwins && !sameSums)
            return true;
        Fill(v);
        if (!m_request.triangle.IsEmpty() && !(v.goldenTriangle == m_request.triangle))
            return false;
        return v.changes == 0 || !sameSums || !(v.goldenTriangle == m_written.triangle);
    }

    // A spelling that reaches the wish; a text reached by two sets of changes counts with the
    // more natural one.
    void Take(const TSums &delta) {
        TNamensvariante v;
        const std::string text = Apply(v);
        const auto [found, added] = m_found.emplace(text, kEarlier);
        if (!added && (found->second == kEarlier || m_level[found->second].weight >= v.weight))
            return;
        v.text = FString(text.c_str());
        if (!Accepted(v, delta))
            return; // so for every set of changes: the text's numbers are the same
        if (added) {
            found->second = m_level.size();
            m_level.push_back(std::move(v));
        } else {
            m_level[found->second] = std::move(v);
        }
    }

    static void Fill(TNamensvariante &v) {
        const TNumbers numbers = NumbersOf(v.text);
        v.chain = numbers.chain;
        v.goldenTriangle = numbers.triangle;
        v.personality = numbers.personality;
        v.heart = numbers.heart;
    }

    void SortLevel() {
        std::sort(m_level.begin(), m_level.end(), [](const TNamensvariante &a, const TNamensvariante &b) {
            return a.weight != b.weight ? a.weight > b.weight : a.text.View() < b.text.View();
        });
    }

    // The level's spellings after those of fewer changes; with grouped twins, a spelling of a
    // chain and triangle already listed goes under that row.
    void Keep() {
        for (TNamensvariante &v : m_level) {
            if (!m_request.groupTwins) {
                m_result.push_back(std::move(v));
                continue;
            }
            const std::string key = std::string(v.chain.View()) + '|' + std::string(v.goldenTriangle.View());
            const auto [row, added] = m_rows.emplace(key, m_result.size());
            if (added)
                m_result.push_back(std::move(v));
            else
                m_result[row->second].twins.push_back(std::move(v));
        }
    }

    const TVariantRequest &m_request;
    const std::string m_name;
    const std::vector<TEdit> m_edits;
    const TSums m_base;
    const TNumbers m_written;
    std::vector<const TEdit *> m_chosen;
    // Each text once, with its fewest changes: its place in this level, or kEarlier.
    static constexpr size_t kEarlier = static_cast<size_t>(-1);
    std::unordered_map<std::string, size_t> m_found;
    std::vector<TNamensvariante> m_level;
    std::vector<TNamensvariante> m_result;
    std::map<std::string, size_t> m_rows; // chain and triangle → row, for grouped twins
    uint64_t m_tried = 0;
};

} // namespace

namespace {

// The most natural first; where two rules make the same change, the first one's weight counts.
const TSpellingRule kRules[] = {
    {TKind::Replace, "\xFC", "u", "ü als u", 8},
    {TKind::Replace, "\xF6", "o", "ö als o", 8},
    {TKind::Replace, "\xE4", "a", "ä als a", 7},
    {TKind::Replace, "ph", "f", "ph als f", 8},
    {TKind::Replace, "th", "t", "th als t", 7},
    {TKind::Replace, "c", "k", "c als k", 7, TWhere::Anywhere, "!eiy\xE4"},
    {TKind::Replace, "k", "c", "k als c", 6, TWhere::Anywhere, "!eiy\xE4"},
    {TKind::Replace, "ck", "k", "ck als k", 6},
    {TKind::Replace, "k", "ck", "k als ck", 5, TWhere::Inside},
    {TKind::Replace, "c", "z", "c als z", 5, TWhere::Anywhere, "eiy\xE4"},
    {TKind::Replace, "z", "c", "z als c", 5, TWhere::Anywhere, "eiy\xE4"},
    {TKind::Replace, "tz", "z", "tz als z", 5},
    {TKind::Replace, "z", "tz", "z als tz", 4, TWhere::NotWordStart},
    {TKind::Replace, "f", "ph", "f als ph", 6},
    {TKind::Replace, "v", "f", "v als f", 6},
    {TKind::Replace, "f", "v", "f als v", 5},
    {TKind::Replace, "t", "th", "t als th", 6},
    {TKind::Replace, "dt", "t", "dt als t", 5, TWhere::WordEnd},
    {TKind::Replace, "t", "dt", "t als dt", 4, TWhere::WordEnd},
    {TKind::Replace, "\xDF", "s", "ß als s", 4},
    {TKind::Replace, "s", "\xDF", "s als ß", 2, TWhere::NotWordStart},
    {TKind::Replace, "s", "z", "s als z", 2, TWhere::WordEnd},
    {TKind::Replace, "z", "s", "z als s", 2, TWhere::WordEnd},
    {TKind::Replace, "x", "ks", "x als ks", 5},
    {TKind::Replace, "ks", "x", "ks als x", 5},
    {TKind::Replace, "chs", "x", "chs als x", 5},
    {TKind::Replace, "x", "chs", "x als chs", 4},
    {TKind::Replace, "x", "cks", "x als cks", 2},
    {TKind::Replace, "ei", "ai", "ei als ai", 5},
    {TKind::Replace, "ai", "ei", "ai als ei", 5},
    {TKind::Replace, "ey", "ei", "ey als ei", 5},
    {TKind::Replace, "ay", "ai", "ay als ai", 5},
    {TKind::Replace, "ei", "ey", "ei als ey", 4},
    {TKind::Replace, "ai", "ay", "ai als ay", 4},
    {TKind::Replace, "ay", "ei", "ay als ei", 4},
    {TKind::Replace, "ey", "ai", "ey als ai", 4},
    {TKind::Replace, "ei", "ay", "ei als ay", 3},
    {TKind::Replace, "ai", "ey", "ai als ey", 3},
    {TKind::Replace, "ie", "i", "ie als i", 6},
    {TKind::Replace, "y", "i", "y als i", 6, TWhere::NotWordStart},
    {TKind::Replace, "i", "ie", "i als ie", 5, TWhere::NotWordStart},
    {TKind::Replace, "i", "y", "i als y", 5, TWhere::NotWordStart},
    {TKind::Replace, "\xE4", "e", "ä als e", 4},
    {TKind::Replace, "e", "\xE4", "e als ä", 2, TWhere::Inside},
    {TKind::Replace, "e", "\xE4", "e als ä", 1, TWhere::WordStart},
    {TKind::Replace, "ch", "k", "ch als k", 5, TWhere::WordStart, "rl"},
    {TKind::Replace, "k", "ch", "k als ch", 3, TWhere::WordStart, "rl"},
    {TKind::Replace, "sh", "sch", "sh als sch", 5},
    {TKind::Replace, "sch", "sh", "sch als sh", 4},
    {TKind::Replace, "y", "ie", "y als ie", 4, TWhere::WordEnd},
    {TKind::Replace, "ie", "y", "ie als y", 4, TWhere::WordEnd},
    {TKind::Replace, "ou", "u", "ou als u", 4},
    {TKind::Replace, "dt", "d", "dt als d", 4, TWhere::WordEnd},
    {TKind::Replace, "d", "dt", "d als dt", 4, TWhere::WordEnd},
    {TKind::Replace, "u", "ou", "u als ou", 2, TWhere::NotWordStart},
    {TKind::Replace, "ija", "ia", "ija als ia", 3},
    {TKind::Replace, "ia", "ija", "ia als ija", 2},
    {TKind::Replace, "kw", "qu", "kw als qu", 3},
    {TKind::Replace, "qu", "kw", "qu als kw", 2},
    {TKind::Replace, "b", "p", "b als p", 3, TWhere::WordEnd},
    {TKind::Replace, "p", "b", "p als b", 3, TWhere::WordEnd},
    {TKind::Replace, "g", "k", "g als k", 3, TWhere::WordEnd},
    {TKind::Replace, "k", "g", "k als g", 3, TWhere::WordEnd},
    {TKind::Replace, "j", "y", "j als y", 3, TWhere::WordStart},
    {TKind::Replace, "y", "j", "y als j", 3, TWhere::WordStart},
    {TKind::Single, "", "", "Doppelkonsonant einfach", 6},
    {TKind::Double, "", "", "Konsonant verdoppelt", 5},
    {TKind::DropVowelH, "", "", "stummes h weggelassen", 5},
    {TKind::AddVowelH, "", "", "stummes h ergänzt", 4},
    {TKind::DropFinalE, "", "", "stummes e weggelassen", 4},
    {TKind::AddFinalE, "", "", "stummes e ergänzt", 4},
    {TKind::SingleVowel, "", "", "Doppelvokal einfach", 5},
    {TKind::DoubleVowel, "", "", "Vokal verdoppelt", 3},
    {TKind::DropConsonantH, "", "", "h nach Konsonant weggelassen", 2},
    {TKind::DoubleAny, "", "", "Buchstabe verdoppelt", 1},
    {TKind::AddConsonantH, "", "", "h nach Konsonant ergänzt", 1},
    {TKind::DropInitial, "", "", "Mittelinitial weggelassen", 4},
    {TKind::AddInitial, "", "", "Mittelinitial ergänzt", 2},
    {TKind::ShortFirstName, "", "", "Kurzform", 3},
    {TKind::LongFirstName, "", "", "Langform", 3},
    {TKind::StemFirstName, "", "", "Namensform", 2},
    {TKind::PetForm, "", "", "Koseform", 2},
    {TKind::EndingE, "", "", "Endung -a als -e", 1},
};

} // namespace

const std::vector<TSpellingRule> &SpellingRules() {
    static const std::vector<TSpellingRule> rules(std::begin(kRules), std::end(kRules));
    return rules;
}

int FinalNumber(const FString &text) {
    long sum = 0;
    const FString digits = DigitsOf(text);
    for (const char c : digits.View())
        sum += DigitValue(c);
    return DigitalRoot(sum);
}

std::string TriangleRefusal(std::string_view code) {
    if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "Das goldene Dreieck hat drei Ziffern, z. B. 472.";
    if (code[0] == '0' || code[1] == '0')
        return "Kein Name hat dieses goldene Dreieck: jede seiner Ziffern ist 1 bis 9.";
    const int foot = ReducedPair(code[0] - '0', code[1] - '0');
    if (code[2] - '0' == foot)
        return {};
    std::string reason = "Kein Name hat dieses goldene Dreieck: seine dritte Ziffer ist die Quersumme der beiden "
                         "ersten, hier ";
    reason += static_cast<char>('0' + foot);
    reason += '.';
    return reason;
}

std::vector<TNamensvariante> SpellingVariants(const TVariantRequest &request, int *changesSearched,
                                              uint64_t *combinationsTried) {
    if (changesSearched)
        *changesSearched = 0;
    if (combinationsTried)
        *combinationsTried = 0;
    if (request.target < 1 || request.target > 9 || request.name.TrimmedView().empty())
        return {};
    return TVariantSearch(request).Run(changesSearched, combinationsTried);
}
