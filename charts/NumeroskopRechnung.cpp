/*
 * Builds the text grid of a chart's calculation: row 0 holds the column headers (data, digit sum,
 * golden triangle), column 0 the captions, and each computed cell starts with one blank. Of makes
 * a fresh grid, whose constructor writes the headers and captions, then fills the name group, the
 * single-text rows, birth date and birth time, and finally appends one row per title after the
 * fixed rows. Q and G give a text's digit sum and formatted golden triangle; the ...OfGroups forms
 * take a text split at a separator, as for dates and times.
 */
#include "charts/NumeroskopRechnung.h"

#include <stdexcept>
#include <string>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Sternzeichen.h"
#include "util/Cp1252.h"

namespace {

// Prefixed to every header, caption and computed cell. Q and G are mostly given the text with this
// blank already in front.
const FString kBlank(" ");

FString Q(const FString &text) {
    return TDreiecke::QuersummeOf(TFormatedText(text));
}

FString G(const FString &text) {
    return FormatTriangle(TFormatedText(text).GoldenTriangle());
}

FString QOfGroups(const FString &text, const char *separator) {
    return TDreiecke::QuersummeOfGroups(text, FString(separator));
}

FString GOfGroups(const FString &text, const char *separator) {
    TFormatedText t;
    t.SetDigitGroups(text, FString(separator));
    return FormatTriangle(t.GoldenTriangle());
}

// The whole text must be a number (blanks around it allowed), else 0.
int IntOrZero(const FString &text) {
    const FString t = text.Trimmed();
    if (t.IsEmpty())
        return 0;
    // Counts the characters stoi consumed, so trailing text is caught: "12a" uses 2 of 3
    // characters and gives 0. A number too large for int makes stoi throw, which also gives 0.
    size_t used = 0;
    try {
        const int value = std::stoi(std::string(t.View()), &used, 10);
        return used == t.Length() ? value : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

// An empty text also counts as only blanks.
bool OnlyBlanks(const FString &text) {
    for (uint32_t i = 0; i < text.Length(); ++i)
        if (text[i] != ' ')
            return false;
    return true;
}

} // namespace

// Upper-cases, by the Cp1252 table, the first byte and each byte that follows a blank; the other
// letters are not lowered. Example: "anna  maria" becomes "Anna  Maria", because the second blank
// is the one before the "m".
FString CapitalizeWords(const FString &text) {
    FString result(text);
    char *p = result.Data();
    const auto upper = [](char c) { return static_cast<char>(Cp1252::ToUpper(static_cast<unsigned char>(c))); };
    if (result.Length() > 0)
        p[0] = upper(p[0]);
    for (uint32_t i = 1; i + 1 < result.Length(); ++i)
        if (p[i] == ' ' && p[i + 1] != ' ')
            p[i + 1] = upper(p[i + 1]);
    return result;
}

// The header loop starts at column 1, so the empty first header is never written and cell (0, 0)
// keeps its default.
TNumeroskopRechnung::TNumeroskopRechnung() : m_cells(kFixedRows), m_rowTypes(kFixedRows, 0) {
    const char *headers[] = {"", "Daten", "Quersumme", "Goldenes Dreieck"};
    for (int c = 1; c < kColumns; ++c)
        Put(0, c, kBlank + FString(headers[c]));
    // Rows left out of this list (7, 13, 16, 20, 25) get no caption and stay empty between the
    // groups.
    const std::pair<int, const char *> captions[] = {
        {1, "Vornamen"},
        {2, "Nachname"},
        {3, "Gesamt Name"},
        {4, "Persönlichkeitszahl"},
        {5, "Herzzahl"},
        {6, "Monogrammzahl"},
        {8, "Geburtsname"},
        {9, "Gesamt- Geburtsname"},
        {10, "Persönlichkeitszahl"},
        {11, "Herzzahl"},
        {12, "Monogrammzahl"},
        {14, "Rufname"},
        {15, "Kosename"},
        {17, "Geburtsdatum"},
        {18, "Geburtszeit"},
        {19, "Sternzeichen"},
        {21, "Schicksalszahl"},
        {22, "GeburtsTAGszahl"},
        {23, "GeburtsMONATszahl"},
        {24, "GeburtsJAHRESzahl"},
        {26, "Geburtsort"},
        {27, "Prägeort"},
        {28, "Wohnort"},
    };
    for (const auto &[row, caption] : captions)
        Put(row, 0, kBlank + L1252(caption));
}

// at() makes a row or column outside the grid throw std::out_of_range instead of reading past the
// end.
const FString &TNumeroskopRechnung::Cell(int row, int column) const {
    return m_cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

int TNumeroskopRechnung::RowType(int row) const {
    return m_rowTypes.at(static_cast<size_t>(row));
}

void TNumeroskopRechnung::SetRowType(int row, int type) {
    m_rowTypes.at(static_cast<size_t>(row)) = type;
}

void TNumeroskopRechnung::Put(int row, int column, const FString &text) {
    m_cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = text;
}

// Writes four rows, so row + 3 must exist: the full name with its digit sum and triangle, then the
// consonant number (row + 1) and vowel number (row + 2) in column 2, then the initials with their
// number and triangle. The letter numbers are taken of the name without the leading blank.
void TNumeroskopRechnung::FillFull(int row, const FString &full) {
    const FString shown = kBlank + full;
    Put(row, 1, shown);
    Put(row, 2, kBlank + Q(shown));
    Put(row, 3, kBlank + G(shown));
    const TFormatedText t(full);
    Put(row + 1, 2, kBlank + t.ConsonantNumber());
    Put(row + 2, 2, kBlank + t.VowelNumber());
    Put(row + 3, 1, kBlank + t.Initials());
    Put(row + 3, 2, kBlank + t.InitialsNumber());
    Put(row + 3, 3, kBlank + G(t.Initials()));
}

// Empties exactly the cells FillFull writes and leaves the captions in column 0.
void TNumeroskopRechnung::ClearFull(int row) {
    for (int c = 1; c <= 3; ++c)
        Put(row, c, FString());
    Put(row + 1, 2, FString());
    Put(row + 2, 2, FString());
    for (int c = 1; c <= 3; ++c)
        Put(row + 3, c, FString());
}

// Only the birth name is capitalized and trimmed. The full name is filled only when both first and
// last name are given. The full birth name is always filled: first name, blank and last name when
// the birth-name field is blank, so "Anna", "Berg", "" gives "Anna Berg", and "roth " gives "Anna
// Roth".
void TNumeroskopRechnung::ComputeNames(const FString &v, const FString &n, const FString &birthNameField) {
    const FString g = CapitalizeWords(birthNameField).Trimmed();
    const auto nameRow = [this](int row, const FString &name) {
        const FString text = kBlank + name;
        Put(row, 1, text);
        Put(row, 2, kBlank + Q(text));
        Put(row, 3, kBlank + G(text));
    };
    nameRow(rowVornamen, v);
    nameRow(rowNachname, n);
    if (!v.IsEmpty() && !n.IsEmpty())
        FillFull(rowGesamtName, v + kBlank + n);
    else
        ClearFull(rowGesamtName);
    nameRow(rowGeburtsname, g);
    FillFull(rowGesamtGeburtsname, OnlyBlanks(birthNameField) ? v + kBlank + n : v + kBlank + g);
}

// Column 1 gets two leading blanks, while the digit sum and triangle are taken of the text with
// one.
void TNumeroskopRechnung::ComputeOwnRow(int row, const FString &text) {
    const FString s = kBlank + text;
    Put(row, 1, kBlank + s);
    Put(row, 2, kBlank + Q(s));
    Put(row, 3, kBlank + G(s));
}

// Only a trimmed text of exactly ten characters counts as a date, e.g. "24.12.1990": the day is
// read from characters 0–1, the month from 3–4 and the year from 6–9. Any other length empties the
// date, star-sign and Schicksalszahl-to-Jahr cells.
void TNumeroskopRechnung::ComputeDate(const FString &fieldText) {
    const FString t = fieldText.Trimmed();
    if (t.Length() != 10) {
        for (int c = 1; c <= 3; ++c)
            Put(rowGeburtsdatum, c, FString());
        Put(rowSternzeichen, 1, FString());
        for (int row = rowSchicksalszahl; row <= rowJahr; ++row)
            Put(row, 2, FString());
        return;
    }
    const FString quersumme = QOfGroups(t, ".");
    Put(rowGeburtsdatum, 1, kBlank + t);
    Put(rowGeburtsdatum, 2, kBlank + quersumme);
    Put(rowGeburtsdatum, 3, kBlank + GOfGroups(t, "."));
    // Parsing makes "07" the number 7 before its digit sum is taken; a part that is not a number
    // becomes 0.
    const int day = IntOrZero(t.SubStr(0, 2));
    const int month = IntOrZero(t.SubStr(3, 2));
    const FString sign = TSternzeichen(month, day).Name();
    Put(rowSternzeichen, 1, sign.IsEmpty() ? FString() : kBlank + sign);
    // The Schicksalszahl is the same grouped digit sum as the whole date.
    Put(rowSchicksalszahl, 2, kBlank + quersumme);
    Put(rowTag, 2, kBlank + DigitSum(FString(day), false));
    Put(rowMonat, 2, kBlank + DigitSum(FString(month), false));
    Put(rowJahr, 2, kBlank + DigitSum(t.SubStr(6, 4).Trimmed(), false));
}

// Only a trimmed text of exactly five characters, such as "14:30", counts as a time; any other
// length empties the time row.
void TNumeroskopRechnung::ComputeTime(const FString &fieldText) {
    const FString t = fieldText.Trimmed();
    if (t.Length() != 5) {
        for (int c = 1; c <= 3; ++c)
            Put(rowGeburtszeit, c, FString());
        return;
    }
    Put(rowGeburtszeit, 1, kBlank + t);
    Put(rowGeburtszeit, 2, kBlank + QOfGroups(t, ":"));
    Put(rowGeburtszeit, 3, kBlank + GOfGroups(t, ":"));
}

// The grid grows to the fixed rows plus one per title, and each title row is reset before its
// caption, value and type are set.
void TNumeroskopRechnung::BuildTitleRows(const TNumeroskop &chart) {
    const size_t rows = static_cast<size_t>(kFixedRows + chart.TitleCount());
    m_cells.resize(rows);
    m_rowTypes.resize(rows, 0);
    TNumeroskop::TPT title;
    for (int i = 0; chart.GetTitle(i, title); ++i) {
        const int row = kFixedRows + i;
        m_cells[static_cast<size_t>(row)] = {};
        Put(row, 0, kBlank + title.Name);
        Put(row, 1, kBlank + title.Value);
        SetRowType(row, static_cast<int>(title.Type));
        ComputeTitle(i, chart);
    }
}

void TNumeroskopRechnung::ComputeTitle(int index, const TNumeroskop &chart) {
    TNumeroskop::TPT title;
    // A missing title or a title whose row was not built yet leaves the grid as it is.
    if (!chart.GetTitle(index, title) || kFixedRows + index >= RowCount())
        return;
    const int row = kFixedRows + index;
    const uint32_t length = title.Value.Trimmed().Length();
    FString quersumme, triangle;
    switch (title.Type) {
    case TTitleType::Date:
    case TTitleType::Time: {
        const bool date = title.Type == TTitleType::Date;
        if (length != (date ? 10u : 5u))
            return; // an incomplete date or time keeps what the row showed
        const char *separator = date ? "." : ":";
        // The groups are formed from the untrimmed value; only the length check uses the trimmed
        // one.
        quersumme = QOfGroups(title.Value, separator);
        triangle = GOfGroups(title.Value, separator);
        break;
    }
    case TTitleType::Number:
        quersumme = QOfGroups(title.Value, " ");
        triangle = GOfGroups(title.Value, " ");
        break;
    default:
        quersumme = Q(title.Value);
        triangle = G(title.Value);
        break;
    }
    // The type is set only once the values are computed, so an early return above also keeps the
    // row's old type.
    SetRowType(row, static_cast<int>(title.Type));
    Put(row, 1, kBlank + title.Value);
    Put(row, 2, kBlank + quersumme);
    Put(row, 3, kBlank + triangle);
}

TNumeroskopRechnung TNumeroskopRechnung::Of(const TNumeroskop &chart) {
    // A fresh editor computes a group only when its field changes from empty.
    TNumeroskopRechnung grid;
    if (!chart.Vorname.IsEmpty() || !chart.Nachname.IsEmpty() || !chart.Geburtsname.IsEmpty())
        grid.ComputeNames(chart.Vorname, chart.Nachname, chart.Geburtsname);
    const std::pair<int, const FString *> own[] = {{rowRufname, &chart.Rufname},
                                                   {rowKosename, &chart.Kosename},
                                                   {rowGeburtsort, &chart.Geburtsort},
                                                   {rowPraegeort, &chart.Praegeort},
                                                   {rowWohnort, &chart.Wohnort}};
    for (const auto &[row, text] : own)
        if (!text->IsEmpty())
            grid.ComputeOwnRow(row, *text);
    // Date and time are computed even when empty, which clears their rows; the name group is
    // computed only when one of its three fields has text.
    grid.ComputeDate(chart.Geburtsdatum);
    grid.ComputeTime(chart.Geburtszeit);
    grid.BuildTitleRows(chart);
    grid.SetRowType(rowGeburtsdatum, 1);
    grid.SetRowType(rowGeburtszeit, 2);
    return grid;
}
