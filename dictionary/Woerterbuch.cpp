/*
 * Keeps a dictionary in two forms at once. The first is 81 section texts, one for each two-digit
 * golden-triangle code whose digits are 1 to 9, each a run of "KEY=Text;" entries; this is what
 * the file holds and what the exports read. The second is a key index of small entries pointing
 * into one byte arena, made of a sorted vector plus a map of recent additions, and it answers
 * lookups. Add and Remove change both forms together. Loading parses every entry, files it under
 * its own golden triangle, sorts by key and drops the extra copies of a key; a file that does not
 * read back exactly is mended in memory and marked damaged, so that Save first keeps a copy of it.
 */
#include "dictionary/Woerterbuch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "util/FileIO.h"
#include "dictionary/WordSortKey.h"

namespace {

// Maps a section index 0..80 to its two-digit code with digits 1 to 9: index 10 gives "22" and
// index 80 gives "99". SectionIndex is its inverse.
FString SectionKey(int index) {
    const char key[2] = {static_cast<char>('1' + index / 9), static_cast<char>('1' + index % 9)};
    return FString(key, 2);
}

// Calls visit(text) for every "key=text;" entry of a section text that splits into exactly
// two parts; a remainder without ";" is ignored.
template <typename Visit> void ForEachEntryText(const FString &section, Visit visit) {
    const std::string_view s = section.View();
    size_t start = 0;
    for (size_t end = s.find(';'); end != std::string_view::npos; end = s.find(';', start)) {
        const std::string_view entry = s.substr(start, end - start);
        start = end + 1;
        const size_t eq = entry.find('=');
        // An entry with no '=' or with a second one is skipped, so "A=b=c;" yields nothing here.
        if (eq == std::string_view::npos || entry.find('=', eq + 1) != std::string_view::npos)
            continue;
        const std::string_view text = entry.substr(eq + 1);
        visit(FString(text.data(), static_cast<uint32_t>(text.size())));
    }
}

} // namespace

// Registers each of the 81 section texts under its code in m_sections, which ExportWords walks.
TWoerterbuch::TWoerterbuch(const std::filesystem::path &folder, const FString &fileName)
    : m_folder(folder), m_fileName(fileName), m_sections(256, false) {
    for (int i = 0; i < 81; ++i)
        m_sections.Add(THashKey(SectionKey(i)), &m_sectionTexts[static_cast<size_t>(i)]);
}

void TWoerterbuch::SetFolder(const std::filesystem::path &folder) {
    m_folder = folder;
}

int TWoerterbuch::SectionIndex(char first, char second) {
    // Any digit outside 1..9, 0 included, gives -1, so a code such as "10" has no section.
    if (first < '1' || first > '9' || second < '1' || second > '9')
        return -1;
    return (first - '1') * 9 + (second - '1');
}

const FString *TWoerterbuch::SectionOf(const FString &code) const {
    // Null when the code is shorter than two characters or either digit lies outside 1..9.
    if (code.Length() < 2)
        return nullptr;
    const int index = SectionIndex(code[0], code[1]);
    return index < 0 ? nullptr : &m_sectionTexts[static_cast<size_t>(index)];
}

const FString &TWoerterbuch::SectionText(const FString &key) const {
    // The one shared empty text stands for every key that names no section, so a reference can
    // always be returned.
    static const FString none;
    const FString *section = SectionOf(key);
    return section ? *section : none;
}

void TWoerterbuch::Fill(TWort &word, const FString &key, const FString &code) {
    FillNumbers(word, NumberChain(key, true), code);
}

void TWoerterbuch::FillNumbers(TWort &word, const FString &chain, const FString &code) {
    word.GoldenTriangle = code;
    word.NumberChain = chain;
    char key[WordSortKey::kMaxChainSortKey];
    word.ChainSortKey = FString(key, static_cast<uint32_t>(WordSortKey::ChainSortKey(chain.View(), key).size()));
    // The target number is the third code character read as a digit: code "345" gives 5, and a
    // two-character code such as "34" gives 0.
    word.TargetNumber = code.Length() >= 3 && code[2] >= '0' && code[2] <= '9' ? code[2] - '0' : 0;
}

bool TWoerterbuch::CanHold(std::string_view text) {
    // Load takes a control character for damage, so none is written.
    return std::none_of(text.begin(), text.end(), [](char c) {
        // These are the file's separators: '#' ends a section, ';' ends an entry and '=' ends the
        // key. A text holding any of them would split when it is read.
        return c == ';' || c == '=' || c == '#' || static_cast<unsigned char>(c) < 0x20;
    });
}

int TWoerterbuch::FindEntry(const TFormatedText &text, FString **section) {
    *section = SectionOf(text.GoldenTriangle());
    if (!*section)
        return -1;
    const std::string_view s = (*section)->View();
    const std::string_view key = text.Key().View();
    // A match counts only at the start of an entry and only when '=' follows it. In
    // "AB=ab;ABC=abc;" the key "ABC" is found at 6 and "AB" at 0, while "B" is not found because
    // its matches at 1 and 7 lie inside other keys.
    for (size_t pos = s.find(key); pos != std::string_view::npos; pos = s.find(key, pos + 1)) {
        const bool startsEntry = pos == 0 || s[pos - 1] == ';';
        if (startsEntry && pos + key.size() < s.size() && s[pos + key.size()] == '=')
            return static_cast<int>(pos);
    }
    return -1;
}

TWoerterbuch::TRefusal TWoerterbuch::Refusal(const FString &text) const {
    // The checks run from the cheapest to the dearest: characters first, then the golden triangle,
    // which needs TFormatedText, then a section for it, then the index.
    if (!CanHold(text.View()))
        return TRefusal::Character;
    const TFormatedText t(text);
    if (t.GoldenTriangle().IsEmpty())
        return TRefusal::NoLetterOrDigit;
    if (!SectionOf(t.GoldenTriangle()))
        return TRefusal::NoSection;
    // The key may be stored under another section (a file not written by Add).
    if (Lookup(t.Key()))
        return TRefusal::Stored;
    return TRefusal::None;
}

bool TWoerterbuch::Add(const FString &text) {
    if (Refusal(text) != TRefusal::None)
        return false;
    const TChangeSignal::TScope change(Changed);
    const TFormatedText t(text);
    // The map is the authority; the section is searched only where it may differ from it, as
    // a search per word would make adding many words quadratic.
    FString *section = SectionOf(t.GoldenTriangle());
    // m_keysTwice is set only by a load that met a key more than once. After Remove takes out the
    // indexed copy of such a key, another copy can stay in the section text unknown to the index,
    // and FindEntry finds it.
    if (!section || (m_keysTwice && FindEntry(t, &section) >= 0))
        return false;
    // A last entry without its ";" would swallow the new one.
    if (!section->IsEmpty() && (*section)[section->Length() - 1] != ';')
        *section += ';';
    *section += t.Key();
    *section += '=';
    *section += text;
    *section += ';';
    const FString &code = t.GoldenTriangle();
    // Stored copies key and text into the arena. The section index comes from the code's first two
    // digits, and a two-character code is recorded as short so that WortOf rebuilds a code of the
    // same length.
    const TEntry entry =
        Stored(t.Key().View(), text.View(), static_cast<uint8_t>(SectionIndex(code[0], code[1])), code.Length() < 3);
    Insert(entry);
    ListingAdd(entry);
    return true;
}

bool TWoerterbuch::Remove(const FString &text) {
    const TFormatedText t(text);
    FString *section = nullptr;
    const int p = FindEntry(t, &section);
    if (p < 0)
        return false;
    const TChangeSignal::TScope change(Changed);
    // The entry runs from p through its ';', or to the end of the section when it has no ';'. At 6
    // in "AB=ab;ABC=abc;" the ';' is at 13, so 8 bytes are erased.
    const int end = section->Find(";", static_cast<uint32_t>(p));
    const uint32_t count = end < 0 ? section->Length() - p : static_cast<uint32_t>(end - p + 1);
    section->Erase(static_cast<uint32_t>(p), count);
    // The section text and the index are changed separately; the listing is told only when the
    // index held the key.
    if (const std::optional<TEntry> erased = Erase(t.Key()))
        ListingRemove(*erased);
    return true;
}

bool TWoerterbuch::Contains(const FString &text) const {
    return Lookup(NormalizeText(text)) != nullptr;
}

TWoerterbuch::TWort TWoerterbuch::Get(const FString &text) const {
    const TEntry *entry = Lookup(NormalizeText(text));
    return entry ? WortOf(*entry) : TWort{};
}

const TWoerterbuch::TEntry *TWoerterbuch::Lookup(const FString &key) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key.View(),
                                     [&](const TEntry &e, std::string_view k) { return KeyOf(e) < k; });
    if (it != m_entries.end() && KeyOf(*it) == key.View())
        return &*it;
    const auto added = m_added.find(key);
    return added == m_added.end() ? nullptr : &added->second;
}

TWoerterbuch::TEntry TWoerterbuch::Stored(std::string_view key, std::string_view text, uint8_t section,
                                          bool shortCode) {
    // Offsets and lengths are 32-bit, so the arena may not grow past UINT32_MAX bytes; nothing is
    // appended when it would.
    if (m_arena.size() + key.size() + text.size() > UINT32_MAX)
        throw std::length_error("Der Wortspeicher ist voll.");
    const TEntry entry{static_cast<uint32_t>(m_arena.size()), static_cast<uint32_t>(key.size()),
                       static_cast<uint32_t>(text.size()), section, shortCode};
    m_arena.append(key);
    m_arena.append(text);
    return entry;
}

void TWoerterbuch::Insert(TEntry entry) {
    const std::string_view key = KeyOf(entry);
    m_added.emplace(FString(key.data(), static_cast<uint32_t>(key.size())), entry);
    // Merged when they are many: a merge costs a pass over the index, an added word a search.
    if (m_added.size() <= std::max<size_t>(4096, m_entries.size() / 8))
        return;
    // The merge runs once the map holds more than 4096 words or an eighth of the index, whichever
    // is larger. With 100000 indexed words it comes at the 12501st addition, and with 10000 at the
    // 4097th.
    std::vector<TEntry> merged;
    merged.reserve(m_entries.size() + m_added.size());
    auto added = m_added.begin();
    // Both runs are in key order, so a single pass merges them into one sorted vector.
    for (const TEntry &e : m_entries) {
        for (; added != m_added.end() && added->first.View() < KeyOf(e); ++added)
            merged.push_back(added->second);
        merged.push_back(e);
    }
    for (; added != m_added.end(); ++added)
        merged.push_back(added->second);
    m_entries.swap(merged);
    m_added.clear();
}

std::optional<TWoerterbuch::TEntry> TWoerterbuch::Erase(const FString &key) {
    // A key found in m_added is erased from the map; only otherwise is the sorted vector searched
    // and shifted.
    if (const auto added = m_added.find(key); added != m_added.end()) {
        const TEntry entry = added->second;
        m_added.erase(added);
        return entry;
    }
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key.View(),
                                     [&](const TEntry &e, std::string_view k) { return KeyOf(e) < k; });
    if (it == m_entries.end() || KeyOf(*it) != key.View())
        return std::nullopt;
    const TEntry entry = *it;
    m_entries.erase(it);
    return entry;
}

TWoerterbuch::TWort TWoerterbuch::WortOf(const TEntry &entry) const {
    TWort word;
    const std::string_view text = TextOf(entry), key = KeyOf(entry);
    word.Text.Assign(text.data(), static_cast<uint32_t>(text.size()));
    word.Key.Assign(key.data(), static_cast<uint32_t>(key.size()));
    // The code is rebuilt from the section: its two digits and, unless the entry was stored as
    // short, a third digit from ReducedPair of them.
    const FString section = SectionKey(entry.Section);
    const char code[3] = {section[0], section[1],
                          static_cast<char>('0' + ReducedPair(section[0] - '0', section[1] - '0'))};
    Fill(word, word.Key, FString(code, entry.ShortCode ? 2 : 3));
    return word;
}

template <typename Visit> void TWoerterbuch::ForEachInKeyOrder(Visit visit) const {
    // The same merge of m_entries and m_added as in Insert, without building the merged vector;
    // each entry is visited once, in key order.
    auto added = m_added.begin();
    for (const TEntry &e : m_entries) {
        for (; added != m_added.end() && added->first.View() < KeyOf(e); ++added)
            visit(added->second);
        visit(e);
    }
    for (; added != m_added.end(); ++added)
        visit(added->second);
}

std::vector<TWoerterbuch::TEntry> TWoerterbuch::EntriesInKeyOrder() const {
    std::vector<TEntry> entries;
    entries.reserve(static_cast<size_t>(Count()));
    ForEachInKeyOrder([&](const TEntry &e) { entries.push_back(e); });
    return entries;
}

std::map<FString, TWoerterbuch::TWort> TWoerterbuch::Words() const {
    std::map<FString, TWort> words;
    ForEachInKeyOrder([&](const TEntry &e) {
        TWort word = WortOf(e);
        // The entries come in key order, so each one goes in at the end of the map.
        words.emplace_hint(words.end(), word.Key, std::move(word));
    });
    return words;
}

void TWoerterbuch::Clear() {
    const TChangeSignal::TScope change(Changed);
    // Every section is emptied, not only the index, and swapping the arena with an empty string
    // gives up its capacity.
    for (FString &section : m_sectionTexts)
        section = FString();
    m_entries.clear();
    m_added.clear();
    std::string().swap(m_arena);
    DropListing();
    m_keysTwice = false;
}

void TWoerterbuch::WordsOfTriangle(const FString &code, std::vector<FString> &list) const {
    list.clear();
    if (const FString *section = SectionOf(code))
        ForEachEntryText(*section, [&](FString text) { list.push_back(std::move(text)); });
}

void TWoerterbuch::ExportWords(std::vector<FString> &list) const {
    list.clear();
    // Words come section by section in the order that m_sections iterates, and within a section in
    // the order of its text.
    for (const FString *s = m_sections.Iterate(true); s; s = m_sections.Iterate(false))
        ForEachEntryText(*s, [&](FString text) { list.push_back(std::move(text)); });
}

std::string TWoerterbuch::ExportText() const {
    std::vector<FString> words;
    ExportWords(words);
    std::string out;
    for (const FString &word : words) {
        // Spaces become underscores and each word ends with CR LF, so "ab cd" is written as
        // "ab_cd\r\n".
        for (const char c : word.View())
            out += c == ' ' ? '_' : c;
        out += "\r\n";
    }
    return out;
}

TWoerterbuch::TWort TWoerterbuch::PyramidEntry(const TWort &entry, bool dateOrTime) {
    // The copy keeps the text and key; only its numbers are replaced by those TDreiecke derives
    // from the text.
    const TDreiecke::TNumbers numbers = TDreiecke::NumbersOf(entry.Text, dateOrTime);
    TWort pyramid = entry;
    FillNumbers(pyramid, numbers.Quersumme, numbers.GoldenTriangle);
    return pyramid;
}

void TWoerterbuch::SortedWords(std::vector<const TWort *> &result, bool descending, int column) const {
    // The words are built into m_listed, so the pointers in result stay valid until the next sort
    // or ForgetSortedWords.
    SortedWords(m_listed, result, descending, column);
}

void TWoerterbuch::SortedWords(std::vector<TWort> &storage, std::vector<const TWort *> &result, bool descending,
                               int column) const {
    // Clearing and refilling storage ends every pointer an earlier call handed out; the pointers
    // are taken only after it is full.
    storage.clear();
    storage.reserve(static_cast<size_t>(Count()));
    ForEachInKeyOrder([&](const TEntry &e) { storage.push_back(WortOf(e)); });
    result.clear();
    result.reserve(storage.size());
    for (const TWort &word : storage)
        result.push_back(&word);
    SortWords(result, descending, column);
}

void TWoerterbuch::ForgetSortedWords() const {
    // Swapping with an empty vector gives up the memory, which clear would keep.
    std::vector<TWort>().swap(m_listed);
}

namespace {

void SortKeyOf(const TWoerterbuch::TWort &w, int column, std::string &key) {
    WordSortKey::Make({w.Text.View(), w.Key.View(), w.ChainSortKey.View(), w.GoldenTriangle.View(), w.TargetNumber},
                      column, key);
}

} // namespace

void TWoerterbuch::SortWords(std::vector<const TWort *> &result, bool descending, int column) {
    // Only columns 0 to 3 are sorted; any other column, or an empty list, leaves result as it is.
    if (column < 0 || column > 3 || result.empty())
        return;
    std::string key, first;
    SortKeyOf(*result[0], column, first);
    // Only the keys of the number columns begin alike (numbers of a fixed width).
    size_t shared = column >= 2 ? first.size() : 0;
    // shared ends as the length of the prefix that all keys have in common, which is passed to
    // OrderByKeys. For example, the keys "0012", "0015" and "0031" share 2 bytes.
    for (size_t i = 1; column >= 2 && i < result.size(); ++i) {
        SortKeyOf(*result[i], column, key);
        const size_t limit = std::min(shared, key.size());
        shared = static_cast<size_t>(
            std::mismatch(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(limit), first.begin()).first -
            key.begin());
    }
    const std::vector<uint32_t> order = WordSortKey::OrderByKeys(
        result.size(), shared, [&](uint32_t i, std::string &k) { SortKeyOf(*result[i], column, k); });
    std::vector<const TWort *> sorted(result.size());
    // Descending fills from the back, so the whole ascending order is reversed, equal keys
    // included.
    for (size_t i = 0; i < order.size(); ++i)
        sorted[descending ? order.size() - 1 - i : i] = result[order[i]];
    result.swap(sorted);
}

// A word as read from a file: views into its bytes, in the order of the file.
// An entry as read, pointing into the text it was read from: its text follows its key and
// the "=". Small, as a load holds one for every word of the file.
struct TWoerterbuch::TParsed {
    // Keeps only the start of the key and the two lengths, and finds the text at key plus length
    // plus one. The caller must pass a text that follows its key and one '=' in the same buffer,
    // and that buffer must outlive the record.
    TParsed(std::string_view key, std::string_view text, size_t order, size_t piece, int section)
        : m_key(key.data()), m_keyLength(static_cast<uint32_t>(key.size())),
          m_textLength(static_cast<uint32_t>(text.size())), order(static_cast<uint32_t>(order)),
          piece(static_cast<uint8_t>(std::min<size_t>(piece, 255))), section(static_cast<uint8_t>(section)) {}
    std::string_view Key() const { return {m_key, m_keyLength}; }
    std::string_view Text() const { return {m_key + m_keyLength + 1, m_textLength}; }

private:
    const char *m_key;
    uint32_t m_keyLength;
    uint32_t m_textLength;

public:
    // order is the record's position in the parsed vector when it was made, which is its place in
    // the file; SortedEntries and ReadSections index by it after the sort.
    uint32_t order;
    uint8_t piece; // the section of the file it stood in (255: a later one than any)
    uint8_t section;
};

namespace {

// By key, and in the order of the file for the same key. Most keys differ in their first
// sixteen bytes, compared as two numbers, and only small records are moved: the many words of
// a large store cost little more each than the few of a small one.
template <typename T> void SortByKey(std::vector<T> &items) {
    struct TSortKey {
        uint64_t first, second;
        uint32_t index;
    };
    // Each key becomes two 64-bit numbers from WordSortKey::KeyBytes at offsets 0 and 8. The whole
    // key is compared only when both tie, and equal keys keep their index order, which makes the
    // sort stable.
    std::vector<TSortKey> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys[i] = {WordSortKey::KeyBytes(items[i].Key(), 0), WordSortKey::KeyBytes(items[i].Key(), 8),
                   static_cast<uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&](const TSortKey &a, const TSortKey &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second != b.second)
            return a.second < b.second;
        const std::string_view ka = items[a.index].Key(), kb = items[b.index].Key();
        return ka != kb ? ka < kb : a.index < b.index;
    });
    // from[k] is the old position of the item that belongs at k; the keys are freed before the
    // items move.
    std::vector<uint32_t> from(items.size());
    for (size_t k = 0; k < keys.size(); ++k)
        from[k] = keys[k].index;
    std::vector<TSortKey>().swap(keys);
    // Into that order in place, cycle by cycle: a large load holds no second copy of its items.
    for (size_t start = 0; start < items.size(); ++start) {
        if (from[start] == start)
            continue;
        // With from = {2, 0, 1}, start 0 saves item 0, moves item 2 to place 0 and item 1 to place
        // 2, then puts the saved item at place 1. Setting from[k] = k lets later starts skip the
        // places already filled.
        T first = items[start];
        size_t k = start;
        while (from[k] != start) {
            const size_t next = from[k];
            items[k] = items[next];
            from[k] = static_cast<uint32_t>(k);
            k = next;
        }
        items[k] = first;
        from[k] = static_cast<uint32_t>(k);
    }
}

} // namespace

std::vector<TWoerterbuch::TEntry> TWoerterbuch::SortedEntries(std::vector<TParsed> &parsed, bool keepLast,
                                                              size_t &twice, std::vector<char> *dropped) {
    // A stable sort by key puts every copy of a key together in file order, and the result is in
    // key order, as m_entries requires.
    SortByKey(parsed);
    std::vector<TEntry> entries;
    entries.reserve(parsed.size());
    // The arena is grown once to hold every key and text, including copies about to be dropped, so
    // Stored does not reallocate inside the loop.
    size_t bytes = m_arena.size();
    for (const TParsed &p : parsed)
        bytes += p.Key().size() + p.Text().size();
    m_arena.reserve(bytes);
    twice = 0;
    if (dropped)
        dropped->assign(parsed.size(), 0);
    for (size_t i = 0; i < parsed.size();) {
        size_t j = i + 1;
        while (j < parsed.size() && parsed[j].Key() == parsed[i].Key())
            ++j;
        // From a run of equal keys the first is kept, or the last in file order with keepLast. A
        // key read three times adds 2 to twice and marks two of its records dropped.
        const size_t kept = keepLast ? j - 1 : i;
        for (size_t k = i; dropped && k < j; ++k)
            (*dropped)[parsed[k].order] = k != kept;
        twice += j - i - 1;
        const TParsed &p = parsed[kept];
        entries.push_back(Stored(p.Key(), p.Text(), p.section, false));
        i = j;
    }
    return entries;
}

// Every "key=text" piece of a section (a piece after the last ";" as well); a text ends at a
// second "=".
void TWoerterbuch::CollectEntries(const FString &section, int index, std::vector<TParsed> &parsed) {
    const std::string_view s = section.View();
    size_t start = 0;
    // For example, "A=a;B=b=c" yields A with text a and B with text b; an empty piece, or one
    // beginning with '=', is skipped.
    for (size_t end = s.find(';'); start < s.size(); end = s.find(';', start)) {
        if (end == std::string_view::npos)
            end = s.size();
        const std::string_view piece = s.substr(start, end - start);
        start = end + 1;
        const size_t eq = piece.find('=');
        if (piece.empty() || eq == std::string_view::npos || eq == 0)
            continue;
        const size_t eq2 = piece.find('=', eq + 1);
        const std::string_view text =
            piece.substr(eq + 1, eq2 == std::string_view::npos ? std::string_view::npos : eq2 - eq - 1);
        // The record stays in the section it was read from; LoadFromText does not check which
        // section a key belongs to.
        parsed.emplace_back(piece.substr(0, eq), text, parsed.size(), index, index);
    }
}

void TWoerterbuch::LoadFromText(const FString &text) {
    const TChangeSignal::TScope change(Changed);
    m_entries.clear();
    m_added.clear();
    std::string().swap(m_arena);
    DropListing();
    const std::string_view all = text.View();
    size_t p = 0;
    for (FString &section : m_sectionTexts) {
        // A section takes text only where a '#' ends it; text after the last '#' is not taken.
        const size_t q = p <= all.size() ? all.find('#', p) : std::string_view::npos;
        if (q != std::string_view::npos) {
            section = FString(all.data() + p, static_cast<uint32_t>(q - p));
            p = q + 1;
        }
    }
    std::vector<TParsed> parsed;
    parsed.reserve(all.size() / 16);
    for (int i = 0; i < 81; ++i) {
        CollectEntries(m_sectionTexts[static_cast<size_t>(i)], i, parsed);
        // Progress counts each section's bytes plus its '#'.
        if (Progress)
            Progress->Add(m_sectionTexts[static_cast<size_t>(i)].Length() + 1);
    }
    // A key read twice is the last one read.
    size_t twice = 0;
    m_entries = SortedEntries(parsed, true, twice, nullptr);
    // m_keysTwice lets Add search the section text for a key that the index may not hold.
    m_keysTwice = twice > 0;
}

FString TWoerterbuch::SaveToText() const {
    std::string out;
    // The 81 extra bytes are for the '#' after each section.
    size_t size = 81;
    for (const FString &s : m_sectionTexts)
        size += s.Length();
    out.reserve(size);
    for (const FString &s : m_sectionTexts) {
        out += s.View();
        out += '#';
    }
    return FString(out.data(), static_cast<uint32_t>(out.size()));
}

void TWoerterbuch::Save() {
    const FString bytes = SaveToText();
    // A file that would be too large is refused before anything on disk is touched.
    if (bytes.Length() > kMaxFileBytes)
        throw std::length_error("Die Datei " + FilePath().string() + " würde größer als " +
                                std::to_string(kMaxFileBytes / (1024 * 1024)) +
                                " MB; so viele Einträge kann sie nicht aufnehmen. Sie bleibt, wie sie war.");
    // The first save after a damaged load keeps a copy of the damaged file before writing over it;
    // clearing m_damaged means the copy is made only once.
    if (m_damaged) {
        m_damagedCopy = FileIO::KeepDamagedCopy(FilePath());
        m_damaged = false;
    }
    FileIO::WriteAtomically(FilePath(), bytes.View());
}

namespace {

// An entry as Add writes it: "KEY=Text" with the key the text's normal form.
struct TFileEntry {
    std::string_view key;
    std::string_view text;
    int section = -1; // of the text's golden triangle; -1 when it has none or is no entry
};

TFileEntry ParseEntry(std::string_view piece) {
    TFileEntry entry;
    const size_t eq = piece.find('=');
    // Section stays -1 when there is no '=', the key is empty, the text fails CanHold (a second
    // '=' does), the key has anything but A-Z and 0-9, the key is not the text's own key, or the
    // golden triangle has no section.
    if (eq == std::string_view::npos || eq == 0)
        return entry;
    entry.key = piece.substr(0, eq);
    entry.text = piece.substr(eq + 1);
    if (!TWoerterbuch::CanHold(entry.text) || !std::all_of(entry.key.begin(), entry.key.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
        return entry;
    const TFormatedText formatted(FString(entry.text.data(), static_cast<uint32_t>(entry.text.size())));
    if (formatted.Key().View() != entry.key)
        return entry;
    const FString &code = formatted.GoldenTriangle();
    if (code.Length() >= 2 && code[0] >= '1' && code[0] <= '9' && code[1] >= '1' && code[1] <= '9')
        entry.section = (code[0] - '1') * 9 + (code[1] - '1');
    return entry;
}

std::string Counted(size_t n, const char *one, const char *many) {
    // Counted(1, ...) gives the singular phrase, and Counted(3, "1 Eintrag konnte", " Einträge
    // konnten") gives "3 Einträge konnten".
    return n == 1 ? std::string(one) : std::to_string(n) + many;
}

} // namespace

namespace {

// Sound: exactly 81 "#", the last one ending the file; otherwise why not.
std::string FrameDamage(std::string_view bytes) {
    const size_t hashes = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '#'));
    // An empty file has no '#' and is caught here, so back() is reached only for non-empty bytes.
    if (hashes != 81)
        return std::string("Die Datei hat ").append(std::to_string(hashes)).append(" statt 81 Abschnitte.");
    if (bytes.back() != '#')
        return "Nach dem letzten Abschnitt folgen weitere Zeichen.";
    return {};
}

} // namespace

// Every entry of the file that reads as Add writes it, filed by its own golden triangle; the
// count of those that do not.
size_t TWoerterbuch::ParseFile(std::string_view bytes, std::vector<TParsed> &parsed, std::string &why,
                               TLoadProgress *progress) {
    size_t lost = 0;
    size_t start = 0;
    // piece counts the file's sections from 0, including any beyond the 81st; TParsed keeps at
    // most 255.
    for (uint32_t piece = 0; start < bytes.size(); ++piece) {
        const size_t end = std::min(bytes.find('#', start), bytes.size());
        const std::string_view section = bytes.substr(start, end - start);
        start = end + 1;
        for (size_t from = 0; from < section.size();) {
            const size_t semi = std::min(section.find(';', from), section.size());
            const std::string_view text = section.substr(from, semi - from);
            from = semi + 1;
            // A trailing ';' ends the loop without producing an empty piece, so only ";;" or a
            // leading ';' lands here. The message is set only when why is still empty, frame
            // damage included.
            if (text.empty()) {
                if (why.empty())
                    why = "Ein Abschnitt enthält ein leeres Stück.";
                continue;
            }
            const TFileEntry entry = ParseEntry(text);
            if (entry.section < 0) {
                ++lost;
                continue;
            }
            // Filed under the section of its own golden triangle, with piece recording where it
            // stood, so that ReadSections can count moved entries.
            parsed.emplace_back(entry.key, entry.text, parsed.size(), piece, entry.section);
        }
        // Half of the load is reading, the other half sorting.
        if (progress)
            progress->Add((section.size() + 1) / 2);
    }
    return lost;
}

bool TWoerterbuch::ReadSections(std::string_view bytes) {
    // Clear empties the sections and the index first, so a damaged file never mixes with what was
    // loaded before.
    Clear();
    std::string why = FrameDamage(bytes);
    std::vector<TParsed> parsed;
    parsed.reserve(bytes.size() / 16);
    const size_t told = Progress ? Progress->Done() : 0;
    const size_t lost = ParseFile(bytes, parsed, why, Progress);
    // A key read twice is the first one read.
    size_t twice = 0, moved = 0;
    std::vector<char> dropped;
    m_entries = SortedEntries(parsed, false, twice, &dropped);
    if (Progress)
        Progress->Add(bytes.size() - std::min(bytes.size(), Progress->Done() - told));
    for (const TParsed &p : parsed)
        moved += !dropped[p.order] && p.section != p.piece;
    // The file is sound only with an intact frame, no empty piece, and no lost, moved or repeated
    // entry.
    if (why.empty() && lost == 0 && moved == 0 && twice == 0) {
        // The index already holds its own copies in the arena, so the records can be freed.
        std::vector<TParsed>().swap(parsed);
        // Sound: the sections keep the file's bytes exactly.
        size_t start = 0;
        // FrameDamage found exactly 81 '#' with the last one at the end, so every find here
        // succeeds.
        for (FString &section : m_sectionTexts) {
            const size_t end = bytes.find('#', start);
            section = FString(bytes.data() + start, static_cast<uint32_t>(end - start));
            start = end + 1;
        }
        return true;
    }
    // Mended: every entry kept once, in the order of the file, in the section it belongs to.
    std::vector<const TParsed *> inOrder(parsed.size());
    for (const TParsed &p : parsed)
        inOrder[p.order] = &p;
    std::array<std::string, 81> mended;
    for (const TParsed *p : inOrder)
        if (!dropped[p->order])
            mended[p->section].append(p->Key()).append("=").append(p->Text()).append(";");
    for (size_t i = 0; i < 81; ++i)
        m_sectionTexts[i] = FString(mended[i].data(), static_cast<uint32_t>(mended[i].size()));
    // The index built above stays as it is; only the section texts are rebuilt, and returning
    // false marks the store damaged.
    m_damage = DamageText(why, lost, twice, moved);
    return false;
}

std::string TWoerterbuch::DamageText(std::string why, size_t lost, size_t twice, size_t moved) {
    // Each part starts with a space, and a leading space is trimmed at the end. With why empty,
    // lost 1 and twice 2 this gives "1 Eintrag konnte nicht gelesen werden. 2 Wörter stehen
    // zweimal in der Datei.".
    if (lost > 0)
        why.append(" ").append(Counted(lost, "1 Eintrag konnte", " Einträge konnten")).append(" nicht gelesen werden.");
    if (twice > 0)
        why.append(" ").append(Counted(twice, "1 Wort steht", " Wörter stehen")).append(" zweimal in der Datei.");
    if (moved > 0)
        why.append(" ")
            .append(Counted(moved, "1 Wort stand", " Wörter standen"))
            .append(" im falschen Abschnitt und ")
            .append(moved == 1 ? "wurde" : "wurden")
            .append(" richtig einsortiert.");
    // ReadSections calls this only when why or a count is non-empty, so front() has a character to
    // read.
    if (why.front() == ' ')
        why.erase(0, 1);
    return why;
}

bool TWoerterbuch::Load() {
    const TChangeSignal::TScope change(Changed);
    std::error_code error;
    // A link whose target is missing still counts as a file that is there.
    const bool exists = std::filesystem::exists(FilePath(), error) || std::filesystem::is_symlink(FilePath(), error);
    std::string bytes;
    m_damaged = false;
    m_damage.clear();
    // ReadAtMost reads no more than kMaxFileBytes; on TooLarge the store is marked damaged without
    // parsing anything.
    switch (FileIO::ReadAtMost(FilePath(), bytes, kMaxFileBytes)) {
    case FileIO::TRead::Ok: break;
    case FileIO::TRead::TooLarge:
        m_damaged = true;
        m_damage = "Die Datei ist größer als " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                   " MB und wird deshalb nicht gelesen.";
        return false;
    case FileIO::TRead::Unreadable:
        // A file that is there but cannot be read is damage, not an empty store to save over it.
        m_damaged = exists;
        if (exists)
            m_damage = "Die Datei kann nicht gelesen werden.";
        // A missing file returns false with m_damaged false and no message.
        return false;
    }
    LoadFromBytes(bytes);
    // true means only that the bytes were read; whether they were sound is told by m_damaged and
    // m_damage.
    return true;
}

void TWoerterbuch::LoadFromBytes(std::string_view bytes) {
    const TChangeSignal::TScope change(Changed);
    m_damage.clear();
    // An exception while parsing, such as the arena's length_error, is not passed on; the store is
    // marked damaged with the unreadable-file message.
    try {
        m_damaged = !ReadSections(bytes);
    } catch (const std::exception &) {
        m_damaged = true;
        m_damage = "Die Datei kann nicht gelesen werden.";
    }
}
