#pragma once

// Charts written for other programs: CSV for spreadsheets (UTF-8 with byte-order mark, ";",
// German column headings, one chart a row) and JSON (every field and title, and the grid's
// numbers as the calculator's "numeroskop" prints them).

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/Numeroskop.h"

class TNumeroskopList;
class TNumeroskopRechnung;

namespace NumeroskopExport {

// The headings of the ten texts, in file order ("Vornamen" ... "Wohnort").
const std::vector<std::string> &TextHeadings();
// The words of the "Typ" column for the four title types ("Text", "Datum", "Uhrzeit", "Zahl").
std::string TypeWord(TTitleType type);

// A cell that a spreadsheet would run as a formula (it starts with "=", "+", "-", "@", a tab or
// a carriage return) gets a leading "'" and is shown as text; so does a cell that would
// otherwise read back as such a guarded one. Unguard undoes exactly that.
bool NeedsGuard(std::string_view cell);
std::string Guard(std::string_view cell);
std::string_view Unguard(std::string_view cell);

std::string Csv(const std::vector<const TNumeroskop *> &charts);
std::string Json(const std::vector<const TNumeroskop *> &charts);
// The whole store in the order of its file, each chart made only while it is written.
std::string Csv(const TNumeroskopList &store);
std::string Json(const TNumeroskopList &store);

// The grid as "kalvora-rechner numeroskop" prints it: {"rows": [...], "rowTypes": [...]}.
nlohmann::ordered_json GridJson(const TNumeroskopRechnung &grid);
// The keys of a chart's texts in JSON, in file order ("vorname" ... "wohnort").
const std::vector<std::string> &JsonKeys();

} // namespace NumeroskopExport
