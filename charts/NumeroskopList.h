#pragma once

// The store of all saved charts and its file "Numeroskope.kvsk": a 32-bit chart count, then per
// chart ten zero-terminated texts, a 32-bit title count and "name=value=type" texts.

#include <filesystem>
#include <memory>
#include <string>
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
    const TNumeroskop &Item(int index) const { return *m_order.at(static_cast<size_t>(index)); }
    const TNumeroskop *Find(const TNumeroskop &chart) const;
    // Every chart in the order Save writes them: an empty store that takes them in this
    // order writes the same file.
    std::vector<const TNumeroskop *> InFileOrder() const;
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
    // The file: 128 MB, some 1,300,000 charts of usual size; at most 1,000,000 charts and
    // 2,000,000 titles in all. The store keeps each chart as its record's bytes, so a load
    // takes at most some three times the file in memory, whatever the file holds.
    static constexpr size_t kMaxFileBytes = 128u * 1024 * 1024;
    static constexpr int kMaxCharts = 1000000;
    static constexpr int kMaxTitles = 2000000;

private:
    TLoadResult ReadRecords(std::string_view bytes);
    TLoadResult Damaged(std::string why);
    // Files a chart read from the file; false for a key that is there already.
    bool FileRead(std::unique_ptr<TNumeroskop> chart);
    TNumeroskop *Lookup(std::string_view key, size_t hash) const;

    // The keyed collection fixes the file order; the index beside it finds charts in constant
    // time, where the byte-sum hash puts similar keys into few, long buckets. It holds only a
    // hash of each key (the key is compared on a hit), so it costs no copy of the key.
    THashList<TNumeroskop> m_byKey;
    class TIndex {
    public:
        void Clear();
        void Reserve(size_t count);
        void Insert(size_t hash, TNumeroskop *chart);
        void Erase(TNumeroskop *chart, size_t hash);
        // Calls match(chart) for each chart of that hash until it returns true.
        template <typename Match> TNumeroskop *Find(size_t hash, Match match) const {
            if (m_slots.empty())
                return nullptr;
            for (size_t i = hash & m_mask; m_slots[i].chart; i = (i + 1) & m_mask)
                if (m_slots[i].hash == hash && match(m_slots[i].chart))
                    return m_slots[i].chart;
            return nullptr;
        }

    private:
        struct TSlot {
            size_t hash = 0;
            TNumeroskop *chart = nullptr;
        };
        // Open addressing with linear probing, at most half full: one look into one flat
        // array per chart, no allocation per chart.
        std::vector<TSlot> m_slots;
        size_t m_mask = 0;
        size_t m_count = 0;
    };
    TIndex m_index;
    mutable std::string m_keyBuffer;
    mutable std::string m_compareBuffer;
    std::vector<std::unique_ptr<TNumeroskop>> m_order;
    long m_titleTotal = 0; // titles of all charts, against kMaxTitles
    bool m_damaged = false;
    std::string m_damage;
    std::filesystem::path m_damagedCopy;
};
