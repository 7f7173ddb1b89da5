#pragma once

// The word store: the dictionary ("WB.KVWB") and the pyramid store ("MFP.KVMFP").
// 81 section texts (by the first two digits of the golden triangle) are the authority for the
// file; an index sorted by key answers lookups and listings. Every change updates both. The
// index is built once per load (sorted as a whole, not word by word) and holds only key, text
// and section of each word; the numbers of a word are worked out when it is asked for.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/ChangeSignal.h"
#include "util/LoadProgress.h"
#include "util/FileIO.h"
#include "util/HashList.h"

class TFormatedText;

class TWoerterbuch {
public:
    struct TWort {
        FString Text;
        FString Key;
        FString GoldenTriangle;
        FString NumberChain;
        int TargetNumber = 0;
        FString ChainSortKey;
    };

    TWoerterbuch(const std::filesystem::path &folder, const FString &fileName);
    TWoerterbuch(const TWoerterbuch &) = delete;
    TWoerterbuch &operator=(const TWoerterbuch &) = delete;

    void SetFolder(const std::filesystem::path &folder);
    std::filesystem::path FilePath() const { return m_folder / std::string(m_fileName.View()); }

    // Reads the file; false (store unchanged) when it cannot be read. Never throws. A file
    // that is there but cannot be read, or is larger than kMaxFileBytes, is damaged.
    bool Load();
    // Load's reading of a file's bytes. Read as sound only when saving keeps every entry: 81
    // sections, each a row of "KEY=Text;" entries whose key is the text's normal form, filed
    // in the section of its own golden triangle, every key once, nothing after the last "#".
    // Otherwise the file is damaged: every sound entry is kept and filed where it belongs,
    // Damage() says in German what was wrong and how many entries were lost, and the next Save
    // first keeps the damaged file under a name of its own.
    void LoadFromBytes(std::string_view bytes);
    bool HoldsDamagedFile() const { return m_damaged; }
    const std::string &Damage() const { return m_damage; }
    // Where the last damaged file was kept; empty before one was.
    std::filesystem::path DamagedCopyPath() const { return m_damagedCopy; }

    // The store file: 32 MB, some 1,000,000 words, 120 times the factory dictionary.
    static constexpr size_t kMaxFileBytes = 32u * 1024 * 1024;
    void LoadFromText(const FString &text);
    // Replaces the file atomically; throws std::runtime_error when it cannot be written.
    void Save();
    FString SaveToText() const;
    void Clear();

    // Why Add would refuse a text: the file could not read it back (a ";", "=", "#" or a
    // control character), it has no letter and no digit, its golden triangle names no section
    // (a 0 in its first two digits), or a word with its key is stored.
    enum class TRefusal { None, Character, NoLetterOrDigit, NoSection, Stored };
    TRefusal Refusal(const FString &text) const;
    // Refuses (false, nothing changed) every text for which Refusal is not None.
    bool Add(const FString &text);
    bool Remove(const FString &text);
    bool Contains(const FString &text) const;
    TWort Get(const FString &text) const;
    int FindEntry(const TFormatedText &text, FString **section);
    void WordsOfTriangle(const FString &code, std::vector<FString> &list) const;
    void ExportWords(std::vector<FString> &list) const;
    // The export file: one word per line, blanks written as "_", every line ended by CR LF.
    std::string ExportText() const;
    // The pointers stay valid until the next call (the words are made for the listing).
    void SortedWords(std::vector<const TWort *> &result, bool descending, int column) const;
    // The same into storage the caller owns: the pointers live as long as that storage, whatever
    // another listing of the store does meanwhile.
    void SortedWords(std::vector<TWort> &storage, std::vector<const TWort *> &result, bool descending,
                     int column) const;
    // Gives back the memory of the last listing.
    void ForgetSortedWords() const;
    // Orders entries as SortedWords does: by key (column 0), number chain, golden triangle or
    // target number, then by key.
    static void SortWords(std::vector<const TWort *> &words, bool descending, int column);
    // A stored pyramid with the numbers its window shows (TDreiecke::NumbersOf): a date or a
    // clock time counts by its digit groups, not by its section in the file.
    static TWort PyramidEntry(const TWort &entry, bool dateOrTime);

    // A word of a listing, read where the store keeps it: the views stay valid until the store
    // changes. Its numbers are worked out from its key when they are asked for.
    struct TListed {
        std::string_view Text;
        std::string_view Key;
        char Code[3] = {};      // the golden triangle
        uint8_t CodeLength = 0; // 2 or 3
        int TargetNumber = 0;
    };
    // Every word in the order of a column (0 .. 3), ascending as SortWords orders them; the
    // descending order is this one backwards. References that Listed reads, valid until the
    // store changes. Built once, then kept up to date as words are added and removed.
    const std::vector<uint32_t> &ListingOrder(int column) const;
    TListed Listed(uint32_t word) const;
    // Where the word of the text stands in ListingOrder(column), if it is stored.
    std::optional<size_t> ListingPosition(int column, const FString &text) const;

    int Count() const { return static_cast<int>(m_entries.size() + m_added.size()); }
    // Every word by key, made for the call (for checks: it costs what the listing costs).
    std::map<FString, TWort> Words() const;
    const FString &SectionText(const FString &key) const;

    // Every change of the entries, told before and after.
    TChangeSignal Changed;
    // When set, a load counts the bytes of the file it has worked through (for another thread).
    TLoadProgress *Progress = nullptr;

    // Whether the file reads the text back as written: no ";", "=", "#" or control character.
    static bool CanHold(std::string_view text);

private:
    // A word as the index holds it: its key and its text in m_arena, one after the other.
    struct TEntry {
        uint32_t Offset = 0;
        uint32_t KeyLength = 0;
        uint32_t TextLength = 0;
        uint8_t Section = 0;    // 0 .. 80: the section the word is filed in
        bool ShortCode = false; // its golden triangle has two digits (a one-digit key, as Add files it)
    };
    struct TParsed;

    static int SectionIndex(char first, char second);
    const TEntry *Lookup(const FString &key) const;
    void Insert(TEntry entry);
    // The entry it took away, if there was one.
    std::optional<TEntry> Erase(const FString &key);
    TWort WortOf(const TEntry &entry) const;
    std::string_view KeyOf(const TEntry &entry) const { return {m_arena.data() + entry.Offset, entry.KeyLength}; }
    std::string_view TextOf(const TEntry &entry) const {
        return {m_arena.data() + entry.Offset + entry.KeyLength, entry.TextLength};
    }
    // Key and text into the arena, for an entry that points to them.
    TEntry Stored(std::string_view key, std::string_view text, uint8_t section, bool shortCode);
    // The entries in the order of their keys, each key once (the first or the last of those read).
    std::vector<TEntry> SortedEntries(std::vector<TParsed> &parsed, bool keepLast, size_t &twice,
                                      std::vector<char> *dropped);
    template <typename Visit> void ForEachInKeyOrder(Visit visit) const;
    std::vector<TEntry> EntriesInKeyOrder() const;
    static size_t ParseFile(std::string_view bytes, std::vector<TParsed> &parsed, std::string &why,
                            TLoadProgress *progress);
    static std::string DamageText(std::string why, size_t lost, size_t twice, size_t moved);
    static void CollectEntries(const FString &section, int index, std::vector<TParsed> &parsed);
    const FString *SectionOf(const FString &code) const;
    FString *SectionOf(const FString &code) {
        return const_cast<FString *>(static_cast<const TWoerterbuch *>(this)->SectionOf(code));
    }
    static void Fill(TWort &word, const FString &key, const FString &code);
    static void FillNumbers(TWort &word, const FString &chain, const FString &code);
    // The listing is made again when asked for after a load; single words change it in place.
    void DropListing() const;
    void ListingAdd(const TEntry &entry);
    void ListingRemove(const TEntry &entry);
    // Too many single changes are not worth applying one by one: the listing is made again.
    void ListingChanged();
    void BuildListing() const;
    void BuildOrder(int column) const;
    void BringOrdersUpToDate() const;
    void MergeAdded(int column) const;
    TListed ListedOf(const TEntry &entry) const;
    // The key a listed word sorts by in a column (the key SortWords compares).
    void ListingKey(const TEntry &entry, int column, std::string &key) const;
    // Reads the file's bytes into the sections and the map; false with m_damage set when
    // they are not sound, the sound entries then filed where they belong.
    bool ReadSections(std::string_view bytes);

    std::filesystem::path m_folder;
    FString m_fileName;
    std::array<FString, 81> m_sectionTexts; // 11..19, 21..29, ... 99: file order
    // By section key; its iteration (a state of the list itself) is the export order.
    mutable THashList<FString> m_sections;
    std::string m_arena;               // the keys and texts of the entries
    std::vector<TEntry> m_entries;     // by key, every key once
    std::map<FString, TEntry> m_added; // added since the load; merged into m_entries now and then
    mutable std::vector<TWort> m_listed;
    // The listings' words by reference (removed ones stay, unreferenced), their orders by
    // column (empty until asked for), and the words added and removed since the orders were
    // brought up to date.
    struct TListing {
        bool valid = false;
        std::vector<TEntry> words;
        std::array<std::vector<uint32_t>, 4> orders;
        std::array<bool, 4> built{};
        std::vector<uint32_t> added, removed;
    };
    mutable TListing m_listing;
    bool m_damaged = false;
    // A file may hold a key twice; once one of them is removed, a section can hold a key that
    // the map has not, and only a search of the section tells.
    bool m_keysTwice = false;
    std::string m_damage;
    std::filesystem::path m_damagedCopy;
};
