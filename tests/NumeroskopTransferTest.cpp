/*
 * Round-trips the chart store through its CSV and JSON exports and back through the importer, and
 * checks each stage of that path on its own. Chart(i) builds varied charts from an index, FileOf
 * picks the export format, and ImportedFile runs FromBytes, Compare and Apply into an empty store
 * and then saves it, so a test can compare saved bytes. Further tests check the CSV headings and
 * the formula guard, the grid written into the JSON, reading a foreign spreadsheet's CSV, errors
 * reported per line, the file-size bound, and how Compare marks each imported chart as new, same
 * or replacing before Apply stores the chosen ones.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "charts/InputRules.h"
#include "charts/NumeroskopExport.h"
#include "charts/NumeroskopImport.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"

namespace {

using TAction = TNumeroskopImport::TAction;

// A chart as the editor keeps it, with the texts that test the cells: umlauts, quotes, the
// separator, and values a spreadsheet would run as formulas.
TNumeroskop Chart(int i) {
    // The index picks every text by remainder, so neighbouring charts differ in several fields at
    // once; the value list mixes leading =, -, + and @, a text that already starts with a quote,
    // the separator with double quotes, and a lone quote.
    static const char *const kFirst[] = {"Jürgen", "Anna Lena", "Ömer", "Max", "Zoë"};
    static const char *const kValues[] = {"=1+1", "-5 Grad", "+49 30", "@Ort", "'=SUMME(A1)", "a;b \"c\"", "ß=x", "'"};
    TNumeroskop chart;
    chart.Vorname = L1252(kFirst[i % 5]);
    chart.Nachname = L1252(i % 3 ? "Müller" : "Schäfer");
    // Appending i % 7 letters 'a' keeps apart charts whose first names and surnames repeat; for i
    // = 9 the surname becomes Schäferaa.
    chart.Nachname += FString(std::string(static_cast<size_t>(i % 7), 'a').c_str());
    chart.Geburtsname = i % 4 ? FString() : L1252("Größer");
    chart.Rufname = i % 2 ? FString("Jo") : FString();
    char date[16];
    // The day never passes 28, so every generated date is a real calendar date; for i = 3 it reads
    // 04.04.1903.
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", 1 + i % 28, 1 + i % 12, 1900 + i % 120);
    chart.Geburtsdatum = FString(date);
    // Two thirds of the charts carry a time; the rest hold ":", the same form the spreadsheet test
    // below expects for a missing time.
    chart.Geburtszeit = i % 3 ? FString("23:50") : FString(":");
    chart.Geburtsort = L1252("Köln");
    chart.Praegeort = i % 5 ? FString() : FString("Bonn");
    chart.Wohnort = L1252("Düsseldorf");
    // A chart gets zero to three titles; t stays below 3, so the cast only ever yields the first
    // three values of TTitleType.
    for (int t = 0; t < i % 4; ++t) {
        const std::string name = "Titel" + std::to_string(t);
        const TTitleType type = static_cast<TTitleType>(t % 4);
        // Text titles take a value from the list and date titles a fixed date; any other type gets
        // an empty value. Every value passes through InputRules::TitleValue before it is stored.
        FString value = type == TTitleType::Text ? L1252(kValues[(i + t) % 8]) : FString();
        if (type == TTitleType::Date)
            value = FString("12.06.1985");
        chart.AddOrUpdateTitle({FString(name.c_str()), InputRules::TitleValue(value, type), type});
    }
    return chart;
}

// json selects NumeroskopExport::Json and false selects Csv; both are given the whole store.
std::string FileOf(const TNumeroskopList &store, bool json) {
    return json ? NumeroskopExport::Json(store) : NumeroskopExport::Csv(store);
}

// Reads the bytes into a fresh store as the import window does, and gives the file it saves.
std::string ImportedFile(const std::string &bytes) {
    // Compare runs against an empty store and the chooser given to Apply always answers false, so
    // only charts not already stored are taken in.
    TNumeroskopList fresh;
    TNumeroskopImport import = TNumeroskopImport::FromBytes(bytes);
    // gtest evaluates the streamed message only when the expectation fails, so front() is reached
    // only when errors holds at least one entry.
    EXPECT_TRUE(import.errors.empty()) << import.errors.front().line << ": " << import.errors.front().reason;
    import.Compare(fresh);
    import.Apply(fresh, [](size_t) { return false;
});
// The test compares the saved bytes, not the store object, against the original file.
return fresh.SaveToBytes();
} // namespace

TEST(NumeroskopTransfer, everyChartComesBackSoThatTheChartFileIsTheSameByteForByte) {
    TNumeroskopList store;
    // Store must report success for every one of the 400 generated charts.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(store.Store(Chart(i)));
    // The five bytes that code page 1252 leaves without a character come back too.
    TNumeroskop odd = Chart(1);
    odd.Kosename = FString("Zo\x81\x8D\x8F\x90\x9D");
    ASSERT_TRUE(store.Store(odd));
    store.Sort(1, true); // the listing order is not the file's
    // The reference file is saved after sorting while the imported store is never sorted, so byte
    // equality also shows that the saved order does not follow the listing order.
    const std::string file = store.SaveToBytes();
    // Both formats must reproduce the identical file; SCOPED_TRACE labels any failure with the
    // format in use.
    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "CSV");
        EXPECT_EQ(ImportedFile(FileOf(store, json)), file);
    }
}

TEST(NumeroskopTransfer, theCsvHasGermanHeadingsOneChartARowAndGuardsFormulas) {
    TNumeroskop chart = Chart(0);
    // A value starting with = must reach the file guarded: the expected row shows it as
    // '=HYPERLINK(...) inside quotes, with its inner quotes doubled.
    chart.AddOrUpdateTitle({FString("Beruf"), FString("=HYPERLINK(\"x\")"), TTitleType::Text});
    const std::string csv = NumeroskopExport::Csv({&chart});
    // The export starts with the UTF-8 byte order mark, which the Python check reads with
    // utf-8-sig.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    // Chart(0) has no titles of its own, so the added one is Titel 1 and the heading ends after
    // its three columns, with CRLF line ends.
    EXPECT_NE(csv.find("Vornamen;Nachname;Geburtsname;Rufname;Kosename;Geburtsdatum;Geburtszeit;Geburtsort;"
                       "Prägeort;Wohnort;Titel 1;Typ 1;Wert 1\r\n"),
              std::string::npos);
    // Row of Chart(0): Jürgen, Schäfer and Größer all come from i = 0. The empty Rufname and
    // Kosename leave two empty cells, the time is ":", and Praegeort is Bonn because 0 % 5 is 0.
    EXPECT_NE(
        csv.find("Jürgen;Schäfer;Größer;;;01.01.1900;:;Köln;Bonn;Düsseldorf;Beruf;Text;\"'=HYPERLINK(\"\"x\"\")\"\r\n"),
        std::string::npos)
        << csv;
    // Guard and Unguard must be inverses on every formula start, including texts that already
    // begin with a quote, so an import gives back exactly what was exported.
    for (const char *cell : {"=1", "+1", "-1", "@A", "'=1", "''+1"})
        EXPECT_EQ(NumeroskopExport::Unguard(NumeroskopExport::Guard(cell)), cell);
    // A quote before a plain letter is left alone, but a bare minus is still guarded.
    EXPECT_EQ(NumeroskopExport::Guard("'Ort"), "'Ort");
    EXPECT_EQ(NumeroskopExport::Guard("-"), "'-");
}

TEST(NumeroskopTransfer, theJsonHoldsTheGridAsTheCalculatorPrintsIt) {
    // Chart(3) is Max with three titles (3 % 4 is 3), so adding Notiz makes four, the last at
    // index 3.
    TNumeroskop chart = Chart(3);
    chart.AddOrUpdateTitle({FString("Notiz"), FString("\"a\\b\""), TTitleType::Text});
    const std::string text = NumeroskopExport::Json({&chart});
    // Written as the calculator's "numeroskop" dumps the grid.
    EXPECT_NE(text.find(NumeroskopExport::GridJson(TNumeroskopRechnung::Of(chart)).dump()), std::string::npos);
    const auto json = nlohmann::json::parse(text);
    const auto &c = json["numeroskope"][0];
    EXPECT_EQ(c["vorname"], "Max");
    EXPECT_EQ(c["titel"].size(), 4u);
    // The parsed value keeps the quotes and the backslash of the original, so JSON escaping
    // round-trips.
    EXPECT_EQ(c["titel"][3]["value"], "\"a\\b\"");
    EXPECT_EQ(c["titel"][1]["type"], 1);
    // The cell holds the calculator's printed text, including its leading blank.
    EXPECT_EQ(c["ergebnis"]["rows"][1][1], " Max");
    EXPECT_EQ(c["ergebnis"]["rowTypes"][17], 1);
}

// A list kept in a spreadsheet: ",", code page 1252, columns in another order, a column of its
// own, dates as the spreadsheet writes them.
TEST(NumeroskopTransfer, aSpreadsheetsCsvInWindows1252WithCommasIsReadByItsHeadings) {
    // The columns come in an order unlike the export's and are separated by commas, and the
    // umlauts are single code page 1252 bytes.
    const std::string csv =
        std::string("Wohnort,Kundennummer,Nachname,Vornamen,Geburtsdatum,Geburtsort,Titel 1,Wert 1\r\n") +
        "M\xFCnchen,17,m\xFCller,j\xFCrgen,1.3.1960,K\xF6ln,Beruf,\"Arzt, Dr.\"\r\n" +
        "Bonn,18,Schmidt,Eva,1960-03-02,Bonn,,\r\n";
    TNumeroskopImport import = TNumeroskopImport::FromBytes(csv);
    ASSERT_TRUE(import.errors.empty()) << import.errors.front().reason;
    ASSERT_EQ(import.charts.size(), 2u);
    // An unknown heading is reported and then skipped; every other heading maps to a chart field.
    EXPECT_EQ(import.ignoredColumns, std::vector<std::string>{"Kundennummer"});
    const TNumeroskop &first = import.charts[0].chart;
    // The lower-case names come back with a capital first letter. Cp1252::ToUtf8 lets the
    // comparison use UTF-8 literals.
    EXPECT_EQ(Cp1252::ToUtf8(first.Nachname), "Müller");
    EXPECT_EQ(Cp1252::ToUtf8(first.Vorname), "Jürgen");
    EXPECT_EQ(Cp1252::ToUtf8(first.Wohnort), "München");
    // The short date 1.3.1960 is padded to a two-digit day and month; the ISO form 1960-03-02 on
    // the next row becomes 02.03.1960.
    EXPECT_EQ(first.Geburtsdatum, "01.03.1960");
    // A missing time column gives ":" and not an empty field.
    EXPECT_EQ(first.Geburtszeit, ":");
    ASSERT_EQ(first.TitleCount(), 1);
    // The quotes mark the cell as one field, so it keeps its comma.
    EXPECT_EQ(first.TitleAt(0).Value, "Arzt, Dr.");
    EXPECT_EQ(import.charts[1].chart.Geburtsdatum, "02.03.1960");
    EXPECT_EQ(import.charts[1].line, 3);
}

// Eight columns shared by the error cases; each row below has seven separators to match.
const std::string kHead = "Vornamen;Nachname;Geburtsdatum;Geburtsort;Wohnort;Titel 1;Typ 1;Wert 1\n";

// One malformed input: the bytes to import, the line its single error must name, and a piece its
// reason must contain.
struct TBadCase {
    const char *what;
    std::string bytes;
    int line;
    std::string reason;
};

// Every bad row is named with its line and its reason; the good rows around it are read.
TEST(NumeroskopTransfer, badRowsAreAnsweredLineByLine) {
    const std::string good = "Anna;Berg;01.02.1970;Bonn;Köln;;;\n";
    // 32768 characters, one more than the 32.767 that the expected reason names.
    const std::string longName(32768, 'a');
    const std::vector<TBadCase> cases = {
        {"no surname", kHead + good + "Max;;29.02.1960;Bonn;Köln;;;\n", 3, "Der Nachname fehlt."},
        {"no date", kHead + good + "Max;Muster;31-02-1985;Bonn;Köln;;;\n", 3, "„31-02-1985“ ist kein Geburtsdatum"},
        {"a year of two digits", kHead + good + "Max;Muster;29.02.60;Bonn;Köln;;;\n", 3,
         "„29.02.60“ ist kein Geburtsdatum"},
        {"a word for a date", kHead + "Max;Muster;gestern;Bonn;Köln;;;\n" + good, 2, "„gestern“ ist kein Geburtsdatum"},
        {"= in a title name", kHead + good + "Max;Muster;29.02.1960;Bonn;Köln;a=b;Text;x\n", 3, "enthält ein „=“"},
        {"a field too long", kHead + good + "Max;" + longName + ";29.02.1960;Bonn;Köln;;;\n", 3,
         "„Nachname“ ist länger als 32.767 Zeichen"},
        {"a title name too long", kHead + good + "Max;Muster;29.02.1960;Bonn;Köln;Sechzehn Zeichen;;x\n", 3,
         "länger als 15 Zeichen"},
        {"a type that is none", kHead + good + "Max;Muster;29.02.1960;Bonn;Köln;Beruf;Farbe;x\n", 3, "ist kein Typ"},
        {"twice the same chart", kHead + good + good, 3, "steht schon in Zeile 2"},
        {"a line break in a name", kHead + good + "\"Max\nPeter\";Muster;29.02.1960;Bonn;Köln;;;\n", 3,
         "Steuerzeichen"},
        {"cut inside quotes", kHead + good + "Max;Muster;29.02.1960;Bonn;\"Kö", 3, "mitten in einem Feld"},
        {"cut inside a row", kHead + good + "Max;Muster;29.02.1960;Bo", 3, "wohl abgeschnitten"},
        {"more cells than columns", kHead + good + "Max;Muster;29.02.1960;Bonn;Köln;;;;x\n", 3, "mehr Felder"},
        {"no heading", "Anna;Berg;01.02.1970\n" + good, 1, "nennt nicht die Spalten"},
        {"binary", std::string("PK\x03\x04\x14\0\0\0binary", 14) + "\n" + good, 1, "keine Text-Datei"},
        {"utf-16", std::string("\xFF\xFEV\0o\0", 6), 1, "UTF-16"},
        {"cut JSON", "{\"numeroskope\":[\n{\"vorname\":\"Max\",\n\"nachname\":\"Mu", 3, "kein gültiges JSON"},
        {"a number beyond a reader", "[6666666e666]", 1, "kein gültiges JSON"},
        {"JSON without surname",
         "{\"numeroskope\":[\n{\"vorname\":\"Anna\",\"nachname\":\"Berg\",\"geburtsdatum\":\"01.02.1970\","
         "\"geburtsort\":\"Bonn\",\"wohnort\":\"Köln\"},\n{\"vorname\":\"Max\",\"geburtsdatum\":\"01.02.1970\"}\n]}",
         3, "Der Nachname fehlt."},
    };
    for (const TBadCase &c : cases) {
        SCOPED_TRACE(c.what);
        const TNumeroskopImport import = TNumeroskopImport::FromBytes(c.bytes);
        // Each case yields exactly one error, so reading goes on past a bad row and the good row
        // around it is still read.
        ASSERT_EQ(import.errors.size(), 1u);
        EXPECT_EQ(import.errors[0].line, c.line);
        EXPECT_NE(import.errors[0].reason.find(c.reason), std::string::npos) << import.errors[0].reason;
        const bool fileRefused = c.line == 1 && c.reason != "„gestern“ ist kein Geburtsdatum";
        const bool noChart = fileRefused || c.bytes.starts_with("{\"numeroskope\":[\n{\"vorname\":\"Max\",\n");
        EXPECT_EQ(import.charts.size(), noChart ? 0u : 1u);
    }
}

TEST(NumeroskopTransfer, aHundredThousandRowsAreReadEachBadOneNamed) {
    std::string csv = kHead;
    // Every even i leaves the surname empty, so half of the 100000 rows fail and half are read.
    for (int i = 0; i < 100000; ++i)
        csv += "Anna;" + (i % 2 ? "Berg" + std::to_string(i) : std::string()) + ";01.02.1970;Bonn;Köln;;;\n";
    const TNumeroskopImport import = TNumeroskopImport::FromBytes(csv);
    ASSERT_EQ(import.charts.size(), 50000u);
    ASSERT_EQ(import.errors.size(), 50000u);
    EXPECT_EQ(import.errors.back().line, 100000);
    EXPECT_EQ(import.errors.back().reason, "Der Nachname fehlt.");
    EXPECT_EQ(import.charts.back().line, 100001);
}

TEST(NumeroskopTransfer, aFileBeyondTheBoundIsRefusedWithItsSize) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kalvora-import-bound.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << kHead;
        // Seeking past the end and writing one byte makes the file kMaxFileBytes + 2 bytes long
        // without writing the gap, so the bound is crossed cheaply.
        out.seekp(static_cast<std::streamoff>(TNumeroskopImport::kMaxFileBytes) + 1);
        out << '\n';
    }
    // FromFile must refuse the file by its size, with one error and no charts.
    const TNumeroskopImport import = TNumeroskopImport::FromFile(file.string());
    // The file is removed before the assertions, so an ASSERT that returns early does not leave it
    // behind.
    std::filesystem::remove(file);
    ASSERT_EQ(import.errors.size(), 1u);
    EXPECT_EQ(import.errors[0].reason, "Die Datei ist größer als 100 MB und wird deshalb nicht gelesen.");
    EXPECT_TRUE(import.charts.empty());
}

TEST(NumeroskopTransfer, thePreviewSaysWhatHappensAndOnlyChosenChartsReplaceStoredOnes) {
    TNumeroskopList store;
    store.Store(Chart(1));
    store.Store(Chart(2));
    // Chart(2) has no Rufname (2 % 2 is 0), so giving it one makes a chart that Compare must see
    // as replacing the stored one.
    TNumeroskop changed = Chart(2);
    changed.Rufname = FString("Lena");
    const TNumeroskop fresh = Chart(3);
    const TNumeroskop first = store.Item(0);
    // Import order: a chart absent from the store, an exact copy of a stored one, and the changed
    // one.
    const std::vector<const TNumeroskop *> charts{&fresh, &first, &changed};
    TNumeroskopImport import = TNumeroskopImport::FromBytes(NumeroskopExport::Csv(charts));
    import.Compare(store);
    ASSERT_EQ(import.charts.size(), 3u);
    EXPECT_EQ(import.charts[0].action, TAction::New);
    EXPECT_EQ(import.charts[1].action, TAction::Same);
    EXPECT_EQ(import.charts[2].action, TAction::Replaces);
    EXPECT_EQ(TNumeroskopImport::ActionText(TAction::Replaces), "ersetzt gespeichertes");
    // With a chooser that declines everything, only the new chart is stored: Apply returns 1, the
    // count goes from 2 to 3, and the stored Chart(2) keeps its empty Rufname.
    EXPECT_EQ(import.Apply(store, [](size_t) { return false; }), 1);
    EXPECT_EQ(store.Count(), 3);
    EXPECT_EQ(store.Find(changed)->Rufname, "");
    import.Compare(store);
    EXPECT_EQ(import.charts[0].action, TAction::Same);
    // The chooser receives an index into import.charts, and accepting index 2 lets the changed
    // chart replace the stored one.
    EXPECT_EQ(import.Apply(store, [](size_t i) { return i == 2; }), 1);
    EXPECT_EQ(store.Find(changed)->Rufname, "Lena");
}

#ifdef PYTHON3
// Another language's CSV reader (Python's csv module, as a spreadsheet reads it) sees the
// columns and the umlauts as they are.
TEST(NumeroskopTransfer, pythonsCsvReaderSeesTheColumnsAndTheUmlauts) {
    // This test is built only when PYTHON3 names an interpreter. It works in a scratch folder that
    // is removed once the output has been read.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kalvora-python-csv";
    std::filesystem::create_directories(dir);
    TNumeroskop chart = Chart(0);
    // The Notiz value holds the separator, quotes and an = that is not at its start, so it needs
    // quoting but no guard.
    chart.AddOrUpdateTitle({FString("Notiz"), L1252("Zeile; \"zitiert\" =1"), TTitleType::Text});
    {
        std::ofstream out(dir / "export.csv", std::ios::binary);
        out << NumeroskopExport::Csv({&chart});
    }
    // The script reads with utf-8-sig to drop the byte order mark and ';' as the delimiter. It
    // writes the repr of heading cells 0 and 8, the data row's Vorname, Nachname, Wohnort (9) and
    // the Notiz value (12), then the row count and the data row's cell count.
    const std::string script =
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline=''),delimiter=';'))\n"
        "open(sys.argv[2],'w',encoding='utf-8').write(repr([rows[0][0],rows[0][8],rows[1][0],rows[1][1],rows[1][9],"
        "rows[1][12],len(rows),len(rows[1])]))\n";
    {
        std::ofstream out(dir / "read.py");
        out << script;
    }
    const std::string command = std::string(PYTHON3) + " " + (dir / "read.py").string() + " " +
                                (dir / "export.csv").string() + " " + (dir / "out.txt").string();
    // A non-zero exit, such as a Python error, fails the test before out.txt is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "out.txt");
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    // 13 cells: ten fixed fields plus the name, type and value of the one title.
    EXPECT_EQ(seen, "['Vornamen', 'Prägeort', 'Jürgen', 'Schäfer', 'Düsseldorf', 'Zeile; \"zitiert\" =1', 2, 13]");
}
#endif

} // namespace
