/*
 * Writes charts as CSV or JSON text for other programs. Each chart reaches the writers through a
 * TVisit, which walks either a caller's list of chart pointers or the store in file order, so both
 * sources share one writer. CSV takes two passes: the first finds the largest title count, which
 * fixes how many Titel/Typ/Wert column triples there are, and the second writes one padded,
 * guarded and quoted row per chart. JSON is appended by hand, one chart per line, and each chart's
 * grid is calculated as it is written.
 */
#include "charts/NumeroskopExport.h"

#include <algorithm>
#include <functional>

#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"

namespace NumeroskopExport {

namespace {

using TJson = nlohmann::ordered_json;

// RFC 4180: a cell with the separator, a quote or a line break is quoted, its quotes doubled.
void PutCell(std::string &out, std::string_view cell) {
    // The guard comes before the quoting, so the added apostrophe lands inside the quotes: =1;2 is
    // guarded to '=1;2 and then, since it holds a ";", written between quotes.
    const std::string guarded = Guard(cell);
    if (guarded.find_first_of(";\"\r\n") == std::string::npos) {
        out += guarded;
        return;
    }
    out += '"';
    // Each quote is doubled, so a"b is written as "a""b".
    for (char c : guarded) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// The cells are joined with ";" and the row ends with CR LF, the line break RFC 4180 uses.
void PutRow(std::string &out, const std::vector<std::string> &cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ';';
        PutCell(out, cells[i]);
    }
    out += "\r\n";
}

// Calls each(chart) for every chart, in order.
using TVisit = std::function<void(const std::function<void(const TNumeroskop &)> &each)>;

// The returned function refers to charts and does not copy it, so it is only called within the Csv
// or Json call that made it.
TVisit Visit(const std::vector<const TNumeroskop *> &charts) {
    return [&charts](const std::function<void(const TNumeroskop &)> &each) {
        for (const TNumeroskop *chart : charts)
            each(*chart);
    };
}

TVisit Visit(const TNumeroskopList &store) {
    return [&store](const std::function<void(const TNumeroskop &)> &each) { store.ForEachInFileOrder(each); };
}

// The cells buffer is reused across charts. After the ten texts and a name, type word and value
// per title, resize pads the row to the heading's width: with titles at 3, a chart with one title
// gets six empty cells.
void PutCsvChart(std::string &out, std::vector<std::string> &cells, const TNumeroskop &chart, size_t titles) {
    cells.clear();
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        cells.push_back(Cp1252::ToUtf8(chart.Text(i)));
    for (int t = 0; t < chart.TitleCount(); ++t) {
        const TNumeroskop::TPT &title = chart.TitleAt(t);
        cells.push_back(Cp1252::ToUtf8(title.Name));
        cells.push_back(TypeWord(title.Type));
        cells.push_back(Cp1252::ToUtf8(title.Value));
    }
    cells.resize(TNumeroskop::kTextCount + 3 * titles);
    PutRow(out, cells);
}

std::string CsvOf(const TVisit &visit) {
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> cells = TextHeadings();
    size_t titles = 0;
    // This first pass over the charts finds the largest title count, which sets the number of
    // column triples; the rows come from a second pass, so a store is walked twice.
    visit([&titles](const TNumeroskop &chart) { titles = std::max(titles, static_cast<size_t>(chart.TitleCount())); });
    // Numbered from 1, because the importer does not read a title column numbered 0 or one with a
    // leading zero.
    for (size_t t = 1; t <= titles; ++t) {
        const std::string n = std::to_string(t);
        cells.push_back("Titel " + n);
        cells.push_back("Typ " + n);
        cells.push_back("Wert " + n);
    }
    PutRow(out, cells);
    visit([&](const TNumeroskop &chart) { PutCsvChart(out, cells, chart, titles); });
    return out;
}

} // namespace

const std::vector<std::string> &TextHeadings() {
    static const std::vector<std::string> headings = {"Vornamen", "Nachname",     "Geburtsname", "Rufname",
                                                      "Kosename", "Geburtsdatum", "Geburtszeit", "Geburtsort",
                                                      "Prägeort", "Wohnort"};
    return headings;
}

const std::vector<std::string> &JsonKeys() {
    static const std::vector<std::string> keys = {"vorname",      "nachname",    "geburtsname", "rufname",   "kosename",
                                                  "geburtsdatum", "geburtszeit", "geburtsort",  "praegeort", "wohnort"};
    return keys;
}

// Text and any value other than Date, Time and Number give "Text"; the importer reads these words
// back without regard to case.
std::string TypeWord(TTitleType type) {
    switch (type) {
    case TTitleType::Date: return "Datum";
    case TTitleType::Time: return "Uhrzeit";
    case TTitleType::Number: return "Zahl";
    default: return "Text";
    }
}

// An empty cell needs no guard. A cell whose first character is an apostrophe needs one when its
// rest does, checked recursively, so that Unguard, which strips one apostrophe, gives the text
// back: '=1 is guarded to ''=1 and read back as '=1.
bool NeedsGuard(std::string_view cell) {
    if (cell.empty())
        return false;
    if (std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos)
        return true;
    return cell[0] == '\'' && NeedsGuard(cell.substr(1));
}

std::string Guard(std::string_view cell) {
    std::string guarded;
    if (NeedsGuard(cell))
        guarded += '\'';
    guarded.append(cell);
    return guarded;
}

// One apostrophe is stripped only when the rest would itself need a guard: 'abc stays as it is and
// '=1 gives =1. A lone apostrophe is kept.
std::string_view Unguard(std::string_view cell) {
    return cell.size() > 1 && cell[0] == '\'' && NeedsGuard(cell.substr(1)) ? cell.substr(1) : cell;
}

std::string Csv(const std::vector<const TNumeroskop *> &charts) {
    return CsvOf(Visit(charts));
}

std::string Csv(const TNumeroskopList &store) {
    return CsvOf(Visit(store));
}

// This is the same {rows, rowTypes} shape that PutChartJson appends by hand; ordered_json keeps
// rows before rowTypes.
TJson GridJson(const TNumeroskopRechnung &grid) {
    TJson rows = TJson::array();
    TJson types = TJson::array();
    for (int r = 0; r < grid.RowCount(); ++r) {
        TJson row = TJson::array();
        for (int c = 0; c < TNumeroskopRechnung::kColumns; ++c)
            row.push_back(Cp1252::ToUtf8(grid.Cell(r, c)));
        rows.push_back(std::move(row));
        types.push_back(grid.RowType(r));
    }
    TJson o;
    o["rows"] = std::move(rows);
    o["rowTypes"] = std::move(types);
    return o;
}

namespace {

// A JSON string as nlohmann's dump() writes it; the text is code page 1252.
void PutJsonText(std::string &out, std::string_view text1252) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // The text becomes UTF-8 before escaping, so bytes of 0x80 and above go out as UTF-8 sequences
    // and only the quote, the backslash and control characters are escaped.
    for (const std::string utf8 = Cp1252::ToUtf8(text1252); char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[(c >> 4) & 0xF];
                out += kHex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The key is written without escaping; every caller passes a fixed ASCII key.
void PutKey(std::string &out, const char *key) {
    out += '"';
    out += key;
    out += "\":";
}

// The object's keys come in a fixed order: the ten texts under their JsonKeys names, then "titel"
// with each type as its number in the chart file, then "ergebnis", the grid calculated from the
// chart at this point. The importer drops "ergebnis" and calculates it again.
void PutChartJson(std::string &out, const TNumeroskop &chart) {
    out += '{';
    for (int i = 0; i < TNumeroskop::kTextCount; ++i) {
        PutKey(out, JsonKeys()[static_cast<size_t>(i)].c_str());
        PutJsonText(out, chart.Text(i).View());
        out += ',';
    }
    PutKey(out, "titel");
    out += '[';
    for (int t = 0; t < chart.TitleCount(); ++t) {
        const TNumeroskop::TPT &title = chart.TitleAt(t);
        out += t ? ",{" : "{";
        PutKey(out, "name");
        PutJsonText(out, title.Name.View());
        out += ',';
        PutKey(out, "value");
        PutJsonText(out, title.Value.View());
        out += ',';
        PutKey(out, "type");
        out += std::to_string(static_cast<int>(title.Type));
        out += '}';
    }
    out += "],";
    PutKey(out, "ergebnis");
    const TNumeroskopRechnung grid = TNumeroskopRechnung::Of(chart);
    out += '{';
    PutKey(out, "rows");
    out += '[';
    for (int r = 0; r < grid.RowCount(); ++r) {
        out += r ? ",[" : "[";
        for (int c = 0; c < TNumeroskopRechnung::kColumns; ++c) {
            if (c)
                out += ',';
            PutJsonText(out, grid.Cell(r, c).View());
        }
        out += ']';
    }
    out += "],";
    PutKey(out, "rowTypes");
    out += '[';
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (r)
            out += ',';
        out += std::to_string(grid.RowType(r));
    }
    out += "]}}";
}

} // namespace

namespace {

// One chart a line, so that a reader's line numbers name charts. Written by hand in the form
// of nlohmann's dump(): a tree of objects per chart would take most of the time.
std::string JsonOf(const TVisit &visit, size_t count) {
    std::string out = "{\"numeroskope\":[";
    out.reserve(count * 1600 + 32);
    bool first = true;
    visit([&](const TNumeroskop &chart) {
        out += first ? "\n" : ",\n";
        first = false;
        PutChartJson(out, chart);
    });
    out += "\n]}\n";
    return out;
}

} // namespace

std::string Json(const std::vector<const TNumeroskop *> &charts) {
    return JsonOf(Visit(charts), charts.size());
}

std::string Json(const TNumeroskopList &store) {
    return JsonOf(Visit(store), static_cast<size_t>(store.Count()));
}

} // namespace NumeroskopExport
