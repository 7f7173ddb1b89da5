// kalvora-rechner: the engine's figures as JSON, one object per line. Text arrives as UTF-8 and
// is handed to the engine as code page 1252; everything printed goes back to UTF-8.

#include <algorithm>
#include <filesystem>
#include <new>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charts/InputRules.h"
#include "charts/NumeroskopExport.h"
#include "charts/NumeroskopImport.h"
#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "dictionary/DataFolder.h"
#include "dictionary/FactoryFirstNames.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "dictionary/WordImport.h"
#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "engine/Rechenweg.h"
#include "engine/Sternzeichen.h"
#include "engine/Terminsuche.h"
#include "util/Compress.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace {

using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

// Printed to standard output for --help, and to standard error after a usage error or when no
// arguments are given.
constexpr const char *kUsage =
    "Aufruf: kalvora-rechner BEFEHL [OPTIONEN] [TEXT...]\n"
    "\n"
    "Befehle:\n"
    "  text TEXT...                              Zahlen eines Textes (Schlüssel, Ziffern,\n"
    "                                            Zahlenkette, Goldenes Dreieck, Initialen,\n"
    "                                            Konsonanten-, Vokal- und Initialenzahl)\n"
    "  pyramide [--datum|--zeit|--zahlen] TEXT... Mischfeld-Pyramide eines Textes, Datums\n"
    "                                            (TT.MM.JJJJ), einer Uhrzeit (HH:MM) oder\n"
    "                                            von Zahlen (durch Leerzeichen getrennt)\n"
    "  sternzeichen TT.MM...                     Sternzeichen eines Geburtstages\n"
    "  woerter CODE... [--datei PFAD]            Wörter eines Dreieck-Codes (z. B. 472) aus\n"
    "                                            dem Werks-Wörterbuch oder der Datei PFAD\n"
    "  numeroskop --vorname V --nachname N [--geburtsname G] [--rufname R]\n"
    "             [--kosename K] [--geburtsdatum TT.MM.JJJJ] [--geburtszeit HH:MM]\n"
    "             [--geburtsort O] [--praegeort P] [--wohnort W] [--titel NAME=WERT=TYP]...\n"
    "                                            Ergebnistabelle eines Numeroskops, wie das\n"
    "                                            Fenster sie zeigt (TYP: 0 Text, 1 Datum,\n"
    "                                            2 Uhrzeit, 3 Zahl)\n"
    "  numeroskope DATEI [--csv|--json]          alle Numeroskope einer Datei (.kvsk); mit\n"
    "                                            --csv oder --json so, wie der Export sie\n"
    "                                            schreibt\n"
    "  importnumeroskope DATEI... [--datei KVSK] was der Import aus CSV- oder JSON-Dateien\n"
    "                                            übernehmen würde (gegen die Numeroskop-\n"
    "                                            Datei KVSK), ohne etwas zu schreiben\n"
    "  importwoerter DATEI... [--datei WB] [--ersetzen]\n"
    "                                            die Wörter, die der Import aus den Text-\n"
    "                                            dateien übernehmen würde (gegen das Werks-\n"
    "                                            Wörterbuch oder die Datei WB)\n"
    "  rechenweg TEXT [--datum|--zeit|--zahlen]  der ganze Rechenweg: Buchstabenwerte, Summe,\n"
    "                                            Quersumme Schritt für Schritt, Pyramide\n"
    "  rechenweg NAME --konsonanten|--vokale|--initialen\n"
    "                                            der Rechenweg der Persönlichkeits-, Herz-\n"
    "                                            oder Monogrammzahl eines Namens\n"
    "  rechenweg TT.MM.JJJJ --schicksal|--tag|--monat|--jahr|--sternzeichen\n"
    "                                            der Rechenweg der Schicksalszahl, der\n"
    "                                            GeburtsTAGs-, GeburtsMONATs- oder\n"
    "                                            GeburtsJAHRESzahl oder des Sternzeichens\n"
    "  varianten NAME --ziel ZAHL [--dreieck CODE] [--max N] [--herz-bleibt]\n"
    "            [--persoenlichkeit-bleibt] [--zwillinge]\n"
    "                                            Schreibweisen eines Namens, die die Zahl\n"
    "                                            (1 bis 9) und das goldene Dreieck CODE\n"
    "                                            erreichen, mit bis zu drei Änderungen,\n"
    "                                            die natürlichsten zuerst (N: höchstens so\n"
    "                                            viele, sonst 50); auf Wunsch mit gleicher\n"
    "                                            Herz- oder Persönlichkeitszahl; mit\n"
    "                                            --zwillinge stehen Schreibweisen gleicher\n"
    "                                            Zahlenkette und gleichen Dreiecks unter\n"
    "                                            der ersten (\"twins\")\n"
    "  termine --von TT.MM.JJJJ --bis TT.MM.JJJJ [--ziel N] [--dreieck CODE]\n"
    "          [--wochentage Mo,Di,Mi,Do,Fr,Sa,So]\n"
    "                                            die Tage des Zeitraums, deren Quersumme\n"
    "                                            auf N (1 bis 9) endet, mit dem goldenen\n"
    "                                            Dreieck CODE, an diesen Wochentagen; ohne\n"
    "                                            Wunsch jeder Tag mit seinen Zahlen\n"
    "  archiv DATEI                              prüft eine Datensicherung (.kvbk) wie das\n"
    "                                            Zurückspielen und listet ihre Dateien\n"
    "  --help                                    diese Hilfe\n"
    "\n"
    "Ohne TEXT wird ein Text je Zeile von der Standardeingabe gelesen.\n"
    "Die Ausgabe ist JSON, ein Objekt je Zeile.\n"
    "\n"
    "Grenzen (darüber eine Meldung und Rückgabewert 1):\n"
    "  ein Text oder eine Zeile der Eingabe      1.000.000 Bytes\n"
    "  pyramide                                  20.000 Stellen (Ä, Ö, Ü, ß zählen doppelt)\n"
    "                                            oder 20.000 Zahlengruppen\n"
    "  rechenweg                                 100.000 Zeichen\n"
    "  varianten                                 ein Name von 1.000 Zeichen, --max 1.000\n"
    "  numeroskop                                65.535 Zeichen je Feld\n"
    "  woerter --datei, importwoerter --datei,\n"
    "  numeroskope                               Dateien bis 268.435.456 Bytes\n"
    "  importwoerter                             Textdateien bis 104.857.600 Bytes,\n"
    "                                            1.000.000 Wörter\n"
    "  importnumeroskope                         Dateien bis 104.857.600 Bytes,\n"
    "                                            500.000 Numeroskope je Datei\n";

// A wrong command, option or argument: main prints the message with the usage and exits with 2.
struct UsageError {
    std::string message;
};

// An input beyond a stated bound: a German message, exit code 1.
struct BoundError {
    // main flushes standard output before printing the message, so lines printed before the bound
    // was hit come first.
    std::string message;
};

// The bounds of the calculator's inputs (see --help).
constexpr size_t kMaxTextBytes = 1000000;                     // one text argument or one line of standard input
// Ties the file bound to the largest entry a backup stores.
constexpr uintmax_t kMaxFileBytes = TCompress::kMaxEntrySize; // a store file: what a backup can hold
constexpr size_t kMaxFieldLength = THashKey::kMaxLength;      // a field of a chart
constexpr size_t kMaxVariantName = 1000;                      // the name of varianten, in characters
constexpr int kMaxVariantResults = 1000;                      // --max of varianten
constexpr size_t kMaxPathText = 100000; // a text of rechenweg, in characters: each one is written out

// The help text states these numbers in words; changing a bound stops the build here until the
// assertion and the help are brought into line.
static_assert(TDreiecke::kMaxDigits == 20000 && kMaxTextBytes == 1000000 && kMaxFileBytes == 268435456 &&
                  WordImport::kMaxFileBytes == 104857600 && TWordCutter::kMaxWords == 1000000 &&
                  kMaxFieldLength == 65535 && TNumeroskopImport::kMaxFileBytes == 104857600 &&
                  TNumeroskopImport::kMaxCharts == 500000,
              "the help lists these bounds");

// Groups digits by dots from the right: 1000000 has 7 digits, so dots go in at position 4 and then
// 1, giving 1.000.000; below 1000 nothing is inserted.
std::string Thousands(uintmax_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ".");
    return digits;
}

void CheckText(const std::string &text) {
    // Counted in bytes of the UTF-8 input, not in characters.
    if (text.size() > kMaxTextBytes)
        throw BoundError{"Der Text ist zu lang: höchstens " + Thousands(kMaxTextBytes) +
                         " Bytes je Text oder Zeile, dieser hat " + Thousands(text.size()) + "."};
}

// A store file that the calculator reads: larger than a backup can hold is refused unread.
void CheckFileSize(const std::string &path) {
    // The non-throwing overload is used: when the size cannot be read, for example for a missing
    // file, nothing is thrown and the later read reports the file.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes)
        throw BoundError{"Die Datei " + path + " ist zu groß: höchstens " + Thousands(kMaxFileBytes) +
                         " Bytes, sie hat " + Thousands(size) + "."};
}

// A store file of a data folder: a restore killed there is finished or rolled back first, as
// the program's start does, so that the calculator never reads a folder half restored.
void PrepareStoreFile(const std::string &path) {
    // A running program may be in the middle of its own restore: it is left to finish it.
    const TFileTransaction::TRecoveryResult recovered =
        DataFolder::Recover(std::filesystem::path(path).parent_path(), false);
    // Finished and RolledBack are only reported on standard error and the command goes on; Failed
    // stops with a bound error and exit code 1; any other result passes silently.
    if (recovered.what == TFileTransaction::TRecovery::Finished)
        std::cerr << "kalvora-rechner: Ein unterbrochenes Zurückspielen der Daten wurde abgeschlossen.\n";
    else if (recovered.what == TFileTransaction::TRecovery::RolledBack)
        std::cerr << "kalvora-rechner: Ein unterbrochenes Zurückspielen der Daten wurde rückgängig gemacht.\n";
    else if (recovered.what == TFileTransaction::TRecovery::Failed)
        throw BoundError{"Ein unterbrochenes Zurückspielen der Daten kann nicht abgeschlossen werden. " +
                         recovered.error};
    // The size is checked after recovery, since a finished restore may have replaced the file.
    CheckFileSize(path);
}

std::string U8(const FString &text) {
    // Every engine string handed to JSON goes through here, because the engine's text is in code
    // page 1252.
    return Cp1252::ToUtf8(text);
}

void Print(const Json &object) {
    // dump without indentation writes the whole object on one line.
    std::cout << object.dump() << '\n';
}

// Runs the handler for every text argument, or for every line of standard input.
void ForEachText(const Args &texts, const std::function<void(const std::string &)> &handle) {
    if (!texts.empty()) {
        // All arguments are checked before the first is handled, so an oversized argument stops
        // the command with no output.
        for (const std::string &t : texts)
            CheckText(t);
        for (const std::string &t : texts)
            handle(t);
        return;
    }
    // Line by line, each held only up to the bound.
    std::string line;
    // Reading from the stream buffer one character at a time lets the bound apply while a line is
    // being read, before a huge line is held in full.
    std::streambuf *in = std::cin.rdbuf();
    for (;;) {
        line.clear();
        int c = in->sbumpc();
        // End of input at the start of a line ends the loop, so a final newline adds no empty
        // line; an empty line inside the input is still handled as an empty text.
        if (c == std::char_traits<char>::eof())
            return;
        for (; c != std::char_traits<char>::eof() && c != '\n'; c = in->sbumpc()) {
            // The check runs before each appended character, so a line stops growing one byte past
            // the bound and the error comes while it is still being read.
            if (line.size() > kMaxTextBytes)
                throw BoundError{"Eine Zeile der Eingabe ist zu lang: höchstens " + Thousands(kMaxTextBytes) +
                                 " Bytes je Zeile."};
            line += static_cast<char>(c);
        }
        // A CR before the newline is dropped, so lines with CRLF endings read like LF lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Also catches a line that ended right after passing the bound.
        CheckText(line);
        handle(line);
    }
}

int CmdText(const Args &args) {
    // text takes no options at all; any argument starting with two dashes is refused.
    for (const std::string &a : args)
        if (a.starts_with("--"))
            throw UsageError{"Unbekannte Option für text: " + a};
    ForEachText(args, [](const std::string &input) {
        const FString text = Cp1252::FromUtf8(input);
        TFormatedText t(text);
        Json o;
        o["text"] = U8(t.Text());
        o["key"] = U8(t.Key());
        o["digits"] = U8(t.Digits());
        // The chain is taken twice, once with the flag true and once with it false, as chain and
        // chainPlain.
        o["chain"] = U8(NumberChain(text, true));
        o["chainPlain"] = U8(NumberChain(text, false));
        o["goldenTriangle"] = U8(t.GoldenTriangle());
        o["triangle"] = U8(FormatTriangle(t.GoldenTriangle()));
        o["initials"] = U8(t.Initials());
        o["consonantNumber"] = U8(t.ConsonantNumber());
        o["vowelNumber"] = U8(t.VowelNumber());
        o["initialsNumber"] = U8(t.InitialsNumber());
        Print(o);
    });
    return 0;
}

int CmdPyramide(const Args &args) {
    std::optional<std::string> separator;
    Args texts;
    for (const std::string &a : args) {
        std::optional<std::string> sep;
        // The three options choose how the input is split: "." for dates, ":" for times and a
        // blank for number groups.
        if (a == "--datum")
            sep = ".";
        else if (a == "--zeit")
            sep = ":";
        else if (a == "--zahlen")
            sep = " ";
        else if (a.starts_with("--"))
            throw UsageError{"Unbekannte Option für pyramide: " + a};
        else
            texts.push_back(a);
        // A second separator option is refused, even the same one repeated.
        if (sep) {
            if (separator)
                throw UsageError{"Nur eine der Optionen --datum, --zeit, --zahlen ist erlaubt."};
            separator = sep;
        }
    }
    ForEachText(texts, [&](const std::string &input) {
        const FString text = Cp1252::FromUtf8(input);
        // The top row's length is known before the pyramid is built: refused beyond the bound.
        const size_t top =
            separator ? TSplit(text, FString(separator->c_str())).Count() : TFormatedText(text).Key().Length();
        // With a separator, the count is of groups; otherwise it is of the key's positions,
        // matching the two words the message uses.
        if (top > TDreiecke::kMaxDigits)
            throw BoundError{"Der Text ist zu lang für eine Mischfeld-Pyramide: höchstens " +
                             Thousands(TDreiecke::kMaxDigits) + (separator ? " Zahlengruppen" : " Stellen") +
                             " (ein Buchstabe oder eine Ziffer ist eine Stelle, Ä, Ö, Ü und ß sind zwei), "
                             "dieser Text hat " +
                             Thousands(top) + "."};
        TDreiecke d;
        // With a separator, the pieces between separators form the top row; without one, the text
        // itself gives it.
        if (separator)
            d.SetDigitGroups(text, FString(separator->c_str()));
        else
            d.SetText(text);
        Json triangles = Json::array();
        // Each triangle code is paired with its count and written as a two-element array.
        for (const auto &[code, count] : d.PairCounts())
            triangles.push_back(Json::array({U8(code), count}));
        // The same object as one dump would give, with the rows written as they are made: the
        // output of a long text is n * n / 2 digits, its memory only a row.
        std::cout << R"({"sourceText":)" << Json(U8(d.SourceText())).dump() << R"(,"isDate":)"
                  << (d.IsDate() ? "true" : "false") << R"(,"rows":[)";
        // Commas go only between rows, so the streamed array is valid JSON.
        bool first = true;
        for (const FString &row : d.Rows()) {
            std::cout << (first ? "" : ",") << Json(U8(row)).dump();
            first = false;
        }
        // The triangles were gathered before any row was written; the object ends with its line
        // break here.
        std::cout << R"(],"quersumme":)" << Json(U8(d.Quersumme())).dump() << R"(,"goldenTriangle":)"
                  << Json(U8(d.GoldenTriangle())).dump() << R"(,"triangles":)" << triangles.dump() << "}\n";
    });
    return 0;
}

// "TT.MM" (a year after a further dot is allowed); nullopt when it is not of that form.
std::optional<std::pair<int, int>> ParseDayMonth(const std::string &text) {
    int day = 0, month = 0, used = 0;
    // %2d reads at most two digits each and %n records how far the match went; %n does not count
    // toward the result, so 2 means both numbers were read. "24.12" gives day 24 and month 12 with
    // nothing left over.
    if (std::sscanf(text.c_str(), "%2d.%2d%n", &day, &month, &used) != 2)
        return std::nullopt;
    const std::string rest = text.substr(static_cast<size_t>(used));
    // Any rest must start with a dot, so "24.12.1990" passes and "24.12x" does not.
    if (!rest.empty() && rest[0] != '.')
        return std::nullopt;
    // The ranges of day and month are not checked here.
    return std::make_pair(day, month);
}

int CmdSternzeichen(const Args &args) {
    for (const std::string &a : args)
        if (a.starts_with("--"))
            throw UsageError{"Unbekannte Option für sternzeichen: " + a};
    int status = 0;
    ForEachText(args, [&](const std::string &input) {
        const auto date = ParseDayMonth(input);
        if (!date) {
            // With arguments, a bad date stops everything with a usage error; on standard input it
            // is reported, skipped, and makes the final status 2.
            if (!args.empty())
                throw UsageError{"Kein Datum der Form TT.MM: " + input};
            std::cerr << "kalvora-rechner: kein Datum der Form TT.MM: " << input << '\n';
            status = 2;
            return;
        }
        Json o;
        o["date"] = input;
        // TSternzeichen takes the month first, then the day.
        o["name"] = U8(TSternzeichen(date->second, date->first).Name());
        Print(o);
    });
    return status;
}

int CmdWoerter(const Args &args) {
    std::optional<std::string> file;
    Args codes;
    for (size_t i = 0; i < args.size(); ++i) {
        // --datei needs a following argument; any other argument starting with dashes is refused,
        // and the rest are codes.
        if (args[i] == "--datei") {
            if (i + 1 >= args.size())
                throw UsageError{"--datei braucht einen Pfad."};
            file = args[++i];
        } else if (args[i].starts_with("--")) {
            throw UsageError{"Unbekannte Option für woerter: " + args[i]};
        } else {
            codes.push_back(args[i]);
        }
    }
    // Built with the current folder and the dictionary's file name, then filled from the given
    // file or from the built-in word list.
    TWoerterbuch store(".", FString(DataFolder::FileName(DataFolder::TStore::Woerterbuch)));
    if (file) {
        PrepareStoreFile(*file);
        std::string bytes;
        // Read with a cap, so a file above TWoerterbuch::kMaxFileBytes is refused before it is
        // held in memory.
        switch (FileIO::ReadAtMost(*file, bytes, TWoerterbuch::kMaxFileBytes)) {
        case FileIO::TRead::Ok: break;
        case FileIO::TRead::TooLarge:
            std::cerr << "kalvora-rechner: Die Datei " << *file << " ist größer als "
                      << TWoerterbuch::kMaxFileBytes / (1024 * 1024) << " MB und wird nicht gelesen.\n";
            return 1;
        case FileIO::TRead::Unreadable:
            std::cerr << "kalvora-rechner: Die Datei " << *file << " kann nicht gelesen werden.\n";
            return 1;
        }
        store.LoadFromBytes(bytes);
    } else {
        store.LoadFromText(FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
    }
    // Codes go to the dictionary in code page 1252; the code printed back is the original input.
    ForEachText(codes, [&](const std::string &code) {
        std::vector<FString> words;
        store.WordsOfTriangle(Cp1252::FromUtf8(code), words);
        Json list = Json::array();
        for (const FString &w : words)
            list.push_back(U8(w));
        Json o;
        o["code"] = code;
        o["words"] = list;
        Print(o);
    });
    // A damaged file still yields the words that were read: the outputs come first, then the
    // message with the count, and the exit code is 1.
    if (store.HoldsDamagedFile()) {
        std::cerr << "kalvora-rechner: Die Datei " << *file << " ist beschädigt (gelesen: " << store.Count()
                  << (store.Count() == 1 ? " Wort). " : " Wörter). ") << store.Damage() << "\n";
        return 1;
    }
    return 0;
}

// What a name or place field lets through: letters, umlauts, ß and the blank.
FString TypedIntoTextField(const std::string &utf8) {
    // Converted to code page 1252 before filtering, so each umlaut arrives as a single character.
    return InputRules::NameFieldText(Cp1252::FromUtf8(utf8));
}

// A masked field's text: digits or blanks in the digit places, the literals in theirs.
FString TypedIntoMask(const std::string &value, const std::string &mask, const char *option) {
    // An empty value stands for an untouched field: the mask with every 9 turned into a blank,
    // then trimmed.
    if (value.empty()) {
        std::string untouched;
        for (char m : mask)
            untouched += m == '9' ? ' ' : m;
        return FString(untouched.c_str()).Trimmed();
    }
    // A given value must fit the mask; the message names the expected form by the mask's length,
    // ten characters meaning a date.
    if (!InputRules::FitsMask(value, mask))
        throw UsageError{std::string(option) + " erwartet die Form " + (mask.size() == 10 ? "TT.MM.JJJJ" : "HH:MM") +
                         ": " + value};
    // Trimmed in the same way as the empty case.
    return FString(value.c_str()).Trimmed();
}

// A personal title given as NAME=WERT=TYP, as the title dialog would keep it.
TNumeroskop::TPT TitleOf(const std::string &value) {
    // The name ends at the first '=' and the type follows the last one, so a value may itself
    // contain '=': "Dr=a=b=0" gives name "Dr", value "a=b" and type 0.
    const size_t first = value.find('=');
    const size_t last = value.rfind('=');
    // Fewer than two '=' signs are refused.
    if (first == std::string::npos || first == last)
        throw UsageError{"--titel erwartet NAME=WERT=TYP: " + value};
    const std::string type = value.substr(last + 1);
    // The type is exactly one digit from 0 to 3.
    if (type.size() != 1 || type[0] < '0' || type[0] > '3')
        throw UsageError{"Der Typ eines Titels ist 0, 1, 2 oder 3: " + value};
    TNumeroskop::TPT title;
    title.Name = Cp1252::FromUtf8(value.substr(0, first)).Trimmed();
    title.Type = static_cast<TTitleType>(type[0] - '0');
    // The value is shaped by InputRules::TitleValue according to the chosen type.
    title.Value = InputRules::TitleValue(Cp1252::FromUtf8(value.substr(first + 1, last - first - 1)), title.Type);
    // Checked after trimming, so a name made only of blanks counts as empty.
    if (title.Name.IsEmpty() || title.Name.Length() > InputRules::kMaxTitleName)
        throw UsageError{std::string("Der Name eines Titels hat 1 bis ")
                             .append(std::to_string(InputRules::kMaxTitleName))
                             .append(" Zeichen: ")
                             .append(value)};
    return title;
}

int CmdNumeroskop(const Args &args) {
    TNumeroskop chart;
    std::string datum, zeit;
    // Pointers into chart let one lookup set any of the eight text fields.
    const std::map<std::string, FString *> textFields = {
        {"--vorname", &chart.Vorname},     {"--nachname", &chart.Nachname}, {"--geburtsname", &chart.Geburtsname},
        {"--rufname", &chart.Rufname},     {"--kosename", &chart.Kosename}, {"--geburtsort", &chart.Geburtsort},
        {"--praegeort", &chart.Praegeort}, {"--wohnort", &chart.Wohnort}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &option = args[i];
        // Every option takes exactly one value; a bare value, or an option at the end, is refused.
        if (i + 1 >= args.size() || !option.starts_with("--"))
            throw UsageError{"Unerwartetes Argument für numeroskop: " + option};
        const std::string &value = args[++i];
        // Length is measured in code page 1252 characters, so each umlaut counts once.
        if (Cp1252::FromUtf8(value).Length() > kMaxFieldLength)
            throw BoundError{"Der Wert von " + option + " ist zu lang: höchstens " + Thousands(kMaxFieldLength) +
                             " Zeichen."};
        // The value is filtered and trimmed; a repeated option overwrites the earlier value.
        if (const auto field = textFields.find(option); field != textFields.end()) {
            *field->second = TypedIntoTextField(value).Trimmed();
        } else if (option == "--geburtsdatum") {
            datum = value;
        } else if (option == "--geburtszeit") {
            zeit = value;
        } else if (option == "--titel") {
            // Titles are added in the order given; a second title with a name already used is
            // refused.
            const TNumeroskop::TPT title = TitleOf(value);
            if (chart.HasTitle(title.Name))
                throw UsageError{"Der Titel existiert bereits: " + value};
            chart.AddOrUpdateTitle(title);
        } else {
            throw UsageError{"Unbekannte Option für numeroskop: " + option};
        }
    }
    // Date and time are shaped after all options are read; a missing option becomes an untouched
    // mask, and a repeated one keeps its last value.
    chart.Geburtsdatum = TypedIntoMask(datum, "99.99.9999", "--geburtsdatum");
    chart.Geburtszeit = TypedIntoMask(zeit, "99:99", "--geburtszeit");
    // The result grid is computed from the chart and exported as JSON.
    Print(NumeroskopExport::GridJson(TNumeroskopRechnung::Of(chart)));
    return 0;
}

void PrintCharts(const TNumeroskopList &list) {
    // Keys are taken by the text's index, one key per text field of the chart.
    const std::vector<std::string> &keys = NumeroskopExport::JsonKeys();
    for (int c = 0; c < list.Count(); ++c) {
        const TNumeroskop &chart = list.Item(c);
        Json o;
        for (int i = 0; i < TNumeroskop::kTextCount; ++i)
            o[keys[static_cast<size_t>(i)]] = U8(chart.Text(i));
        Json titles = Json::array();
        TNumeroskop::TPT title;
        // GetTitle fills title until it returns false, so all titles are listed in order.
        for (int t = 0; chart.GetTitle(t, title); ++t)
            titles.push_back(
                Json{{"name", U8(title.Name)}, {"value", U8(title.Value)}, {"type", static_cast<int>(title.Type)}});
        o["titel"] = titles;
        Print(o);
    }
}

// The chart file as the export writes it (--csv, --json), or one object per chart.
int CmdNumeroskope(const Args &args) {
    std::optional<std::string> format;
    Args files;
    for (const std::string &a : args) {
        // At most one format may be given; without one, each chart is printed as its own object.
        if (a == "--csv" || a == "--json") {
            if (format)
                throw UsageError{"Nur eine der Optionen --csv und --json ist erlaubt."};
            format = a;
        } else if (a.starts_with("--")) {
            throw UsageError{"Unbekannte Option für numeroskope: " + a};
        } else {
            files.push_back(a);
        }
    }
    // Exactly one file; PrepareStoreFile runs before loading, so a half-done restore is settled
    // first.
    if (files.size() != 1)
        throw UsageError{"numeroskope erwartet genau eine Datei."};
    PrepareStoreFile(files[0]);
    TNumeroskopList list;
    list.FileName = files[0];
    const auto result = list.Load();
    // Only a missing file stops before any output; a damaged one still prints what was loaded.
    if (result == TNumeroskopList::TLoadResult::Missing) {
        std::cerr << "kalvora-rechner: Die Datei " << files[0] << " gibt es nicht.\n";
        return 1;
    }
    if (format == "--csv")
        std::cout << NumeroskopExport::Csv(list);
    else if (format == "--json")
        std::cout << NumeroskopExport::Json(list);
    else
        PrintCharts(list);
    if (result == TNumeroskopList::TLoadResult::Damaged) {
        // Flushed so the complete charts reach standard output before the damage message.
        std::cout.flush();
        std::cerr << "kalvora-rechner: Die Datei " << files[0] << " ist beschädigt; " << list.Count()
                  << " Numeroskope konnten vollständig gelesen werden. " << list.Damage() << "\n";
        return 1;
    }
    return 0;
}

Json PreviewJson(const TNumeroskopImport &import) {
    Json charts = Json::array();
    // One entry per chart row, with the name, the birth date and the action text the import would
    // take.
    for (const TNumeroskopImport::TChartRow &row : import.charts)
        charts.push_back(Json{{"name", TNumeroskopImport::PersonName(row.chart)},
                              {"birthDate", U8(row.chart.Geburtsdatum)},
                              {"action", TNumeroskopImport::ActionText(row.action)}});
    Json errors = Json::array();
    for (const TNumeroskopImport::TError &error : import.errors)
        errors.push_back(Json{{"line", error.line}, {"reason", error.reason}});
    Json ignored = Json::array();
    for (const std::string &column : import.ignoredColumns)
        ignored.push_back(column);
    return Json{{"charts", charts}, {"errors", errors}, {"ignoredColumns", ignored}};
}

// The import's preview of each file against the chart file; nothing is written.
int CmdImportnumeroskope(const Args &args) {
    std::optional<std::string> chartFile;
    Args files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--datei") {
            if (i + 1 >= args.size())
                throw UsageError{"--datei braucht einen Pfad."};
            chartFile = args[++i];
        } else if (args[i].starts_with("--")) {
            throw UsageError{"Unbekannte Option für importnumeroskope: " + args[i]};
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        throw UsageError{"importnumeroskope erwartet mindestens eine CSV- oder JSON-Datei."};
    // Without --datei the list stays empty, so every imported chart is compared against nothing.
    TNumeroskopList store;
    if (chartFile) {
        PrepareStoreFile(*chartFile);
        store.FileName = *chartFile;
        const TNumeroskopList::TLoadResult loaded = store.Load();
        if (loaded == TNumeroskopList::TLoadResult::Missing) {
            std::cerr << "kalvora-rechner: Die Datei " << *chartFile << " gibt es nicht.\n";
            return 1;
        }
        // A damaged file still serves for the comparison with the charts that loaded; this is only
        // reported and does not change the status.
        if (loaded == TNumeroskopList::TLoadResult::Damaged)
            std::cerr << "kalvora-rechner: Die Datei " << *chartFile << " ist beschädigt; verglichen wird mit den "
                      << store.Count() << " Numeroskopen, die vollständig gelesen werden konnten. " << store.Damage()
                      << "\n";
    }
    int status = 0;
    for (const std::string &file : files) {
        // Each file is read on its own and compared against the same store; nothing is added to
        // it.
        TNumeroskopImport import = TNumeroskopImport::FromFile(file);
        import.Compare(store);
        Json preview = PreviewJson(import);
        // With several files, each object gets the file name first; a single file prints the bare
        // preview.
        if (files.size() > 1)
            preview = Json{{"file", file},
                           {"charts", preview["charts"]},
                           {"errors", preview["errors"]},
                           {"ignoredColumns", preview["ignoredColumns"]}};
        Print(preview);
        // A file that cannot be read at all (too large, missing) is said and ends with 1.
        for (const TNumeroskopImport::TError &error : import.errors)
            if (error.line == 0) {
                std::cerr << "kalvora-rechner: " << file << ": " << error.reason << "\n";
                // The preview of this file is already printed; the status 1 takes effect only
                // after all files.
                status = 1;
            }
    }
    return status;
}

int CmdImportwoerter(const Args &args) {
    std::optional<std::string> dictionaryFile;
    bool replace = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--datei") {
            if (i + 1 >= args.size())
                throw UsageError{"--datei braucht einen Pfad."};
            dictionaryFile = args[++i];
        } else if (args[i] == "--ersetzen") {
            // The flag is handed to TWordCutter, which decides what it does.
            replace = true;
        } else if (args[i].starts_with("--")) {
            throw UsageError{"Unbekannte Option für importwoerter: " + args[i]};
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        throw UsageError{"importwoerter erwartet mindestens eine Textdatei."};
    TWoerterbuch store(".", FString(DataFolder::FileName(DataFolder::TStore::Woerterbuch)));
    if (dictionaryFile) {
        PrepareStoreFile(*dictionaryFile);
        std::string bytes;
        // Read without a cap here, after the size check in PrepareStoreFile.
        if (!FileIO::ReadAll(*dictionaryFile, bytes)) {
            std::cerr << "kalvora-rechner: Die Datei " << *dictionaryFile << " kann nicht gelesen werden.\n";
            return 1;
        }
        store.LoadFromBytes(bytes);
    } else {
        store.LoadFromText(FString(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize)));
    }
    // The import's own bounds: a file of at most WordImport::kMaxFileBytes, at most
    // TWordCutter::kMaxWords words in all. A file that cannot be read is skipped, as before.
    TWordCutter cutter(store, replace);
    // ReadFiles gives one result per file in the same order, so results[i] belongs to files[i].
    const WordImport::TFilesResult read = WordImport::ReadFiles(files, cutter);
    // A file that is too large stops the command before any words are printed; the first such file
    // is named.
    for (size_t i = 0; i < read.results.size(); ++i)
        if (read.results[i] == WordImport::TFileResult::TooLarge)
            throw BoundError{"Die Datei " + files[i] + " ist zu groß für den Import: höchstens " +
                             Thousands(WordImport::kMaxFileBytes) + " Bytes je Datei."};
    Json words = Json::array();
    for (const FString &word : cutter.Words())
        words.push_back(U8(word));
    Print(Json{{"words", words}});
    // Reached after the words are printed: the words taken before the cap are listed, then the
    // bound error ends the command with 1.
    if (cutter.Full())
        throw BoundError{"Die Dateien enthalten mehr Wörter, als ein Import aufnimmt: höchstens " +
                         Thousands(TWordCutter::kMaxWords) + "; die ersten sind oben aufgeführt."};
    return 0;
}

struct TRechenwegArgs {
    TRechenweg::TKind kind = TRechenweg::TKind::Text;
    TRechenweg::TPart part = TRechenweg::TPart::Whole;
    Args texts;
};

TRechenwegArgs ParseRechenwegArgs(const Args &args) {
    using K = TRechenweg::TKind;
    using P = TRechenweg::TPart;
    // Part options and kind options are looked up separately; a later option of the same group
    // overrides an earlier one.
    static const std::map<std::string, P> parts = {
        {"--konsonanten", P::Consonants}, {"--vokale", P::Vowels}, {"--initialen", P::Initials}};
    static const std::map<std::string, K> kinds = {
        {"--datum", K::Datum}, {"--zeit", K::Zeit},   {"--zahlen", K::Zahlen}, {"--schicksal", K::Schicksal},
        {"--tag", K::Tag},     {"--monat", K::Monat}, {"--jahr", K::Jahr},     {"--sternzeichen", K::Sternzeichen}};
    TRechenwegArgs parsed;
    for (const std::string &a : args) {
        if (const auto part = parts.find(a); part != parts.end())
            parsed.part = part->second;
        else if (const auto kind = kinds.find(a); kind != kinds.end())
            parsed.kind = kind->second;
        else if (a.starts_with("--"))
            throw UsageError{"Unbekannte Option für rechenweg: " + a};
        else
            parsed.texts.push_back(a);
    }
    // A part other than the whole text only goes with the Text kind.
    if (parsed.part != P::Whole && parsed.kind != K::Text)
        throw UsageError{"--konsonanten, --vokale und --initialen gelten nur für Texte."};
    return parsed;
}

Json CharactersJson(const TRechenweg &r) {
    Json characters = Json::array();
    for (const auto &c : r.characters) {
        Json one{{"typed", U8(c.typed)}};
        // A typed character that gives no letters is marked dropped instead of listing values.
        if (c.letters.IsEmpty()) {
            one["dropped"] = true;
        } else {
            one["letters"] = U8(c.letters);
            one["values"] = c.values.ToVector();
            one["taken"] = c.taken.ToVector();
        }
        characters.push_back(one);
    }
    return characters;
}

Json GroupsJson(const TRechenweg &r) {
    Json groups = Json::array();
    // groups and groupChains are read at the same index, one reduced chain per digit group.
    for (size_t g = 0; g < r.groups.size(); ++g)
        groups.push_back(Json{{"digits", U8(r.groups[g])}, {"reduced", U8(r.groupChains[g])}});
    return groups;
}

// The sum, its reduction, the chain and the pyramid, as every kind of path has them.
void AddFigures(Json &o, const TRechenweg &r) {
    o["sum"] = r.sum;
    o["steps"] = r.steps;
    o["chain"] = U8(r.chain);
    Json rows = Json::array();
    for (const FString &row : r.rows)
        rows.push_back(U8(row));
    o["rows"] = rows; // up to the first 60; pyramidRows says how many there are
    o["pyramidRows"] = r.pyramidRows;
    o["goldenTriangle"] = U8(r.goldenTriangle);
    o["triangle"] = U8(FormatTriangle(r.goldenTriangle));
}

Json RechenwegJson(const std::string &input, const TRechenweg &r, TRechenweg::TPart part) {
    // Both arrays are indexed by the enum's numeric value, so their order follows TKind and TPart.
    static const char *const kKinds[] = {"text", "datum", "zeit", "zahlen",      "schicksal",
                                         "tag",  "monat", "jahr", "sternzeichen"};
    static const char *const kParts[] = {"alle", "konsonanten", "vokale", "initialen"};
    Json o;
    o["text"] = input;
    o["kind"] = kKinds[static_cast<int>(r.kind)];
    // Text paths list the part and the characters; every other kind lists digit groups instead.
    if (r.kind == TRechenweg::TKind::Text) {
        o["part"] = kParts[static_cast<int>(part)];
        o["characters"] = CharactersJson(r);
    } else {
        o["groups"] = GroupsJson(r);
    }
    // Only the zodiac path adds the sign and its date range.
    if (r.kind == TRechenweg::TKind::Sternzeichen) {
        o["sign"] = U8(r.sign);
        o["range"] = U8(r.signRange);
    }
    AddFigures(o, r);
    return o;
}

int CmdRechenweg(const Args &args) {
    const TRechenwegArgs parsed = ParseRechenwegArgs(args);
    // Fixed for the whole command, since the kind comes from the options.
    const bool dateRow = TRechenweg::IsDateRow(parsed.kind);
    ForEachText(parsed.texts, [&](const std::string &input) {
        const FString text = Cp1252::FromUtf8(input);
        // Counted in code page 1252 characters after conversion.
        if (text.Length() > kMaxPathText)
            throw BoundError{"Der Text ist zu lang für einen Rechenweg: höchstens " + Thousands(kMaxPathText) +
                             " Zeichen, dieser hat " + Thousands(text.Length()) + "."};
        // A row from the birth date needs the whole date, as the grid does.
        if (dateRow && !InputRules::FitsMask(input, "99.99.9999"))
            throw UsageError{"Diese Zeile wird aus einem vollständigen Geburtsdatum der Form TT.MM.JJJJ berechnet: " +
                             input};
        // The original UTF-8 input is written back as the text.
        Print(RechenwegJson(input, TRechenweg::Of(text, parsed.kind, parsed.part), parsed.part));
    });
    return 0;
}

// A variant as text writes its numbers: personality and heart as consonantNumber and
// vowelNumber; grouped twins under it.
Json VariantJson(const TNamensvariante &v) {
    Json rules = Json::array();
    for (const std::string &rule : v.rules)
        rules.push_back(rule);
    Json o{{"text", U8(v.text)},
           {"chain", U8(v.chain)},
           {"goldenTriangle", U8(v.goldenTriangle)},
           {"personality", U8(v.personality)},
           {"heart", U8(v.heart)},
           {"changes", v.changes},
           {"weight", v.weight},
           {"rules", rules}};
    if (!v.twins.empty()) {
        Json twins = Json::array();
        // Twins are written by the same function, so each twin has the same fields as the variant
        // it belongs to.
        for (const TNamensvariante &twin : v.twins)
            twins.push_back(VariantJson(twin));
        o["twins"] = twins;
    }
    return o;
}

int OptionNumber(const std::string &text, const char *option) {
    try {
        size_t used = 0;
        // stoi throws when there are no digits or the value exceeds int, and both cases land on
        // the usage error below. A trailing rest such as "12x", where used is 2 of 3, is refused
        // the same way.
        const int n = std::stoi(text, &used);
        if (used == text.size())
            return n;
    } catch (const std::exception &) {
    }
    throw UsageError{std::string(option) + " erwartet eine Zahl: " + text};
}

// The request of varianten from its options, checked; the names go to names.
TVariantRequest ParseVariantenArgs(const Args &args, Args &names) {
    TVariantRequest request;
    // Pointers to members let one lookup switch on any of the three flags.
    const std::map<std::string, bool TVariantRequest::*> flags = {
        {"--herz-bleibt", &TVariantRequest::keepHeart},
        {"--persoenlichkeit-bleibt", &TVariantRequest::keepPersonality},
        {"--zwillinge", &TVariantRequest::groupTwins}};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option at the end without a value fails the hasValue test and falls through to the
        // refusal below as incomplete.
        if (a == "--ziel" && hasValue)
            request.target = OptionNumber(args[++i], "--ziel");
        else if (a == "--dreieck" && hasValue)
            request.triangle = Cp1252::FromUtf8(args[++i]);
        else if (a == "--max" && hasValue)
            request.maxResults = static_cast<size_t>(std::max(0, OptionNumber(args[++i], "--max")));
        else if (const auto flag = flags.find(a); flag != flags.end())
            request.*(flag->second) = true;
        else if (a.starts_with("--"))
            throw UsageError{"Unbekannte oder unvollständige Option für varianten: " + a};
        else
            names.push_back(a);
    }
    // Checked after all options, so the last --ziel counts; without one in range the command is
    // refused.
    if (request.target < 1 || request.target > 9)
        throw UsageError{"varianten erwartet --ziel mit einer Zahl von 1 bis 9."};
    // All variants of a number of changes are sorted before the best are kept: more than a
    // thousand would hold hundreds of thousands of long texts.
    if (request.maxResults > static_cast<size_t>(kMaxVariantResults))
        throw BoundError{"--max erlaubt höchstens " + Thousands(kMaxVariantResults) + " Schreibweisen."};
    // A triangle that no text has is refused with its reason, not searched in vain.
    if (const std::string refusal = TriangleRefusal(request.triangle.View());
        !request.triangle.IsEmpty() && !refusal.empty())
        throw UsageError{"--dreieck: " + refusal};
    return request;
}

int CmdVarianten(const Args &args) {
    Args names;
    TVariantRequest request = ParseVariantenArgs(args, names);
    // The built-in first names are set once for all names of the run.
    request.firstNames = FactoryFirstNames();
    ForEachText(names, [&](const std::string &input) {
        // The same request is reused; only the name changes for each input.
        request.name = Cp1252::FromUtf8(input);
        if (request.name.Length() > kMaxVariantName)
            throw BoundError{"Der Name ist zu lang für die Suche nach Schreibweisen: höchstens " +
                             Thousands(kMaxVariantName) + " Zeichen, dieser hat " + Thousands(request.name.Length()) +
                             "."};
        Json variants = Json::array();
        // SpellingVariants reports through this counter how many changes it searched.
        int searched = 0;
        for (const TNamensvariante &v : SpellingVariants(request, &searched))
            variants.push_back(VariantJson(v));
        Print(Json{{"text", input}, {"changesSearched", searched}, {"variants", variants}});
    });
    return 0;
}

// The wish of termine; each part is checked as it is read.
TTerminWunsch TerminWish(const std::string &option, const std::string &value, TTerminWunsch wish) {
    if (option == "--ziel") {
        // A single digit from 1 to 9; "10" or "0" is refused.
        if (value.size() != 1 || value[0] < '1' || value[0] > '9')
            throw UsageError{"--ziel erwartet eine Zahl von 1 bis 9: " + value};
        wish.target = value[0] - '0';
    } else if (option == "--dreieck") {
        if (const std::string why = Terminsuche::TriangleRefusal(value); !why.empty())
            throw UsageError{why};
        wish.triangle = value;
    } else {
        // Each --wochentage starts from no day, so a later one replaces an earlier one.
        wish.weekdays = 0;
        // Pieces run from comma to comma, the last one up to the end: "Mo,Di" gives "Mo", then
        // "Di", and stops with at past the end. An empty piece, as after a trailing comma, is
        // looked up like any other.
        for (size_t at = 0; at <= value.size();) {
            const size_t end = std::min(value.find(',', at), value.size());
            const int day = Datum::WeekdayOf(value.substr(at, end - at));
            if (day < 0)
                throw UsageError{"--wochentage erwartet Wochentage wie Mo,Di,Mi,Do,Fr,Sa,So: " + value};
            // Each weekday sets its own bit, shifted by the number WeekdayOf returns.
            wish.weekdays = static_cast<uint8_t>(wish.weekdays | (1u << day));
            at = end + 1;
        }
    }
    return wish;
}

TDatum TerminDate(const std::string &option, const std::string &value) {
    TDatum date;
    // Parse decides which dates exist; the message states the accepted years.
    if (!Datum::Parse(value, date))
        throw UsageError{option + " erwartet ein Datum TT.MM.JJJJ, das es gibt (Jahre 0001 bis 9999): " + value};
    return date;
}

// Streamed: without a wish a range of 1,000 years lists 365,243 days.
void PrintDates(const std::vector<TTermin> &dates) {
    std::cout << "{\"dates\":[";
    bool first = true;
    for (const TTermin &t : dates) {
        // Only the surrounding array is written by hand; each element is an object dumped on its
        // own.
        std::cout << (first ? "" : ",")
                  << Json{{"date", Datum::Format(t.date)},
                          {"weekday", Datum::WeekdayName(t.weekday)},
                          {"chain", t.numbers.Chain()},
                          {"goldenTriangle", t.numbers.GoldenTriangle()}}
                         .dump();
        first = false;
    }
    std::cout << "]}\n";
}

int CmdTermine(const Args &args) {
    std::optional<TDatum> from, to;
    TTerminWunsch wish;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Every option needs a value, and only these five names are known.
        if (i + 1 >= args.size() ||
            !(a == "--von" || a == "--bis" || a == "--ziel" || a == "--dreieck" || a == "--wochentage"))
            throw UsageError{"Unbekannte oder unvollständige Option für termine: " + a};
        const std::string &value = args[++i];
        if (a == "--von")
            from = TerminDate(a, value);
        else if (a == "--bis")
            to = TerminDate(a, value);
        else
            wish = TerminWish(a, value, wish);
    }
    // Both ends are required; RangeRefusal then judges the pair.
    if (!from || !to)
        throw UsageError{"termine erwartet --von und --bis."};
    if (const std::string why = Terminsuche::RangeRefusal(*from, *to); !why.empty())
        throw UsageError{why};
    // Search returns the full vector; only the printing is streamed.
    PrintDates(Terminsuche::Search(*from, *to, wish));
    return 0;
}

int CmdArchiv(const Args &args) {
    // Exactly one argument, and it may not be an option.
    if (args.size() != 1 || args[0].starts_with("--"))
        throw UsageError{"archiv erwartet genau eine Datei."};
    // The same check as the restore: only the three store files, each complete and each
    // loading as sound, and at least one of them.
    const TCompress::TArchive archive = DataFolder::ReadBackup(args[0]);
    if (!archive.Ok()) {
        // The archive's own error text goes out with the message, and the exit code is 1.
        std::cerr << "kalvora-rechner: Die Sicherung " << args[0] << " ist nicht in Ordnung: " << archive.error << "\n";
        return 1;
    }
    Json entries = Json::array();
    for (const TCompress::TEntry &e : archive.entries)
        entries.push_back(Json{{"name", e.name}, {"size", e.size}, {"packedSize", e.packedSize}});
    Print(Json{{"entries", entries}});
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // C++ streams are decoupled from C stdio for speed.
    std::ios::sync_with_stdio(false);
    const Args all(argv + 1, argv + argc);
    // No arguments prints the usage to standard error and exits with 2, like a usage error.
    if (all.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    if (all[0] == "--help" || all[0] == "-h" || all[0] == "hilfe") {
        std::cout << kUsage;
        return 0;
    }
    // Command names map to their handlers; each handler returns the exit code.
    const std::map<std::string, std::function<int(const Args &)>> commands = {
        {"text", CmdText},
        {"pyramide", CmdPyramide},
        {"sternzeichen", CmdSternzeichen},
        {"woerter", CmdWoerter},
        {"numeroskop", CmdNumeroskop},
        {"numeroskope", CmdNumeroskope},
        {"archiv", CmdArchiv},
        {"importwoerter", CmdImportwoerter},
        {"rechenweg", CmdRechenweg},
        {"varianten", CmdVarianten},
        {"termine", CmdTermine},
        {"importnumeroskope", CmdImportnumeroskope},
    };
    const auto command = commands.find(all[0]);
    try {
        // An unknown command is thrown inside the try, so its message gets the usage text and exit
        // code 2.
        if (command == commands.end())
            throw UsageError{"Unbekannter Befehl: " + all[0]};
        const Args rest(all.begin() + 1, all.end());
        // --help anywhere after the command prints the usage and runs nothing, even where it would
        // otherwise be refused as an unknown option.
        for (const std::string &a : rest)
            if (a == "--help") {
                std::cout << kUsage;
                return 0;
            }
        return command->second(rest);
    } catch (const UsageError &e) {
        std::cerr << "kalvora-rechner: " << e.message << "\n\n" << kUsage;
        return 2;
    } catch (const BoundError &e) {
        // Flushed so the output of earlier texts appears before the message.
        std::cout.flush();
        std::cerr << "kalvora-rechner: " << e.message << "\n";
        return 1;
    } catch (const std::bad_alloc &) {
        // The last line: whatever the bounds let through, an exhausted memory is said, not an abort.
        std::cout.flush();
        // Exits with 1, like a bound error.
        std::cerr << "kalvora-rechner: Der Arbeitsspeicher reicht für diese Eingabe nicht aus.\n";
        return 1;
    }
}
