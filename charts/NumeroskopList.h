#pragma once

// The store of all saved charts and its file "Numeroskope.kvsk": a 32-bit chart count, then per
// chart ten zero-terminated texts, a 32-bit title count and "name=value=type" texts.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charts/Numeroskop.h"
#include "util/ChangeSignal.h"
#include "util/LoadProgress.h"

class TNumeroskopList {
public:
    enum class TLoadResult { Ok, Missing, Damaged };

    TNumeroskopList();
    TNumeroskopList(const TNumeroskopList &) = delete;
    TNumeroskopList &operator=(const TNumeroskopList &) = delete;
    ~TNumeroskopList();

    int Count() const { return static_cast<int>(m_order.size()); }
    // The chart at that place of the list, made from its record (a copy: the store keeps no
    // chart objects). Throws std::out_of_range for a place that does not exist.
    TNumeroskop Item(int index) const;
    // One of the ten texts (TNumeroskop::Text's numbering) of the chart at that place, without
    // making the chart: for lists, filters and sorting. Valid until the store changes.
    std::string_view Text(int index, int field) const;
    std::optional<TNumeroskop> Find(const TNumeroskop &chart) const;
    // Every chart in the order Save writes them: an empty store that takes them in this
    // order writes the same file.
    std::vector<TNumeroskop> InFileOrder() const;
    // The same one chart at a time, each made only for the call.
    void ForEachInFileOrder(const std::function<void(const TNumeroskop &)> &each) const;
    // The titles of all charts, against kMaxTitles.
    long TitleTotal() const { return m_titleTotal; }
    // Refuses (false, nothing changed) a chart that the file could not read back as it is
    // (TNumeroskop::FileCanHold). Throws std::length_error (German message) for a chart whose
    // key is too long to file or with a text longer than kMaxFieldLength.
    bool Store(const TNumeroskop &chart);
    void Remove(const TNumeroskop &chart);
    void Sort(int sortKey, bool descending);
    void Clear();

    // Read as sound (Ok) only when saving gives back every chart and title of the file: the
    // count matches the records, the last record ends the file, every title is
    // "name=value=type" (or "name=value") with a type of 0 to 3, no name is there twice and no
    // text is longer than a person can type. Anything else is damage: the charts read
    // completely are kept (also those after a count that was too low), Damage() says why in
    // German, and the next Save first keeps the damaged file under a name of its own.
    TLoadResult Load();
    TLoadResult LoadFromBytes(std::string_view bytes);
    // Atomic; throws std::runtime_error when the file cannot be written.
    void Save();
    std::string SaveToBytes();

    std::filesystem::path FileName;
    // When set, Load counts the bytes of the file it has worked through (for another thread).
    TLoadProgress *Progress = nullptr;
    // Every change of the charts or of their order, told before and after.
    TChangeSignal Changed;
    // Where the last damaged file was kept; empty before one was.
    std::filesystem::path DamagedCopyPath() const { return m_damagedCopy; }
    bool HoldsDamagedFile() const { return m_damaged; }
    const std::string &Damage() const { return m_damage; }

    // Keys and title names longer than this cannot be filed.
    static constexpr size_t kMaxKeyLength = THashKey::kMaxLength;
    // A text of a chart or title: the input field's own limit, so whatever was typed fits.
    static constexpr size_t kMaxFieldLength = 32767;
    // The file: 160 MB, room for 1,000,000 charts of three titles each (some 140 MB); at most
    // 1,000,000 charts and 3,000,000 titles in all. The store keeps each chart as its record's
    // bytes, so a load takes some one and a half times the file in memory, whatever it holds.
    static constexpr size_t kMaxFileBytes = 160u * 1024 * 1024;
    static constexpr int kMaxCharts = 1000000;
    static constexpr int kMaxTitles = 3000000;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    // A chart is its record's bytes as Save writes them, in one of the blocks; the file's
    // order is that of the keyed hash list the file format grew up with: by the byte sum of
    // the key modulo 256, then by arrival, kept as a chain through the records of each bucket.
    struct TRecord {
        uint32_t block = 0;
        uint32_t offset = 0;
        uint32_t size = 0; // 0 for a place that is free
        uint32_t prev = kNone;
        uint32_t next = kNone;
        uint8_t bucket = 0;
    };
    static constexpr int kBuckets = 256;

    TLoadResult ReadFile(std::string bytes);
    TLoadResult ReadRecords(std::string_view bytes);
    void ReadTrailingRecords(std::string_view bytes, size_t pos, int titlesLeft);
    TLoadResult Damaged(std::string why);
    std::string_view RecordBytes(uint32_t id) const;
    std::string_view KeyOf(uint32_t id, std::string &buffer) const;
    int TitlesOf(uint32_t id) const;
    uint32_t Lookup(std::string_view key, size_t hash) const;
    // Keeps the bytes of a record; where they are.
    std::pair<uint32_t, uint32_t> Keep(std::string_view record);
    void Forget(uint32_t id);
    void Put(uint32_t id, std::string_view record);
    // Files a record new to the store (its key is absent) at the end of its bucket.
    uint32_t Add(std::string_view key, size_t hash, std::string_view record);
    void Unlink(uint32_t id);
    void CompactIfWasteful();
    // Files a record read from the file; false for a key that is there already.
    bool FileRead(std::string_view key, std::string_view record, int titles);

    class TIndex {
    public:
        void Clear();
        void Reserve(size_t count);
        void Insert(size_t hash, uint32_t id);
        void Erase(uint32_t id, size_t hash);
        // Calls match(id) for each record of that hash until it returns true.
        template <typename Match> uint32_t Find(size_t hash, Match match) const {
            if (m_slots.empty())
                return kNone;
            const auto part = static_cast<uint32_t>(hash);
            for (size_t i = hash & m_mask; m_slots[i].id; i = (i + 1) & m_mask)
                if (m_slots[i].hash == part && match(m_slots[i].id - 1))
                    return m_slots[i].id - 1;
            return kNone;
        }

    private:
        struct TSlot {
            uint32_t hash = 0; // the hash's low half: enough to pass over almost every other key
            uint32_t id = 0;   // the record's number plus one; 0 for an empty slot
        };
        // Open addressing with linear probing, at most half full: one look into one flat
        // array per chart, no allocation per chart.
        std::vector<TSlot> m_slots;
        size_t m_mask = 0;
        size_t m_count = 0;
    };

    // The index finds charts in constant time by a hash of the whole key, where the byte sum
    // puts similar keys into few, long buckets.
    TIndex m_index;
    std::vector<std::string> m_blocks;
    size_t m_fileBlock = SIZE_MAX; // the file's own bytes, never appended to
    size_t m_liveBytes = 0;
    size_t m_deadBytes = 0;
    std::vector<TRecord> m_records;
    std::vector<uint32_t> m_free;
    uint32_t m_first[kBuckets];
    uint32_t m_last[kBuckets];
    mutable std::string m_keyBuffer;
    mutable std::string m_compareBuffer;
    std::string m_recordBuffer;
    // The places of the list: record numbers.
    std::vector<uint32_t> m_order;
    long m_titleTotal = 0; // titles of all charts, against kMaxTitles
    bool m_damaged = false;
    std::string m_damage;
    std::filesystem::path m_damagedCopy;
};
