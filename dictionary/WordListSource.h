#pragma once

// The four columns that the dictionary browser and the pyramid selection share (text,
// Quersumme, golden triangle, target number) and their rows: entries of a word store in a
// sorted order. Only the first column differs between the two windows.

#include <array>
#include <string>
#include <vector>

#include "dictionary/Woerterbuch.h"
#include "platform/FilteredList.h"

// The four columns; the first with its caption, its characters and its least width.
std::vector<TListColumn> WordListColumns(const QString &firstCaption, const QString &firstAccepted,
                                         int firstMinimumWidth, int triangleMinimumWidth = 0);

class TWordListSource final : public TListSource {
public:
    explicit TWordListSource(const std::vector<const TWoerterbuch::TWort *> &sorted) : m_sorted(sorted) {}
    int Count() const override { return static_cast<int>(m_sorted.size()); }
    QString Text(int row, int column) const override;
    // The text in upper case, the chain, the first two digits of the triangle, the target number.
    FString FilterValue(int row, int column) const override;

private:
    const std::vector<const TWoerterbuch::TWort *> &m_sorted;
};

// The rows of the dictionary browser: the store's words by reference, in the order of a column.
// A row's texts are made when it is drawn; a filter tests a value made in place for each row.
class TWoerterbuchListSource final : public TListSource {
public:
    explicit TWoerterbuchListSource(const TWoerterbuch &store) : m_store(store) {}
    // Every word in the order of the column, ascending or descending.
    void Order(int column, bool descending);
    // No rows: the store is about to change.
    void Clear() { m_order = nullptr; }
    int Count() const override { return m_order ? static_cast<int>(m_order->size()) : 0; }
    QString Text(int row, int column) const override;
    FString FilterValue(int row, int column) const override;
    void Filter(const std::vector<TWildCards> &matchers, std::vector<int> &shown) const override;
    std::optional<int> FindRow(const QString &text) const override;

private:
    TWoerterbuch::TListed WordAt(int row) const;
    // The value column's filter tests, in m_value.
    std::string_view Value(const TWoerterbuch::TListed &word, int column) const;
    bool Matches(const TWoerterbuch::TListed &word, const std::vector<TWildCards> &matchers,
                 const std::array<bool, 162> &bySection) const;

    const TWoerterbuch &m_store;
    const std::vector<uint32_t> *m_order = nullptr;
    int m_column = 0;
    bool m_descending = false;
    mutable std::string m_value;
};
