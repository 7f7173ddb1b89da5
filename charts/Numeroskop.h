#pragma once

// One chart: the ten texts of a person and the personal titles ("Rubrik"). No number is kept;
// the calculation derives every number from these texts.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/HashList.h"

// The four kinds of personal title; the numbers are those of the chart file.
enum class TTitleType : int32_t { Text = 0, Date = 1, Time = 2, Number = 3 };

class TNumeroskop {
public:
    struct TPT {
        FString Name;
        FString Value;
        TTitleType Type = TTitleType::Text;
    };

    TNumeroskop();
    TNumeroskop(const TNumeroskop &other);
    TNumeroskop &operator=(const TNumeroskop &other);
    virtual ~TNumeroskop();

    void Assign(const TNumeroskop &other);
    void ClearTitles();
    void AddOrUpdateTitle(const TPT &title);
    void AddOrUpdateTitle(TPT &&title);
    bool RenameTitle(const FString &oldName, const FString &newName, TTitleType type);
    bool HasTitle(const FString &name) const;
    void DeleteTitle(int index);
    bool GetTitle(int index, TPT &title) const;
    // The title at 0 <= index < TitleCount(), without a copy.
    const TPT &TitleAt(int index) const { return m_titles.at(static_cast<size_t>(index)); }
    int TitleCount() const { return static_cast<int>(m_titles.size()); }
    void ReserveTitles(size_t count) { m_titles.reserve(count); }

    bool Equals(const TNumeroskop &other) const;
    bool Differs(const TNumeroskop &other) const { return !Equals(other); }

    // The chart's identity in the store: first names, surname, birth name, birth date.
    FString Key() const;
    // The same bytes, written into a buffer the caller reuses: no allocation per chart.
    std::string_view KeyInto(std::string &buffer) const;
    // Complete enough to be saved or printed.
    bool IsComplete() const;

    // What the chart file reads back as written: its texts end at a zero byte, and a title's
    // name ends at the first "=" (its value may hold "=", the type follows the last one).
    static bool FileCanHoldText(std::string_view text);
    static bool FileCanHoldTitleName(std::string_view name);
    bool FileCanHold() const;

    // The ten texts, in file order.
    FString Vorname;
    FString Nachname;
    FString Geburtsname;
    FString Rufname;
    FString Kosename;
    FString Geburtsdatum;
    FString Geburtszeit;
    FString Geburtsort;
    FString Praegeort;
    FString Wohnort;

    static constexpr int kTextCount = 10;
    FString &Text(int i);
    const FString &Text(int i) const;

private:
    TPT *FindTitle(const FString &name) const;

    // Titles are kept in order. A chart has a handful, found by a look along the list; only a
    // chart with many gets a table from name to position. A hash of the whole name keeps
    // similar names apart, so a chart of any size loads in linear time.
    static constexpr size_t kTitlesWithoutTable = 8;
    void IndexTitles();
    std::unique_ptr<std::unordered_map<std::string, size_t>> m_byName;
    std::vector<TPT> m_titles;
};
