/*
 * Reads charts from the bytes of a CSV or JSON file and checks each one by the rules of chart
 * input. It collects the charts that pass, and for each that fails a message with its line.
 * FromBytes turns away oversized, UTF-16 and binary input, then chooses JSON or CSV by the first
 * non-blank character. Both readers turn a record into a TRawChart, and TCollector runs Build on
 * it, drops duplicates by key and stops at kMaxCharts. Compare then marks each chart new, same or
 * replacing against a store, and Apply stores the chosen charts all or nothing.
 */
#include "charts/NumeroskopImport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "charts/InputRules.h"
#include "charts/NumeroskopExport.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"

namespace {

using TImport = TNumeroskopImport;

// A chart as a file gives it, before the rules: the ten texts and the titles by number.
struct TRawTitle {
    // The type is kept as the file's text, so that TypeOf and the length checks see what was read;
    // number gives the order of the titles in Build and names the title in messages.
    FString name, type, value;
    int number = 0;
};
struct TRawChart {
    FString texts[TNumeroskop::kTextCount];
    std::vector<TRawTitle> titles;
    std::optional<std::string> fault; // what a reader found before the rules
};

// A text is shown in a message as UTF-8 between German quotes. When its UTF-8 form is longer than
// 60 bytes, only its first 57 characters are shown, followed by "...".
std::string Quoted(const FString &text) {
    std::string shown = Cp1252::ToUtf8(text);
    if (shown.size() > 60)
        shown = Cp1252::ToUtf8(text.SubStr(0, 57)) + "...";
    return "„" + shown + "“";
}

// 32767 as "32.767".
std::string Number(long n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes before each digit that begins a group of three counted from the right, never
        // straight after a minus sign: 1234567 gives 1.234.567 and -123 stays -123.
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-')
            grouped += '.';
        grouped += digits[i];
    }
    return grouped;
}

bool HasControl(const FString &text) {
    return std::any_of(text.View().begin(), text.View().end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// The bytes a UTF-8 sequence takes after its first byte; -1 for a byte that starts none.
int FollowingBytes(unsigned char c) {
    if (c < 0x80)
        return 0;
    // 0xC0 and 0xC1 could only begin an overlong two-byte form, so they count as invalid.
    if ((c & 0xE0) == 0xC0)
        return c < 0xC2 ? -1 : 1;
    if ((c & 0xF0) == 0xE0)
        return 2;
    return (c & 0xF8) == 0xF0 ? 3 : -1;
}

// Each lead byte must be followed, inside the text, by as many bytes of the form 10xxxxxx as it
// announces.
bool ValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const int extra = FollowingBytes(static_cast<unsigned char>(bytes[i]));
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= bytes.size()))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// "29.02.1960" as typed into the date field, or a date a spreadsheet wrote ("1.3.1960",
// "1960-03-01"): the field's form, or nothing.
std::optional<FString> DateOf(const FString &text) {
    // A text that already fits the field's mask is taken unchanged. Otherwise the whole text must
    // be either the day-first form with one- or two-digit day and month, or the ISO form of
    // exactly ten characters.
    if (InputRules::FitsMask(text.View(), "99.99.9999"))
        return text;
    int day = 0, month = 0, year = 0, used = 0;
    const std::string s(text.View());
    // %n records how many characters sscanf consumed, so trailing text such as 1.3.1960x leaves
    // used short of the size and the form fails.
    if (!(std::sscanf(s.c_str(), "%2d.%2d.%4d%n", &day, &month, &year, &used) == 3 &&
          used == static_cast<int>(s.size())) &&
        !(std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) == 3 &&
          used == static_cast<int>(s.size()) && s.size() == 10))
        return std::nullopt;
    // February is given 29 days, and the leap-year rule below takes the 29th away in other years:
    // 29.02.1960 passes, 29.02.1961 does not. Years below 1000 are refused, so the year is written
    // with four digits. Both 1.3.1960 and 1960-03-01 come back as 01.03.1960.
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))))
        return std::nullopt;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    return FString(buffer);
}

// "23:50" as typed into the time field, "7:05" or "23:50:00"; an empty cell is the untouched field.
std::optional<FString> TimeOf(const FString &text) {
    // A blank cell and a lone colon both give ":".
    if (text.IsEmpty() || text == ":")
        return FString(":");
    if (InputRules::FitsMask(text.View(), "99:99"))
        return text;
    int hour = 0, minute = 0, used = 0;
    const std::string s(text.View());
    // After hour and minute, the rest of the text must be empty or exactly ":00", so 23:50:00
    // passes and 23:50:30 fails.
    const bool hm = std::sscanf(s.c_str(), "%2d:%2d%n", &hour, &minute, &used) == 2 &&
                    (used == static_cast<int>(s.size()) || s.substr(static_cast<size_t>(used)) == ":00");
    // %d skips leading blanks and reads a sign, so spaces and negative values are refused here, as
    // is a text whose colon is missing or comes after the third character. 7:05 is written back as
    // 07:05.
    if (!hm || hour > 23 || minute > 59 || hour < 0 || minute < 0 || s.find(':') > 2 ||
        s.find(' ') != std::string::npos)
        return std::nullopt;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
    return FString(buffer);
}

// The type is trimmed and compared in upper case, either as its number in the chart file or as the
// word TypeWord writes; a blank type counts as Text.
std::optional<TTitleType> TypeOf(const FString &text) {
    const FString upper = Cp1252::ToUpper(text.Trimmed());
    const std::string_view t = upper.View();
    if (t.empty() || t == "0" || t == "TEXT")
        return TTitleType::Text;
    if (t == "1" || t == "DATUM")
        return TTitleType::Date;
    if (t == "2" || t == "UHRZEIT")
        return TTitleType::Time;
    if (t == "3" || t == "ZAHL")
        return TTitleType::Number;
    return std::nullopt;
}

// The ten texts are checked in file order and changed in place as they pass. The first failure
// stops the check and its message is returned; an empty result means the chart passed.
std::string CheckTexts(TNumeroskop &chart) {
    static const char *const kMissing[] = {"Der Vorname fehlt.",
                                           "Der Nachname fehlt.",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           "Das Geburtsdatum fehlt.",
                                           nullptr,
                                           "Der Geburtsort fehlt.",
                                           nullptr,
                                           "Der Wohnort fehlt."};
    for (int i = 0; i < TNumeroskop::kTextCount; ++i) {
        FString &text = chart.Text(i);
        const std::string &heading = NumeroskopExport::TextHeadings()[static_cast<size_t>(i)];
        // Length and control characters are checked before trimming, so a trailing line break is
        // still reported.
        if (text.Length() > TNumeroskopList::kMaxFieldLength)
            return "Das Feld „" + heading + "“ ist länger als " + Number(TNumeroskopList::kMaxFieldLength) +
                   " Zeichen.";
        if (HasControl(text))
            return "Das Feld „" + heading + "“ enthält ein Steuerzeichen (etwa einen Zeilenumbruch).";
        text = text.Trimmed();
        // Indices 5 and 6 are the birth date and birth time, which DateOf and TimeOf read as
        // typed; every other text goes through CapitalizeWords. A text that is empty after
        // trimming counts as missing where kMissing has a message.
        if (i != 5 && i != 6)
            text = CapitalizeWords(text);
        if (text.IsEmpty() && kMissing[i])
            return kMissing[i];
    }
    const auto date = DateOf(chart.Geburtsdatum);
    if (!date)
        return Quoted(chart.Geburtsdatum) + " ist kein Geburtsdatum der Form TT.MM.JJJJ.";
    chart.Geburtsdatum = *date;
    const auto time = TimeOf(chart.Geburtszeit);
    if (!time)
        return Quoted(chart.Geburtszeit) + " ist keine Geburtszeit der Form HH:MM.";
    chart.Geburtszeit = *time;
    return {};
}

// The checks run in a fixed order and the first failure is returned. which names the title by its
// number in the file, not by its place among the titles kept.
std::string AddTitle(TNumeroskop &chart, const TRawTitle &raw) {
    const std::string which = "Titel " + std::to_string(raw.number);
    const FString name = raw.name.Trimmed();
    if (name.IsEmpty())
        return which + " hat einen Wert, aber keinen Namen.";
    if (name.View().find('=') != std::string_view::npos)
        return "Der Name von " + which + " (" + Quoted(name) +
               ") enthält ein „=“; die Numeroskop-Datei kann ihn nicht aufnehmen.";
    if (name.Length() > TImport::kMaxTitleName)
        return "Der Name von " + which + " (" + Quoted(name) + ") ist länger als " +
               std::to_string(TImport::kMaxTitleName) + " Zeichen.";
    if (raw.value.Length() > TNumeroskopList::kMaxFieldLength)
        return "Der Wert von " + which + " ist länger als " + Number(TNumeroskopList::kMaxFieldLength) + " Zeichen.";
    if (HasControl(name) || HasControl(raw.value))
        return which + " enthält ein Steuerzeichen (etwa einen Zeilenumbruch).";
    const auto type = TypeOf(raw.type);
    if (!type)
        return Quoted(raw.type) + " ist kein Typ von " + which + " (Text, Datum, Uhrzeit oder Zahl).";
    // HasTitle sees only the titles added so far, so the second of two titles with the same name
    // is the one refused.
    if (chart.HasTitle(name))
        return "Der Titel " + Quoted(name) + " steht zweimal im Numeroskop.";
    chart.AddOrUpdateTitle(TNumeroskop::TPT{name, InputRules::TitleValue(raw.value, *type), *type});
    return {};
}

// The rules of both readers; empty when the chart is sound.
std::string Build(const TRawChart &raw, TNumeroskop &chart) {
    // A reader's fault comes before the rules, so a cut-off or malformed record is reported as
    // such.
    if (raw.fault)
        return *raw.fault;
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        chart.Text(i) = raw.texts[i];
    if (std::string why = CheckTexts(chart); !why.empty())
        return why;
    // The stable sort by number means that columns Titel 3 placed before Titel 1 still give title
    // 1 first, while JSON titles, already numbered by position, keep their order.
    std::vector<TRawTitle> titles = raw.titles;
    std::stable_sort(titles.begin(), titles.end(), [](const auto &a, const auto &b) { return a.number < b.number; });
    for (const TRawTitle &title : titles) {
        // A title whose name and value are both blank is skipped, even when it has a type.
        if (title.name.Trimmed().IsEmpty() && title.value.Trimmed().IsEmpty())
            continue;
        if (std::string why = AddTitle(chart, title); !why.empty())
            return why;
    }
    // The key is measured after the texts have been trimmed and normalised, as it will be stored.
    std::string key;
    if (chart.KeyInto(key).size() > TNumeroskopList::kMaxKeyLength)
        return "Namen und Geburtsdatum sind zusammen zu lang.";
    return {};
}

// Files the checked chart, or the reason why not, at its line.
class TCollector {
public:
    explicit TCollector(TImport &import) : m_import(import) {}

    // False once the bound is reached: the caller stops reading.
    bool Take(int line, const TRawChart &raw) {
        // Only accepted charts count towards the bound; rows the rules refuse do not use it up.
        // Reaching the bound adds one message and ends the reading.
        if (static_cast<int>(m_import.charts.size()) >= TImport::kMaxCharts) {
            m_import.errors.push_back({line, "Die Datei enthält mehr als " + Number(TImport::kMaxCharts) +
                                                 " Numeroskope; die weiteren werden nicht gelesen."});
            return false;
        }
        TImport::TChartRow row;
        row.line = line;
        // A refused row is reported and reading goes on, so one file can give many messages.
        if (std::string why = Build(raw, row.chart); !why.empty()) {
            m_import.errors.push_back({line, std::move(why)});
            return true;
        }
        std::string key;
        // A key is recorded only for a chart that passed Build, so a refused row never makes a
        // later valid one a duplicate. The first row with a key is kept, and each later one names
        // that row's line.
        const auto [at, added] = m_lines.emplace(std::string(row.chart.KeyInto(key)), line);
        if (!added) {
            m_import.errors.push_back(
                {line, "Dasselbe Numeroskop (gleiche Namen und gleiches Geburtsdatum) steht schon in Zeile " +
                           std::to_string(at->second) + "."});
            return true;
        }
        m_import.charts.push_back(std::move(row));
        return true;
    }

private:
    TImport &m_import;
    std::unordered_map<std::string, int> m_lines;
};

} // namespace

// ---- CSV ----

namespace {

// Splits RFC 4180 text into records one at a time. record.line is the line on which the record
// starts, even when quoted cells before it held line breaks.
class TCsvReader {
public:
    TCsvReader(std::string_view bytes, char separator) : m_bytes(bytes), m_separator(separator) {}

    // openQuote is set when the bytes ended inside a quoted cell; endedByLineBreak is false for a
    // last record that has no line break after it.
    struct TRecord {
        std::vector<std::string> cells;
        int line = 0;
        bool endedByLineBreak = false;
        bool openQuote = false;
    };

    bool Next(TRecord &record) {
        if (m_pos >= m_bytes.size())
            return false;
        // A record always has at least one cell, so an empty line gives one empty cell.
        record.cells.assign(1, std::string());
        record.line = m_line;
        record.endedByLineBreak = record.openQuote = false;
        bool quoted = false, cellStart = true;
        while (m_pos < m_bytes.size()) {
            const char c = m_bytes[m_pos++];
            if (quoted) {
                // Inside quotes a doubled quote is one literal quote and a single quote closes the
                // quoting. Text after the closing quote is still added to the cell, so "a"b reads
                // as ab.
                if (c == '"' && m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
                    record.cells.back() += '"';
                    ++m_pos;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    // A line break inside quotes stays in the cell but is counted, so the next
                    // record's line is right.
                    CountLine(c);
                    record.cells.back() += c;
                }
            } else if (c == '"' && cellStart) {
                quoted = true;
            } else if (c == m_separator) {
                record.cells.emplace_back();
                cellStart = true;
                // continue skips the reset below, so the new cell may start with a quote.
                continue;
            } else if (c == '\n' || c == '\r') {
                // CR LF is taken as one line break, as is a lone CR or a lone LF.
                if (c == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
                    ++m_pos;
                ++m_line;
                record.endedByLineBreak = true;
                return true;
            } else {
                record.cells.back() += c;
            }
            cellStart = false;
        }
        record.openQuote = quoted;
        return true;
    }

private:
    // For CR LF only the LF is counted, so the pair adds one line.
    void CountLine(char c) {
        if (c == '\n' || (c == '\r' && !(m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')))
            ++m_line;
    }

    std::string_view m_bytes;
    char m_separator;
    size_t m_pos = 0;
    int m_line = 1;
};

// ";" unless the heading line has more "," than ";" outside quotes.
char SeparatorOf(std::string_view bytes) {
    // Only the heading line is scanned, and a quote toggles whether separators are counted. A tie,
    // or a line with neither separator, gives ";".
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == ',')
            ++commas;
    }
    return commas > semicolons ? ',' : ';';
}

// Where each column goes: a text of the chart (0 to 9), a part of a title, or nowhere.
struct TColumn {
    enum Kind { Ignored, Text, TitleName, TitleType, TitleValue } kind = Ignored;
    int index = 0; // the text, or the title's number
};

// The upper-case heading must be Titel, Typ or Wert, a space and one to five digits with no
// leading zero. TITEL 12 gives a name column for title 12; TITEL 0, TITEL 012 and a bare TITEL are
// not title columns.
std::optional<TColumn> TitleColumn(const std::string &upper) {
    static const std::pair<const char *, TColumn::Kind> kParts[] = {
        {"TITEL ", TColumn::TitleName}, {"TYP ", TColumn::TitleType}, {"WERT ", TColumn::TitleValue}};
    for (const auto &[prefix, kind] : kParts) {
        const std::string p(prefix);
        if (!upper.starts_with(p) || upper.size() == p.size() || upper.size() > p.size() + 5)
            continue;
        const std::string digits = upper.substr(p.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits[0] == '0')
            continue;
        return TColumn{kind, std::stoi(digits)};
    }
    return std::nullopt;
}

// Each heading is trimmed and compared in upper case. Besides the export's headings, Vorname and
// Praegeort are taken for columns 0 and 8.
std::vector<TColumn> MapHeadings(const std::vector<std::string> &headings, bool utf8, TImport &import) {
    std::map<std::string, int> known;
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        known[Cp1252::ToUtf8(Cp1252::ToUpper(L1252(NumeroskopExport::TextHeadings()[static_cast<size_t>(i)])))] = i;
    known["VORNAME"] = 0;
    known["PRAEGEORT"] = 8;
    std::vector<TColumn> columns;
    std::map<std::string, bool> seen;
    for (const std::string &heading : headings) {
        // A heading is decoded from UTF-8 when the file is UTF-8 and otherwise taken as code page
        // 1252 bytes, then compared in its upper-case UTF-8 form.
        const FString text =
            (utf8 ? Cp1252::FromUtf8(heading) : FString(heading.data(), static_cast<uint32_t>(heading.size())))
                .Trimmed();
        const std::string upper = Cp1252::ToUtf8(Cp1252::ToUpper(text));
        TColumn column;
        if (const auto it = known.find(upper); it != known.end())
            column = {TColumn::Text, it->second};
        else if (const auto title = TitleColumn(upper))
            column = *title;
        // Text columns are told apart by index, so Vorname after Vornamen is a second first-name
        // column. A repeated column is ignored and the first one is used.
        const std::string canonical = column.kind == TColumn::Text ? std::to_string(column.index) : upper;
        if (column.kind != TColumn::Ignored && !seen.emplace(canonical, true).second)
            column.kind = TColumn::Ignored;
        // Ignored columns that have a heading are listed for the caller; blank headings are not
        // listed.
        if (column.kind == TColumn::Ignored && !text.IsEmpty())
            import.ignoredColumns.push_back(Cp1252::ToUtf8(text));
        columns.push_back(column);
    }
    return columns;
}

bool HasRequiredColumns(const std::vector<TColumn> &columns) {
    // Columns 0, 1 and 5 are the first names, surname and birth date.
    for (int needed : {0, 1, 5})
        if (std::none_of(columns.begin(), columns.end(),
                         [needed](const TColumn &c) { return c.kind == TColumn::Text && c.index == needed; }))
            return false;
    return true;
}

// Builds raw texts and titles from one record through the column map; atEnd marks a record that
// ran to the end of the bytes.
TRawChart RawOf(const TCsvReader::TRecord &record, const std::vector<TColumn> &columns, bool utf8, bool atEnd) {
    TRawChart raw;
    std::map<int, TRawTitle> titles;
    // Each cell first loses the guard the export adds, then is decoded by the file's encoding.
    const auto cell = [utf8](const std::string &bytes) {
        const std::string_view unguarded = NumeroskopExport::Unguard(bytes);
        return utf8 ? Cp1252::FromUtf8(unguarded) : FString(unguarded.data(), static_cast<uint32_t>(unguarded.size()));
    };
    for (size_t i = 0; i < record.cells.size(); ++i) {
        if (i >= columns.size()) {
            // Cells past the last heading are a fault only when they hold something, so trailing
            // separators do no harm.
            if (!record.cells[i].empty())
                raw.fault = "Die Zeile hat mehr Felder, als die Kopfzeile Spalten nennt.";
            continue;
        }
        const TColumn &column = columns[i];
        // An entry is made for every column, text columns too, with the text index as its number.
        // Those entries stay empty, and ignored columns share number 0, so the filter below leaves
        // both out.
        TRawTitle &title = titles[column.index];
        title.number = column.index;
        switch (column.kind) {
        case TColumn::Text: raw.texts[column.index] = cell(record.cells[i]); break;
        case TColumn::TitleName: title.name = cell(record.cells[i]); break;
        case TColumn::TitleType: title.type = cell(record.cells[i]); break;
        case TColumn::TitleValue: title.value = cell(record.cells[i]); break;
        case TColumn::Ignored: break;
        }
    }
    for (auto &[number, title] : titles)
        if (number > 0 && (!title.name.IsEmpty() || !title.value.IsEmpty() || !title.type.IsEmpty()))
            raw.titles.push_back(title);
    // A missing final line break is not a fault by itself. Only a last record that is also short
    // of cells, or that ends inside quotes, is taken as cut off.
    if (record.openQuote)
        raw.fault = "Die Datei endet mitten in einem Feld in Anführungszeichen; sie ist wohl abgeschnitten.";
    else if (atEnd && !record.endedByLineBreak && record.cells.size() < columns.size())
        raw.fault = "Die Zeile hat weniger Felder, als die Kopfzeile Spalten nennt; die Datei ist wohl abgeschnitten.";
    return raw;
}

bool EmptyRecord(const TCsvReader::TRecord &record) {
    // A record whose cells hold only blanks and tabs is empty, so a line of bare separators is
    // skipped.
    return std::all_of(record.cells.begin(), record.cells.end(),
                       [](const std::string &c) { return c.find_first_not_of(" \t") == std::string::npos; });
}

void ReadCsv(std::string_view bytes, TImport &import) {
    // Without a byte-order mark the file is read as UTF-8 only if all of it is valid UTF-8;
    // otherwise its bytes are read as code page 1252.
    bool utf8 = true;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else
        utf8 = ValidUtf8(bytes);
    TCsvReader reader(bytes, SeparatorOf(bytes));
    TCsvReader::TRecord record;
    if (!reader.Next(record) || EmptyRecord(record)) {
        import.errors.push_back({1, "Die erste Zeile ist leer; sie muss die Spalten nennen."});
        return;
    }
    const std::vector<TColumn> columns = MapHeadings(record.cells, utf8, import);
    if (!HasRequiredColumns(columns)) {
        import.errors.push_back({1, "Die erste Zeile nennt nicht die Spalten „Vornamen“, „Nachname“ und "
                                    "„Geburtsdatum“; ohne sie kann kein Numeroskop gelesen werden."});
        return;
    }
    TCollector collector(import);
    while (reader.Next(record)) {
        // A blank record with an open quote is still passed on, so that the cut-off file is
        // reported.
        if (EmptyRecord(record) && !record.openQuote)
            continue;
        // atEnd is true only for a record that reached the end of the bytes. Take returns false
        // once the bound is reached, which ends the reading.
        if (!collector.Take(record.line, RawOf(record, columns, utf8, !record.endedByLineBreak)))
            return;
    }
}

} // namespace

// ---- JSON ----

namespace {

using Json = nlohmann::json;

// Lines start at 1 and count the LF bytes before offset; offset is clamped to the end of the text.
int LineAt(std::string_view bytes, size_t offset) {
    offset = std::min(offset, bytes.size());
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The position after the string that starts at from (a quote), counting its line breaks.
size_t SkipString(std::string_view bytes, size_t from, int &line) {
    // A backslash skips the byte after it, so an escaped quote does not end the string. An
    // unterminated string runs to the end of the bytes.
    for (size_t i = from + 1; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            ++line;
        else if (bytes[i] == '\\')
            ++i;
        else if (bytes[i] == '"')
            return i + 1;
    }
    return bytes.size();
}

// The line where each chart object starts: an object directly in the top array, or in the
// array that is a value of the top object.
std::vector<int> ChartLines(std::string_view bytes) {
    // stack holds the brackets open at the current point. A "{" opened while stack is exactly "["
    // (the top array) or "{[" (an array directly in the top object) starts a chart, so title
    // objects deeper down are not counted. Brackets inside strings are skipped.
    std::vector<int> lines;
    std::string stack;
    int line = 1;
    for (size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '"') {
            i = SkipString(bytes, i, line);
            continue;
        }
        if (c == '\n') {
            ++line;
        } else if (c == '{' || c == '[') {
            if (c == '{' && (stack == "[" || stack == "{["))
                lines.push_back(line);
            stack += c;
        } else if ((c == '}' || c == ']') && !stack.empty()) {
            stack.pop_back();
        }
        ++i;
    }
    return lines;
}

// null gives an empty text, a string is converted from UTF-8 to code page 1252 and an integer is
// written in decimal. Floats, booleans, arrays and objects give nothing, which the callers report
// as not a text.
std::optional<FString> JsonText(const Json &value) {
    if (value.is_null())
        return FString();
    if (value.is_string())
        return Cp1252::FromUtf8(value.get_ref<const std::string &>());
    if (value.is_number_integer())
        return FString(std::to_string(value.get<long long>()).c_str());
    return std::nullopt;
}

// Each unknown key is listed once, however many charts carry it.
void NoteIgnored(TImport &import, const std::string &name) {
    if (std::find(import.ignoredColumns.begin(), import.ignoredColumns.end(), name) == import.ignoredColumns.end())
        import.ignoredColumns.push_back(name);
}

void RawTitlesOf(const Json &titles, TRawChart &raw) {
    if (!titles.is_array()) {
        raw.fault = "„titel“ ist keine Liste.";
        return;
    }
    int number = 0;
    for (const Json &t : titles) {
        TRawTitle title;
        title.number = ++number;
        const auto field = [&](const char *key, FString &into) {
            if (!t.is_object() || !t.contains(key))
                return;
            if (const auto text = JsonText(t[key]))
                into = *text;
            else
                raw.fault = "Titel " + std::to_string(number) + ": „" + key + "“ ist kein Text.";
        };
        // The fault is recorded but the empty title is still added; Build returns the fault before
        // it looks at any title.
        if (!t.is_object())
            raw.fault = "Titel " + std::to_string(number) + " ist kein Objekt.";
        field("name", title.name);
        field("type", title.type);
        field("value", title.value);
        raw.titles.push_back(std::move(title));
    }
}

TRawChart RawOf(const Json &object, TImport &import) {
    TRawChart raw;
    if (!object.is_object()) {
        raw.fault = "Der Eintrag ist kein Numeroskop (kein JSON-Objekt).";
        return raw;
    }
    const std::vector<std::string> &keys = NumeroskopExport::JsonKeys();
    // Keys are matched exactly, so case matters, and a key's place in JsonKeys is its text index.
    // "ergebnis" is passed over without a note; every other unknown key is listed as ignored.
    for (const auto &[key, value] : object.items()) {
        const auto text = std::find(keys.begin(), keys.end(), key);
        if (text != keys.end()) {
            if (const auto value1252 = JsonText(value))
                raw.texts[text - keys.begin()] = *value1252;
            else
                raw.fault = "Das Feld „" + key + "“ ist kein Text.";
        } else if (key == "titel") {
            RawTitlesOf(value, raw);
        } else if (key != "ergebnis") {
            NoteIgnored(import, key);
        }
    }
    return raw;
}

void ReadJson(std::string_view bytes, TImport &import) {
    import.json = true;
    Json root;
    try {
        // The grid's numbers are made again from the texts: they are not kept while reading.
        root = Json::parse(bytes.begin(), bytes.end(), [](int, Json::parse_event_t event, Json &parsed) {
            // Returning false on the key "ergebnis" makes the parser leave that key and its value
            // out of the tree.
            return !(event == Json::parse_event_t::key && parsed == "ergebnis");
        });
    } catch (const Json::parse_error &e) {
        import.errors.push_back({LineAt(bytes, e.byte > 0 ? e.byte - 1 : 0),
                                 "Die Datei ist kein gültiges JSON oder sie ist abgeschnitten (Zeichen " +
                                     Number(static_cast<long>(e.byte)) + ")."});
        return;
    } catch (const Json::exception &) {
        // A number beyond what a reader holds, and the like.
        import.errors.push_back({1, "Die Datei ist kein gültiges JSON (eine Zahl ist zu groß oder ein Wert falsch)."});
        return;
    }
    // The charts are either the "numeroskope" array of a top object or a top-level array.
    const Json *list = &root;
    if (root.is_object()) {
        if (!root.contains("numeroskope") || !root["numeroskope"].is_array()) {
            import.errors.push_back({1, "Die Datei enthält keine Liste „numeroskope“."});
            return;
        }
        list = &root["numeroskope"];
    } else if (!root.is_array()) {
        import.errors.push_back({1, "Die Datei enthält keine Numeroskope."});
        return;
    }
    const std::vector<int> lines = ChartLines(bytes);
    TCollector collector(import);
    for (size_t i = 0; i < list->size(); ++i) {
        const int line = i < lines.size() ? lines[i] : 0;
        if (!collector.Take(line, RawOf((*list)[i], import)))
            return;
    }
}

} // namespace

// ---- The import ----

TNumeroskopImport TNumeroskopImport::FromBytes(std::string_view bytes) {
    TNumeroskopImport import;
    try {
        if (bytes.size() > kMaxFileBytes) {
            import.errors.push_back({0, "Die Datei ist größer als " + Number(kMaxFileBytes / (1024 * 1024)) +
                                            " MB und wird deshalb nicht gelesen."});
            return import;
        }
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
            import.errors.push_back({1, "Die Datei ist in UTF-16 geschrieben; bitte als CSV in UTF-8 oder "
                                        "Windows-1252 speichern."});
            return import;
        }
        if (const size_t zero = bytes.find('\0'); zero != std::string_view::npos) {
            import.errors.push_back({LineAt(bytes, zero), "Die Datei ist keine Text-Datei (sie enthält Null-Bytes) "
                                                          "und wird nicht gelesen."});
            return import;
        }
        std::string_view text = bytes;
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        // The first non-blank character after an optional UTF-8 byte-order mark decides: { or [
        // means JSON; anything else, an empty file included, means CSV. ReadCsv gets the original
        // bytes and deals with the mark itself.
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first != std::string_view::npos && (text[first] == '{' || text[first] == '['))
            ReadJson(text, import);
        else
            ReadCsv(bytes, import);
    } catch (const std::bad_alloc &) {
        import.errors.push_back({0, "Der Arbeitsspeicher reicht für diese Datei nicht aus."});
    }
    return import;
}

TNumeroskopImport TNumeroskopImport::FromFile(const std::string &path) {
    std::string bytes;
    // A file over the limit gets the same message FromBytes gives; every other read failure falls
    // through to one general message.
    switch (FileIO::ReadAtMost(path, bytes, kMaxFileBytes)) {
    case FileIO::TRead::Ok: return FromBytes(bytes);
    case FileIO::TRead::TooLarge: {
        TNumeroskopImport import;
        import.errors.push_back({0, "Die Datei ist größer als " + Number(kMaxFileBytes / (1024 * 1024)) +
                                        " MB und wird deshalb nicht gelesen."});
        return import;
    }
    case FileIO::TRead::Unreadable: break;
    }
    TNumeroskopImport import;
    import.errors.push_back({0, "Die Datei kann nicht gelesen werden."});
    return import;
}

namespace {

// Once Differs finds no difference, the title types are also compared, position by position, and
// any mismatch makes the chart count as changed.
bool SameAsStored(const TNumeroskop &stored, const TNumeroskop &chart) {
    if (stored.Differs(chart))
        return false;
    for (int t = 0; t < chart.TitleCount(); ++t)
        if (stored.TitleAt(t).Type != chart.TitleAt(t).Type)
            return false;
    return true;
}

} // namespace

// Looks each accepted chart up in the store and sets its action; Apply skips the charts marked
// Same.
void TNumeroskopImport::Compare(const TNumeroskopList &store) {
    for (TChartRow &row : charts) {
        const std::optional<TNumeroskop> stored = store.Find(row.chart);
        row.action = !stored ? TAction::New : SameAsStored(*stored, row.chart) ? TAction::Same : TAction::Replaces;
    }
}

// replace gets the row's index in charts and is asked only for charts the store already holds and
// that are not marked Same; false keeps the stored chart. The store is searched again here instead
// of relying on the action, so new and replaced charts are counted against the store as it is now.
int TNumeroskopImport::Apply(TNumeroskopList &store, const std::function<bool(size_t)> &replace) const {
    std::vector<const TNumeroskop *> taken;
    long titles = store.TitleTotal(), added = 0;
    for (size_t i = 0; i < charts.size(); ++i) {
        const TChartRow &row = charts[i];
        const std::optional<TNumeroskop> stored = store.Find(row.chart);
        if (row.action == TAction::Same || (stored && !replace(i)))
            continue;
        taken.push_back(&row.chart);
        // Running totals: with 40 titles stored, one new chart with 3 titles and one replacement
        // of 2 titles by 5 give 40 + 3 + 3 = 46 titles and one added chart.
        titles += row.chart.TitleCount() - (stored ? stored->TitleCount() : 0);
        added += stored ? 0 : 1;
    }
    // All or nothing: the store's bounds are checked before the first chart goes in.
    if (store.Count() + added > TNumeroskopList::kMaxCharts || titles > TNumeroskopList::kMaxTitles)
        throw std::length_error("Die Numeroskop-Datei kann höchstens " + Number(TNumeroskopList::kMaxCharts) +
                                " Numeroskope mit zusammen " + Number(TNumeroskopList::kMaxTitles) +
                                " Titeln aufnehmen; es wird nichts übernommen.");
    // Nothing is stored until both bounds have passed; charts go in in the order of charts.
    for (const TNumeroskop *chart : taken)
        store.Store(*chart);
    return static_cast<int>(taken.size());
}

std::string TNumeroskopImport::ActionText(TAction action) {
    switch (action) {
    case TAction::Same: return "gleich wie gespeichert";
    case TAction::Replaces: return "ersetzt gespeichertes";
    default: return "neu";
    }
}

std::string TNumeroskopImport::PersonName(const TNumeroskop &chart) {
    return Cp1252::ToUtf8(chart.Vorname) + " " + Cp1252::ToUtf8(chart.Nachname);
}

// Runs an edited chart through the same rules as an import. Its texts and titles go into a raw
// chart, each type written as its number, which TypeOf accepts, and each title numbered by its
// present place. The chart is reset and rebuilt, so on failure it holds only what Build had set
// before it stopped.
std::string TNumeroskopImport::Check(TNumeroskop &chart) {
    TRawChart raw;
    for (int i = 0; i < TNumeroskop::kTextCount; ++i)
        raw.texts[i] = chart.Text(i);
    for (int t = 0; t < chart.TitleCount(); ++t)
        raw.titles.push_back({chart.TitleAt(t).Name,
                              FString(std::to_string(static_cast<int>(chart.TitleAt(t).Type)).c_str()),
                              chart.TitleAt(t).Value, t + 1});
    chart = TNumeroskop();
    return Build(raw, chart);
}
