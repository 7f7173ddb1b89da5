#pragma once

// The store of all saved charts and its file "Numeroskope.kvsk": a 32-bit chart count, then per
// chart ten zero-terminated texts, a 32-bit title count and "name=value=type" texts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "charts/Numeroskop.h"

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
    // Refuses (false, nothing changed) a chart that the file could not read back as it is
    // (TNumeroskop::FileCanHold). Throws std::length_error (German message) for a chart whose
    // key is too long to file.
    bool Store(const TNumeroskop &chart);
    void Remove(const TNumeroskop &chart);
    void Sort(int sortKey, bool descending);
    void Clear();

    // A damaged file keeps every chart read completely before the damage; the next Save first
    // keeps the damaged file beside it (DamagedCopyPath), so nothing is silently overwritten.
    TLoadResult Load();
    TLoadResult LoadFromBytes(std::string_view bytes);
    // Atomic; throws std::runtime_error when the file cannot be written.
    void Save();
    std::string SaveToBytes();

    std::filesystem::path FileName;
    std::filesystem::path DamagedCopyPath() const;
    bool HoldsDamagedFile() const { return m_damaged; }

    // Keys and title names longer than this cannot be filed.
    static constexpr size_t kMaxKeyLength = THashKey::kMaxLength;

private:
    TLoadResult ReadRecords(std::string_view bytes);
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
    bool m_damaged = false;
};
