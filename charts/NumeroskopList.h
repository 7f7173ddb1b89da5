#pragma once

// The store of all saved charts and its file "Numeroskope.kvsk": a 32-bit chart count, then per
// chart ten zero-terminated texts, a 32-bit title count and "name=value=type" texts.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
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
    // Throws std::length_error (German message) for a chart whose key is too long to file.
    void Store(const TNumeroskop &chart);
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
    static constexpr uint32_t kMaxKeyLength = 65535;

private:
    TLoadResult ReadRecords(std::string_view bytes);

    // The keyed collection fixes the file order; the index beside it finds charts in constant
    // time, where the byte-sum hash puts similar keys into few, long buckets.
    THashList<TNumeroskop> m_byKey;
    std::unordered_map<std::string, TNumeroskop *> m_index;
    std::vector<std::unique_ptr<TNumeroskop>> m_order;
    bool m_damaged = false;
};
