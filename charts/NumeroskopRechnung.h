#pragma once

// The chart's result grid as plain texts: 30 fixed rows plus one per personal title, four
// columns, every cell text exactly as shown, and a row type per row (1 date, 2 time, a
// title's type for its row, else 0). Groups of rows are recomputed as their inputs change,
// as the editor does; Of() gives the grid of a chart opened in a fresh editor.

#include <array>
#include <vector>

#include "charts/Numeroskop.h"

// Each word gets a capital first letter (code page 1252); the rest stays as typed.
FString CapitalizeWords(const FString &text);

class TNumeroskopRechnung {
public:
    static constexpr int kFixedRows = 30;
    static constexpr int kColumns = 4;
    enum Row {
        rowHeader = 0,
        rowVornamen = 1,
        rowNachname = 2,
        rowGesamtName = 3,
        rowPersoenlichkeitszahl = 4,
        rowHerzzahl = 5,
        rowMonogrammzahl = 6,
        rowGeburtsname = 8,
        rowGesamtGeburtsname = 9,
        rowPersoenlichkeitszahlGeburtsname = 10,
        rowHerzzahlGeburtsname = 11,
        rowMonogrammzahlGeburtsname = 12,
        rowRufname = 14,
        rowKosename = 15,
        rowGeburtsdatum = 17,
        rowGeburtszeit = 18,
        rowSternzeichen = 19,
        rowSchicksalszahl = 21,
        rowTag = 22,
        rowMonat = 23,
        rowJahr = 24,
        rowGeburtsort = 26,
        rowPraegeort = 27,
        rowWohnort = 28,
        rowFirstTitle = kFixedRows
    };
    enum Column { colCaption = 0, colDaten = 1, colQuersumme = 2, colDreieck = 3 };

    TNumeroskopRechnung();

    int RowCount() const { return static_cast<int>(m_cells.size()); }
    const FString &Cell(int row, int column) const;
    int RowType(int row) const;
    void SetRowType(int row, int type);

    // v, n: first names and surname, capitalised and trimmed; birthNameField as typed in its
    // field (a field of blanks counts as no birth name).
    void ComputeNames(const FString &v, const FString &n, const FString &birthNameField);
    // Rows 14, 15, 26, 27, 28 from their field's text (capitalised, trimmed).
    void ComputeOwnRow(int row, const FString &text);
    void ComputeDate(const FString &fieldText);
    void ComputeTime(const FString &fieldText);
    // Rows 30 and on: one per title, with caption, value and type, each computed.
    void BuildTitleRows(const TNumeroskop &chart);
    void ComputeTitle(int index, const TNumeroskop &chart);

    static TNumeroskopRechnung Of(const TNumeroskop &chart);

private:
    void Put(int row, int column, const FString &text);
    void FillFull(int row, const FString &full); // rows 3-6 or 9-12 from a full name
    void ClearFull(int row);

    std::vector<std::array<FString, kColumns>> m_cells;
    std::vector<int> m_rowTypes;
};
