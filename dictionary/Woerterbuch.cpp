#include "dictionary/Woerterbuch.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "util/FileIO.h"
#include "util/GermanSort.h"

namespace {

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
        if (eq == std::string_view::npos || entry.find('=', eq + 1) != std::string_view::npos)
            continue;
        const std::string_view text = entry.substr(eq + 1);
        visit(FString(text.data(), static_cast<uint32_t>(text.size())));
    }
}

} // namespace

TWoerterbuch::TWoerterbuch(const std::filesystem::path &folder, const FString &fileName)
    : m_folder(folder), m_fileName(fileName), m_sections(256, false) {
    for (int i = 0; i < 81; ++i)
        m_sections.Add(THashKey(SectionKey(i)), &m_sectionTexts[static_cast<size_t>(i)]);
}

void TWoerterbuch::SetFolder(const std::filesystem::path &folder) {
    m_folder = folder;
}

int TWoerterbuch::SectionIndex(char first, char second) {
    if (first < '1' || first > '9' || second < '1' || second > '9')
        return -1;
    return (first - '1') * 9 + (second - '1');
}

const FString *TWoerterbuch::SectionOf(const FString &code) const {
    if (code.Length() < 2)
        return nullptr;
    const int index = SectionIndex(code[0], code[1]);
    return index < 0 ? nullptr : &m_sectionTexts[static_cast<size_t>(index)];
}

const FString &TWoerterbuch::SectionText(const FString &key) const {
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
    // The chain without its " / " (the steps are digits only): one pass over the key, not two.
    std::string plain;
    plain.reserve(word.NumberChain.Length());
    for (const char c : word.NumberChain.View())
        if (c != ' ' && c != '/')
            plain += c;
    word.ChainSortKey =
        FString(std::to_string(plain.size()).c_str()) + FString(plain.data(), static_cast<uint32_t>(plain.size()));
    word.TargetNumber = code.Length() >= 3 && code[2] >= '0' && code[2] <= '9' ? code[2] - '0' : 0;
}

bool TWoerterbuch::CanHold(std::string_view text) {
    // Load takes a control character for damage, so none is written.
    return std::none_of(text.begin(), text.end(), [](char c) {
        return c == ';' || c == '=' || c == '#' || static_cast<unsigned char>(c) < 0x20;
    });
}

int TWoerterbuch::FindEntry(const TFormatedText &text, FString **section) {
    *section = SectionOf(text.GoldenTriangle());
    if (!*section)
        return -1;
    const std::string_view s = (*section)->View();
    const std::string_view key = text.Key().View();
    for (size_t pos = s.find(key); pos != std::string_view::npos; pos = s.find(key, pos + 1)) {
        const bool startsEntry = pos == 0 || s[pos - 1] == ';';
        if (startsEntry && pos + key.size() < s.size() && s[pos + key.size()] == '=')
            return static_cast<int>(pos);
    }
    return -1;
}

TWoerterbuch::TRefusal TWoerterbuch::Refusal(const FString &text) const {
    if (!CanHold(text.View()))
        return TRefusal::Character;
    const TFormatedText t(text);
    if (t.GoldenTriangle().IsEmpty())
        return TRefusal::NoLetterOrDigit;
    if (!SectionOf(t.GoldenTriangle()))
        return TRefusal::NoSection;
    // The key may be stored under another section (a file not written by Add).
    if (m_words.contains(t.Key()))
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
    if (!section || (m_keysTwice && FindEntry(t, &section) >= 0))
        return false;
    // A last entry without its ";" would swallow the new one.
    if (!section->IsEmpty() && (*section)[section->Length() - 1] != ';')
        *section += ';';
    *section += t.Key();
    *section += '=';
    *section += text;
    *section += ';';
    TWort &word = m_words[t.Key()];
    word.Text = text;
    word.Key = t.Key();
    Fill(word, t.Key(), t.GoldenTriangle());
    return true;
}

bool TWoerterbuch::Remove(const FString &text) {
    const TFormatedText t(text);
    FString *section = nullptr;
    const int p = FindEntry(t, &section);
    if (p < 0)
        return false;
    const TChangeSignal::TScope change(Changed);
    const int end = section->Find(";", static_cast<uint32_t>(p));
    const uint32_t count = end < 0 ? section->Length() - p : static_cast<uint32_t>(end - p + 1);
    section->Erase(static_cast<uint32_t>(p), count);
    m_words.erase(t.Key());
    return true;
}

bool TWoerterbuch::Contains(const FString &text) const {
    return m_words.contains(NormalizeText(text));
}

TWoerterbuch::TWort TWoerterbuch::Get(const FString &text) const {
    const auto it = m_words.find(NormalizeText(text));
    return it == m_words.end() ? TWort{} : it->second;
}

void TWoerterbuch::Clear() {
    const TChangeSignal::TScope change(Changed);
    for (FString &section : m_sectionTexts)
        section = FString();
    m_words.clear();
    m_keysTwice = false;
}

void TWoerterbuch::WordsOfTriangle(const FString &code, std::vector<FString> &list) const {
    list.clear();
    if (const FString *section = SectionOf(code))
        ForEachEntryText(*section, [&](FString text) { list.push_back(std::move(text)); });
}

void TWoerterbuch::ExportWords(std::vector<FString> &list) const {
    list.clear();
    for (const FString *s = m_sections.Iterate(true); s; s = m_sections.Iterate(false))
        ForEachEntryText(*s, [&](FString text) { list.push_back(std::move(text)); });
}

std::string TWoerterbuch::ExportText() const {
    std::vector<FString> words;
    ExportWords(words);
    std::string out;
    for (const FString &word : words) {
        for (const char c : word.View())
            out += c == ' ' ? '_' : c;
        out += "\r\n";
    }
    return out;
}

TWoerterbuch::TWort TWoerterbuch::PyramidEntry(const TWort &entry, bool dateOrTime) {
    const TDreiecke::TNumbers numbers = TDreiecke::NumbersOf(entry.Text, dateOrTime);
    TWort pyramid = entry;
    FillNumbers(pyramid, numbers.Quersumme, numbers.GoldenTriangle);
    return pyramid;
}

void TWoerterbuch::SortedWords(std::vector<const TWort *> &result, bool descending, int column) const {
    result.clear();
    result.reserve(m_words.size());
    for (const auto &[key, word] : m_words)
        result.push_back(&word);
    SortWords(result, descending, column);
}

void TWoerterbuch::SortWords(std::vector<const TWort *> &result, bool descending, int column) {
    if (column < 0 || column > 3)
        return;
    std::vector<std::pair<std::string, const TWort *>> keyed;
    keyed.reserve(result.size());
    for (const TWort *w : result) {
        // Numbers by value, texts in German order; equal numbers in the order of their texts.
        std::string composite;
        switch (column) {
        case 1: composite = w->ChainSortKey.View(); break;
        case 2: composite = GermanSort::NumberKey(w->GoldenTriangle.View()); break;
        case 3: composite = GermanSort::NumberKey(std::to_string(w->TargetNumber)); break;
        default: break;
        }
        if (column != 0)
            composite += '\x01';
        composite += GermanSort::TextKey(w->Text.View());
        composite += '\x01';
        composite += w->Key.View();
        keyed.emplace_back(std::move(composite), w);
    }
    // std::string compares bytes as unsigned char, shorter first on a common beginning.
    if (descending)
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    else
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        result[i] = keyed[i].second;
}

void TWoerterbuch::LoadFromText(const FString &text) {
    const TChangeSignal::TScope change(Changed);
    m_words.clear();
    m_keysTwice = false;
    const std::string_view all = text.View();
    size_t p = 0;
    for (int i = 0; i < 81; ++i) {
        FString &section = m_sectionTexts[static_cast<size_t>(i)];
        const size_t q = p <= all.size() ? all.find('#', p) : std::string_view::npos;
        if (q != std::string_view::npos) {
            section = FString(all.data() + p, static_cast<uint32_t>(q - p));
            p = q + 1;
        }
        const FString key = SectionKey(i);
        const char code[3] = {key[0], key[1], static_cast<char>('0' + ReducedPair(key[0] - '0', key[1] - '0'))};
        const FString sectionCode(code, 3);
        const std::string_view s = section.View();
        size_t start = 0;
        for (size_t end = s.find(';'); start < s.size(); end = s.find(';', start)) {
            if (end == std::string_view::npos)
                end = s.size();
            const std::string_view piece = s.substr(start, end - start);
            start = end + 1;
            const size_t eq = piece.find('=');
            if (piece.empty() || eq == std::string_view::npos || eq == 0)
                continue;
            const size_t eq2 = piece.find('=', eq + 1);
            const std::string_view entryText =
                piece.substr(eq + 1, eq2 == std::string_view::npos ? std::string_view::npos : eq2 - eq - 1);
            const FString entryKey(piece.data(), static_cast<uint32_t>(eq));
            const auto [it, isNew] = m_words.try_emplace(entryKey);
            m_keysTwice = m_keysTwice || !isNew;
            TWort &word = it->second;
            word.Key = entryKey;
            word.Text = FString(entryText.data(), static_cast<uint32_t>(entryText.size()));
            Fill(word, entryKey, sectionCode);
        }
    }
}

FString TWoerterbuch::SaveToText() const {
    std::string out;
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
    if (bytes.Length() > kMaxFileBytes)
        throw std::length_error("Die Datei " + FilePath().string() + " würde größer als " +
                                std::to_string(kMaxFileBytes / (1024 * 1024)) +
                                " MB; so viele Einträge kann sie nicht aufnehmen. Sie bleibt, wie sie war.");
    if (m_damaged) {
        m_damagedCopy = FileIO::KeepDamagedCopy(FilePath());
        m_damaged = false;
    }
    FileIO::WriteAtomically(FilePath(), bytes.View());
}

namespace {

// An entry as Add writes it: "KEY=Text" with the key the text's normal form.
struct TEntry {
    std::string_view key;
    std::string_view text;
    int section = -1; // of the text's golden triangle; -1 when it has none or is no entry
};

TEntry ParseEntry(std::string_view piece) {
    TEntry entry;
    const size_t eq = piece.find('=');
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
    return n == 1 ? std::string(one) : std::to_string(n) + many;
}

} // namespace

bool TWoerterbuch::ReadSections(std::string_view bytes) {
    Clear();
    // Sound: exactly 81 "#", the last one ending the file.
    size_t hashes = 0;
    for (const char c : bytes)
        hashes += c == '#';
    std::string why;
    if (hashes != 81)
        why = "Die Datei hat " + std::to_string(hashes) + " statt 81 Abschnitte.";
    else if (bytes.back() != '#')
        why = "Nach dem letzten Abschnitt folgen weitere Zeichen.";
    size_t lost = 0, moved = 0, twice = 0;
    std::array<std::string, 81> mended;

    size_t start = 0;
    for (size_t piece = 0; start < bytes.size(); ++piece) {
        size_t end = bytes.find('#', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view section = bytes.substr(start, end - start);
        start = end + 1;
        for (size_t from = 0; from < section.size();) {
            const size_t semi = std::min(section.find(';', from), section.size());
            const std::string_view text = section.substr(from, semi - from);
            from = semi + 1;
            if (text.empty()) {
                if (why.empty())
                    why = "Ein Abschnitt enthält ein leeres Stück.";
                continue;
            }
            const TEntry entry = ParseEntry(text);
            if (entry.section < 0) {
                ++lost;
                continue;
            }
            const FString key(entry.key.data(), static_cast<uint32_t>(entry.key.size()));
            const auto [it, added] = m_words.try_emplace(key);
            if (!added) {
                ++twice;
                continue;
            }
            if (static_cast<size_t>(entry.section) != piece)
                ++moved;
            const FString sectionKey = SectionKey(entry.section);
            const char code[3] = {sectionKey[0], sectionKey[1],
                                  static_cast<char>('0' + ReducedPair(sectionKey[0] - '0', sectionKey[1] - '0'))};
            TWort &word = it->second;
            word.Key = key;
            word.Text = FString(entry.text.data(), static_cast<uint32_t>(entry.text.size()));
            Fill(word, key, FString(code, 3));
            std::string &target = mended[static_cast<size_t>(entry.section)];
            target.append(entry.key);
            target += '=';
            target.append(entry.text);
            target += ';';
        }
    }
    if (why.empty() && lost == 0 && moved == 0 && twice == 0) {
        // Sound: the sections keep the file's bytes exactly.
        start = 0;
        for (FString &section : m_sectionTexts) {
            const size_t end = bytes.find('#', start);
            section = FString(bytes.data() + start, static_cast<uint32_t>(end - start));
            start = end + 1;
        }
        return true;
    }
    for (size_t i = 0; i < 81; ++i)
        m_sectionTexts[i] = FString(mended[i].data(), static_cast<uint32_t>(mended[i].size()));
    if (lost > 0)
        why += " " + Counted(lost, "1 Eintrag konnte", " Einträge konnten") + " nicht gelesen werden.";
    if (twice > 0)
        why += " " + Counted(twice, "1 Wort steht", " Wörter stehen") + " zweimal in der Datei.";
    if (moved > 0)
        why += " " + Counted(moved, "1 Wort stand", " Wörter standen") + " im falschen Abschnitt und " +
               (moved == 1 ? "wurde" : "wurden") + " richtig einsortiert.";
    if (why.front() == ' ')
        why.erase(0, 1);
    m_damage = why;
    return false;
}

bool TWoerterbuch::Load() {
    const TChangeSignal::TScope change(Changed);
    std::error_code error;
    const bool exists = std::filesystem::exists(FilePath(), error) || std::filesystem::is_symlink(FilePath(), error);
    std::string bytes;
    m_damaged = false;
    m_damage.clear();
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
        return false;
    }
    LoadFromBytes(bytes);
    return true;
}

void TWoerterbuch::LoadFromBytes(std::string_view bytes) {
    const TChangeSignal::TScope change(Changed);
    m_damage.clear();
    try {
        m_damaged = !ReadSections(bytes);
    } catch (const std::exception &) {
        m_damaged = true;
        m_damage = "Die Datei kann nicht gelesen werden.";
    }
}
