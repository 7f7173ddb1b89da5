#pragma once

// One chart: the ten texts of a person and the personal titles ("Rubrik"). No number is kept;
// the calculation derives every number from these texts.

#include <memory>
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
    const TPT &TitleAt(int index) const { return *m_titles.at(static_cast<size_t>(index)); }
    int TitleCount() const { return static_cast<int>(m_titles.size()); }

    bool Equals(const TNumeroskop &other) const;
    bool Differs(const TNumeroskop &other) const { return !Equals(other); }

    // The chart's identity in the store: first names, surname, birth name, birth date.
    FString Key() const;
    // Complete enough to be saved or printed.
    bool IsComplete() const;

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
    // Titles are few and kept in order beside the table: a small table does (not the 256
    // buckets of the store), so a chart with titles does not carry 4 KB of empty buckets.
    static constexpr int kTitleBuckets = 8;
    THashList<TPT> m_byName;
    std::vector<std::unique_ptr<TPT>> m_titles;
};
