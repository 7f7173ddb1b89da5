#pragma once

// The four columns that the dictionary browser and the pyramid selection share (text,
// Quersumme, golden triangle, target number) and their rows: entries of a word store in a
// sorted order. Only the first column differs between the two windows.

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
