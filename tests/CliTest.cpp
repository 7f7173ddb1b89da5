/*
 * Runs the command-line calculator named by RECHNER as a child process through the shell, and
 * checks its exit codes, the JSON lines it prints on standard output and the German messages it
 * writes to standard error. Every run goes through RunCommand. RunRechner drops standard error and
 * feeds standard input; RunBounded adds an address-space limit and keeps only standard error;
 * Lines turns the output into one parsed JSON value per line. Input files are written by the tests
 * themselves, under names that carry the process id or inside the RechnerBounds fixture's folder,
 * so that concurrent test runs never share them. The byte layouts built here (little-endian
 * counts, NUL-ended texts, zlib-packed archive entries) are the ones the calculator is expected to
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// What one child run left behind: everything read from its pipe, and its exit code.
struct Result {
    std::string out;
    int status = 0;
};

// Runs a shell command and returns what it printed and its exit code.
Result RunCommand(const std::string &command) {
    Result r;
    // The "r" mode connects the pipe to the child's standard output only. Whatever a command
    // should show of its standard error has to be redirected into standard output inside the
    // command string itself.
    FILE *pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Reads until end of file, so the whole output is collected no matter how many 4096-byte
    // chunks it takes.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // A child that was killed by a signal, rather than exiting, gets -1. That value matches none
    // of the expected codes 0, 1 or 2, so a crash never passes as a refusal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Result RunRechner(const std::string &arguments, const std::string &input = {}) {
    // Standard error is discarded here, which leaves only the JSON lines on standard output for
    // Lines to parse.
    std::string command = std::string(RECHNER) + " " + arguments + " 2>/dev/null";
    if (!input.empty())
        command = "printf '" + input + "' | " + command;
    else
        command += " </dev/null";
    return RunCommand(command);
}

// Splits the output at each '\n' and parses every line as JSON. Text after the last newline is
// never parsed, so a line counts only once the calculator has ended it.
std::vector<nlohmann::json> Lines(const std::string &out) {
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    // start moves one past each newline, so each search for the next '\n' begins after the line
    // just taken.
    for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
        lines.push_back(nlohmann::json::parse(out.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST(Rechner, TextPrintsTheEngineFiguresInOrder) {
    // Two texts as arguments produce two output lines, one per text, in argument order.
    const Result r = RunRechner("text 'Jürgen' 'Max Mustermann'");
    ASSERT_EQ(r.status, 0);
    // The first line is compared as raw text rather than as parsed JSON. This pins the key order
    // and the escaping, not just the values.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              R"({"text":"Jürgen","key":"JUERGEN","digits":"1652355","chain":"27 / 9",)"
              R"("chainPlain":"279","goldenTriangle":"437","triangle":"4 / 3 / 7",)"
              R"("initials":"J","consonantNumber":"11 / 2","vowelNumber":"16 / 7",)"
              R"("initialsNumber":"1 / 1"})");
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["consonantNumber"], "36 / 9");
    EXPECT_EQ(lines[1]["initials"], "MM");
}

TEST(Rechner, PyramideOfADate) {
    const Result r = RunRechner("pyramide --datum 29.02.1960");
    ASSERT_EQ(r.status, 0);
    // at(0) throws if no line came out, so missing output fails the test instead of reading out of
    // range.
    const auto o = Lines(r.out).at(0);
    EXPECT_EQ(o["sourceText"], "29 02 1960");
    EXPECT_EQ(o["isDate"], true);
    // The three rows shrink by one digit each, from "227" down to the single digit "4".
    EXPECT_EQ(o["rows"], nlohmann::json::array({"227", "49", "4"}));
    EXPECT_EQ(o["quersumme"], "29 / 11 / 2");
    EXPECT_EQ(o["goldenTriangle"], "494");
    EXPECT_EQ(o["triangles"], nlohmann::json::parse(R"([["224",1],["279",1],["494",1]])"));
}

TEST(Rechner, ReadsOneTextPerLineWithoutArguments) {
    // The second line ends in "\r\n". The expected sourceText "ANNA" shows that the carriage
    // return is stripped and the text is upper-cased.
    const Result r = RunRechner("pyramide", "Jürgen\\nAnna\\r\\n");
    ASSERT_EQ(r.status, 0);
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["triangles"][0], nlohmann::json::parse(R"(["933",2])"));
    EXPECT_EQ(lines[1]["sourceText"], "ANNA");
    // With --zeit, the line read from standard input is taken as a time of day.
    EXPECT_EQ(Lines(RunRechner("pyramide --zeit", "23:50\\n").out).at(0)["goldenTriangle"], "551");
}

TEST(Rechner, Sternzeichen) {
    // Three dates give three lines. The impossible 31.04 gets a line with an empty name rather
    // than being dropped, so the line count still matches the argument count.
    const auto lines = Lines(RunRechner("sternzeichen 23.07 31.04 21.12.1970").out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "Löwe");
    EXPECT_EQ(lines[1]["name"], "");
    EXPECT_EQ(lines[2]["name"], "Schütze");
    EXPECT_EQ(lines[2]["date"], "21.12.1970");
}

TEST(Rechner, BadArgumentsExitWithTwo) {
    // Each of these is expected to exit with 2: no arguments, an unknown command, two conflicting
    // options, an unknown option, and a month given as a word.
    for (const char *args : {"", "rechnen x", "pyramide --datum --zeit 1", "text --foo", "sternzeichen Mai"})
        EXPECT_EQ(RunRechner(args).status, 2) << args;
    const Result help = RunRechner("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Aufruf: kalvora-rechner"), std::string::npos);
    // The options listed with the commands, the closing sentences after them.
    const size_t helpLine = help.out.find("  --help "), closing = help.out.find("Ohne TEXT");
    ASSERT_NE(helpLine, std::string::npos);
    EXPECT_LT(helpLine, closing);
}

TEST(Rechner, WoerterFromTheFactoryOrAFile) {
    // Three numbers give three lines. The first two must list the same non-empty words and the
    // third must list none.
    const auto factory = Lines(RunRechner("woerter 472 47 101").out);
    ASSERT_EQ(factory.size(), 3u);
    EXPECT_FALSE(factory[0]["words"].empty());
    EXPECT_EQ(factory[0]["words"], factory[1]["words"]);
    EXPECT_TRUE(factory[2]["words"].empty());

    // The process id in the name keeps parallel test processes from writing the same file.
    const std::string path = testing::TempDir() + "kalvora-cli-wb-" + std::to_string(getpid()) + ".KVWB";
    FILE *f = fopen(path.c_str(), "wb");
    // There are 81 '#' separators in all. "MAEUSE=Mäuse;" comes after the 10th and
    // "HAUS=Haus;WIEN=Wien;" after the 33rd. The expected result is that 472 finds Haus and Wien
    // and 224 finds Mäuse. The umlaut is written as a single Latin-1 byte, and the calculator is
    // expected to print it as "Mäuse".
    const std::string bytes = std::string(10, '#') + "MAEUSE=M\xE4use;#" + std::string(22, '#') +
                              "HAUS=Haus;WIEN=Wien;#" + std::string(47, '#');
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    const auto own = Lines(RunRechner("woerter --datei " + path + " 472 224").out);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]["words"], nlohmann::json::parse(R"(["Haus","Wien"])"));
    EXPECT_EQ(own[1]["words"], nlohmann::json::parse(R"(["Mäuse"])"));
    std::remove(path.c_str());
    // A store file that doesn't exist exits with 1, while --datei without a path is a usage error
    // and exits with 2.
    EXPECT_EQ(RunRechner("woerter --datei /nicht/da 472").status, 1);
    EXPECT_EQ(RunRechner("woerter --datei").status, 2);
}

TEST(Rechner, WoerterReportsADamagedStoreAsNumeroskopeReportsADamagedChartFile) {
    // Same layout as above: 33 separators, the two words, then the 47 that complete the 81.
    const std::string sound = std::string(33, '#') + "HAUS=Haus;WIEN=Wien;#" + std::string(47, '#');
    const struct {
        const char *what;
        std::string bytes;
        std::string words472;
    } cases[] = {
        {"one # too many", "#" + sound, R"(["Haus","Wien"])"},
        {"cut in half", sound.substr(0, 44), R"(["Haus"])"},
        {"a word in the wrong section", "HAUS=Haus;" + std::string(33, '#') + "WIEN=Wien;#" + std::string(47, '#'),
         R"(["Haus","Wien"])"},
    };
    // The same path is rewritten by each case, so after the loop it still holds the last case, the
    // word in the wrong section.
    const std::string path = testing::TempDir() + "kalvora-cli-wb-damaged-" + std::to_string(getpid()) + ".KVWB";
    for (const auto &c : cases) {
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        const Result r = RunRechner("woerter --datei " + path + " 472");
        // Damage exits with 1. The following line expects the readable words to be printed all the
        // same.
        EXPECT_EQ(r.status, 1) << c.what;
        // What could be read is printed all the same.
        ASSERT_EQ(Lines(r.out).size(), 1u) << c.what;
        EXPECT_EQ(Lines(r.out)[0]["words"], nlohmann::json::parse(c.words472)) << c.what;
    }
    // Redirections apply left to right: 2>&1 sends standard error into the pipe, and only then is
    // standard output sent to /dev/null. The pipe therefore carries only the messages.
    const std::string message = std::string(RECHNER) + " woerter --datei " + path + " 472 2>&1 >/dev/null";
    FILE *pipe = popen(message.c_str(), "r");
    std::array<char, 4096> buffer{};
    // One read of at most 4096 bytes. The file still holds the wrong-section case, so both the
    // general damage message and the section message are expected in that text.
    const std::string said(buffer.data(), fread(buffer.data(), 1, buffer.size(), pipe));
    pclose(pipe);
    EXPECT_NE(said.find("ist beschädigt"), std::string::npos) << said;
    EXPECT_NE(said.find("im falschen Abschnitt"), std::string::npos) << said;
    std::remove(path.c_str());
}

TEST(Rechner, NumeroskopPrintsTheGridAsTheWindowShowsIt) {
    // The title is given as name, value and type separated by '='. Type 3 shows up as rowTypes[30]
    // == 3 in the printed grid.
    const Result r = RunRechner("numeroskop --vorname 'max' --nachname 'müller-mustermann' "
                                "--geburtsdatum 29.02.1960 --geburtszeit 23:50 --titel 'Zahl=12 345=3'");
    ASSERT_EQ(r.status, 0);
    const auto o = Lines(r.out).at(0);
    ASSERT_EQ(o["rows"].size(), 31u);
    EXPECT_EQ(o["rows"][0], nlohmann::json::parse(R"(["", " Daten", " Quersumme", " Goldenes Dreieck"])"));
    EXPECT_EQ(o["rows"][1][1], " Max");
    EXPECT_EQ(o["rows"][2][1], " Müllermustermann"); // the hyphen cannot be typed
    EXPECT_EQ(o["rows"][17][2], " 29 / 11 / 2");
    EXPECT_EQ(o["rows"][19][1], " Fische");
    // The title row shows its value with the space kept, and its sum "15 / 6" next to it.
    EXPECT_EQ(o["rows"][30], nlohmann::json::parse(R"([" Zahl", " 12 345", " 15 / 6", " 3 / 3 / 6"])"));
    EXPECT_EQ(o["rowTypes"][17], 1);
    EXPECT_EQ(o["rowTypes"][18], 2);
    EXPECT_EQ(o["rowTypes"][30], 3);
    // Each of these is expected to be refused with exit code 2: a one-digit month, "Los=7=9" as a
    // title, a name option without a value, and an unknown option.
    for (const char *bad : {"numeroskop --geburtsdatum 29.2.1960", "numeroskop --titel Los=7=9", "numeroskop --vorname",
                            "numeroskop --farbe rot"})
        EXPECT_EQ(RunRechner(bad).status, 2) << bad;
}

TEST(Rechner, NumeroskopeReadsAChartFileAndReportsDamage) {
    const std::string path = testing::TempDir() + "kalvora-cli-" + std::to_string(getpid()) + ".kvsk";
    // The chart file layout is a 4-byte little-endian chart count, then ten NUL-ended texts, then
    // a 4-byte title count and one "name=value=type" text per title, also NUL-ended. The tenth
    // text, written in Latin-1 as "K\xF6ln", is expected back as "wohnort": "Köln".
    std::string bytes = std::string("\x01\0\0\0", 4);
    for (const char *text : {"Max", "Mustermann", "", "", "", "29.02.1960", "23:50", "Hamburg", "", "K\xF6ln"})
        bytes += std::string(text) + '\0';
    bytes += std::string("\x01\0\0\0", 4) + "Hochzeit=12.06.1985=1" + '\0';
    const auto write = [&](const std::string &b) {
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    };
    write(bytes);
    Result r = RunRechner("numeroskope " + path);
    ASSERT_EQ(r.status, 0);
    auto o = Lines(r.out).at(0);
    EXPECT_EQ(o["vorname"], "Max");
    EXPECT_EQ(o["wohnort"], "Köln");
    EXPECT_EQ(o["titel"], nlohmann::json::parse(R"([{"name":"Hochzeit","value":"12.06.1985","type":1}])"));
    // The appended "Erika" has no NUL, so the second chart is cut off inside its first text.
    std::string damaged = bytes + "Erika"; // a second chart cut off in its first text
    // The count byte is raised to 2, so the file now promises one more chart than it fully holds.
    // The calculator must exit with 1 and still print the one complete chart.
    damaged[0] = '\x02';
    write(damaged);
    r = RunRechner("numeroskope " + path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.out).size(), 1u);
    std::remove(path.c_str());
    EXPECT_EQ(RunRechner("numeroskope /gibt/es/nicht.kvsk").status, 1);
}

// --csv and --json print what the export writes; importnumeroskope previews a file against
// the chart file and writes nothing.
TEST(Rechner, NumeroskopeExportsAndImportnumeroskopePreviewsWithoutWriting) {
    const std::string dir = testing::TempDir() + "kalvora-cli-transfer-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string &name, const std::string &b) {
        FILE *f = fopen((dir + name).c_str(), "wb");
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        return dir + name;
    };
    std::string bytes = std::string("\x01\0\0\0", 4);
    for (const char *text : {"Max", "Mustermann", "", "", "", "29.02.1960", "23:50", "Hamburg", "", "K\xF6ln"})
        bytes += std::string(text) + '\0';
    bytes += std::string("\x01\0\0\0", 4) + "Hochzeit=12.06.1985=1" + '\0';
    const std::string charts = write("Numeroskope.kvsk", bytes);

    const Result csv = RunRechner("numeroskope " + charts + " --csv");
    ASSERT_EQ(csv.status, 0);
    // The expected CSV begins with the UTF-8 byte order mark, separates with ';' and ends each
    // line in "\r\n". Title type 1 is written as "Datum" under "Typ 1", after the title's name and
    // before its value.
    EXPECT_EQ(csv.out, "\xEF\xBB\xBFVornamen;Nachname;Geburtsname;Rufname;Kosename;Geburtsdatum;Geburtszeit;"
                       "Geburtsort;Prägeort;Wohnort;Titel 1;Typ 1;Wert 1\r\n"
                       "Max;Mustermann;;;;29.02.1960;23:50;Hamburg;;Köln;Hochzeit;Datum;12.06.1985\r\n");
    const Result json = RunRechner("numeroskope " + charts + " --json");
    ASSERT_EQ(json.status, 0);
    const auto exported = nlohmann::json::parse(json.out)["numeroskope"].at(0);
    EXPECT_EQ(exported["wohnort"], "Köln");
    // The exported "ergebnis" must equal what numeroskop prints for the same fields given as
    // options, so export and single calculation can't drift apart.
    EXPECT_EQ(exported["ergebnis"], Lines(RunRechner("numeroskop --vorname Max --nachname Mustermann --geburtsdatum "
                                                     "29.02.1960 --geburtszeit 23:50 --geburtsort Hamburg --wohnort "
                                                     "Köln --titel Hochzeit=12.06.1985=1")
                                              .out)
                                        .at(0));
    // --csv and --json together are a usage error.
    EXPECT_EQ(RunRechner("numeroskope " + charts + " --csv --json").status, 2);

    const std::string list = write("liste.csv", "Vornamen;Nachname;Geburtsdatum;Geburtsort;Wohnort;Kunde\n"
                                                "Max;Mustermann;29.02.1960;Hamburg;K\xC3\xB6ln;1\n"
                                                "Eva;;01.01.1970;Bonn;Bonn;2\n"
                                                "Eva;Berg;01.01.1970;Bonn;Bonn;3\n");
    const Result preview = RunRechner("importnumeroskope " + list + " --datei " + charts);
    ASSERT_EQ(preview.status, 0);
    EXPECT_EQ(Lines(preview.out).at(0),
              nlohmann::json::parse(R"({"charts":[{"name":"Max Mustermann","birthDate":"29.02.1960",)"
                                    R"("action":"ersetzt gespeichertes"},{"name":"Eva Berg","birthDate":"01.01.1970",)"
                                    R"("action":"neu"}],"errors":[{"line":3,"reason":"Der Nachname fehlt."}],)"
                                    R"("ignoredColumns":["Kunde"]})"));
    // Without --datei the same list's first chart is expected to be reported as new.
    EXPECT_EQ(Lines(RunRechner("importnumeroskope " + list).out).at(0)["charts"][0]["action"], "neu");
    // The calculator's own export comes back as it is stored.
    const std::string exportedCsv = write("export.csv", csv.out);
    // Re-importing the calculator's own CSV export is expected to match the stored chart exactly.
    EXPECT_EQ(
        Lines(RunRechner("importnumeroskope " + exportedCsv + " --datei " + charts).out).at(0)["charts"][0]["action"],
        "gleich wie gespeichert");
    FILE *f = fopen(charts.c_str(), "rb");
    // One byte more than the original size is requested. A file that grew would therefore read
    // back longer and fail the comparison, proving the preview wrote nothing.
    std::string after(bytes.size() + 1, '\0');
    after.resize(fread(after.data(), 1, after.size(), f));
    fclose(f);
    EXPECT_EQ(after, bytes);
    EXPECT_EQ(RunRechner("importnumeroskope " + dir + "fehlt.csv").status, 1);
    EXPECT_EQ(RunRechner("importnumeroskope " + list + " --datei " + dir + "fehlt.kvsk").status, 1);
    EXPECT_EQ(RunRechner("importnumeroskope").status, 2);
    std::filesystem::remove_all(dir);
}

TEST(Rechner, RechenwegAgreesWithText) {
    // UTF-8 texts, including one with a space, compared field by field between rechenweg and text.
    for (const char *text : {"J\xC3\xBCrgen", "Max Mustermann", "heile deinen K\xC3\xB6rper"}) {
        const auto path = Lines(RunRechner(std::string("rechenweg '") + text + "'").out).at(0);
        const auto figures = Lines(RunRechner(std::string("text '") + text + "'").out).at(0);
        EXPECT_EQ(path["chain"], figures["chain"]) << text;
        EXPECT_EQ(path["goldenTriangle"], figures["goldenTriangle"]) << text;
    }
    const auto figures = Lines(RunRechner("text 'Max Mustermann'").out).at(0);
    // Each part option of rechenweg must give as its chain the matching figure from text.
    for (const auto &[option, field] :
         {std::pair{"--konsonanten", "consonantNumber"}, std::pair{"--vokale", "vowelNumber"},
          std::pair{"--initialen", "initialsNumber"}}) {
        const auto part = Lines(RunRechner(std::string("rechenweg 'Max Mustermann' ") + option).out).at(0);
        EXPECT_EQ(part["chain"], figures[field]) << option;
    }
    // A date combined with a letter-part option is a usage error.
    EXPECT_EQ(RunRechner("rechenweg --datum --vokale 29.02.1960").status, 2);
    const auto date = Lines(RunRechner("rechenweg --datum 29.02.1960").out).at(0);
    EXPECT_EQ(date["chain"], "29 / 11 / 2");
    EXPECT_EQ(date["rows"], nlohmann::json::parse(R"(["227","49","4"])"));
}

// The rows from the birth date: the chain of each equals the Quersumme cell numeroskop prints
// for its row, trimmed; the sign names its days.
TEST(Rechner, RechenwegOfTheRowsFromTheBirthDate) {
    const auto grid =
        Lines(RunRechner("numeroskop --vorname Max --nachname Muster --geburtsdatum 05.11.1999").out).at(0);
    // Grid cells start with a space, for example " 29 / 11 / 2", so leading spaces are cut before
    // comparing with a rechenweg chain.
    const auto cell = [&](int row) {
        std::string text = grid["rows"][static_cast<size_t>(row)][2].get<std::string>();
        text.erase(0, text.find_first_not_of(' '));
        return text;
    };
    // Each option is paired with the grid row whose Quersumme cell it must reproduce.
    for (const auto &[option, row] : {std::pair{"--schicksal", 21}, std::pair{"--tag", 22}, std::pair{"--monat", 23},
                                      std::pair{"--jahr", 24}, std::pair{"--sternzeichen", 19}}) {
        const auto result = RunRechner(std::string("rechenweg 05.11.1999 ") + option);
        ASSERT_EQ(result.status, 0) << option;
        const auto path = Lines(result.out).at(0);
        EXPECT_EQ(path["chain"], cell(row)) << option;
    }
    const auto day = Lines(RunRechner("rechenweg 05.11.1999 --jahr").out).at(0);
    // Worked example: 1+9+9+9 = 28, 2+8 = 10, 1+0 = 1. The year therefore reduces as "1999 / 28 /
    // 10 / 1", with steps 28, 10, 1.
    EXPECT_EQ(day["groups"], nlohmann::json::parse(R"([{"digits":"1999","reduced":"1999 / 28 / 10 / 1"}])"));
    EXPECT_EQ(day["steps"], nlohmann::json::parse("[28, 10, 1]"));
    const auto sign = Lines(RunRechner("rechenweg 05.11.1999 --sternzeichen").out).at(0);
    EXPECT_EQ(sign["sign"], "Skorpion");
    EXPECT_EQ(sign["range"], "24.10. bis 22.11.");
    // What it writes to standard error, its output dropped.
    const auto incomplete = RunCommand(std::string(RECHNER) + " rechenweg 05.11. --tag 2>&1 >/dev/null </dev/null");
    EXPECT_EQ(incomplete.status, 2);
    EXPECT_NE(incomplete.out.find("vollständigen Geburtsdatum"), std::string::npos) << incomplete.out;
    // A date part option together with a letter-part option is refused.
    EXPECT_EQ(RunRechner("rechenweg 05.11.1999 --tag --vokale").status, 2);
}

TEST(Rechner, VariantenReachTheWishBestFirst) {
    const auto result = RunRechner("varianten 'Max Mustermann' --ziel 7 --max 12");
    ASSERT_EQ(result.status, 0);
    const auto out = Lines(result.out).at(0);
    EXPECT_EQ(out["text"], "Max Mustermann");
    // --max 12 is expected to give exactly twelve variants for this name.
    ASSERT_EQ(out["variants"].size(), 12u);
    int last = 0;
    for (const auto &v : out["variants"]) {
        // Each variant's text is run through text again, so every figure the variant reports is
        // checked against the calculator's own calculation.
        const auto figures = Lines(RunRechner("text '" + v["text"].get<std::string>() + "'").out).at(0);
        EXPECT_EQ(v["chain"], figures["chain"]);
        EXPECT_EQ(v["goldenTriangle"], figures["goldenTriangle"]);
        EXPECT_EQ(v["personality"], figures["consonantNumber"]);
        EXPECT_EQ(v["heart"], figures["vowelNumber"]);
        EXPECT_GT(v["weight"].get<int>(), 0);
        EXPECT_EQ(v["chain"].get<std::string>().back(), '7');
        // last starts at 0 and only grows. Variants must come in non-decreasing number of changes,
        // with one rule listed per change.
        EXPECT_GE(v["changes"].get<int>(), last);
        EXPECT_EQ(v["rules"].size(), v["changes"].get<size_t>());
        last = v["changes"].get<int>();
    }
    const auto triangle = Lines(RunRechner("varianten 'Max Mustermann' --ziel 7 --dreieck 854").out).at(0);
    ASSERT_FALSE(triangle["variants"].empty());
    for (const auto &v : triangle["variants"])
        EXPECT_EQ(v["goldenTriangle"], "854");
    EXPECT_EQ(RunRechner("varianten Max").status, 2);
    EXPECT_EQ(RunRechner("varianten Max --ziel zehn").status, 2);
    // A triangle of two digits is a usage error, like a target that is not a number.
    EXPECT_EQ(RunRechner("varianten Max --ziel 3 --dreieck 12").status, 2);
    // A triangle that no name has is refused with its reason, not searched.
    const auto impossible =
        RunCommand(std::string(RECHNER) + " varianten Max --ziel 3 --dreieck 124 2>&1 >/dev/null </dev/null");
    EXPECT_EQ(impossible.status, 2);
    EXPECT_NE(impossible.out.find("Kein Name hat dieses goldene Dreieck"), std::string::npos) << impossible.out;
    // The heart number kept: every spelling has the name's own.
    const auto kept = Lines(RunRechner("varianten 'Max Mustermann' --ziel 7 --herz-bleibt").out).at(0);
    ASSERT_FALSE(kept["variants"].empty());
    for (const auto &v : kept["variants"])
        EXPECT_EQ(v["heart"].get<std::string>().back(), '4') << v["text"];
}

// The days of a range with their numbers, as "text" and "pyramide --datum" give them one by one.
TEST(Rechner, TermineListsTheDaysThatMeetTheWish) {
    // From 27.02.1960 to 02.03.1960 inclusive. 1960 is a leap year, so this is 27, 28, 29 February
    // and 1, 2 March: five days.
    const auto every = RunRechner("termine --von 27.02.1960 --bis 02.03.1960");
    ASSERT_EQ(every.status, 0);
    // The first day is compared as raw text up to its closing "},", which pins its key order.
    EXPECT_EQ(every.out.substr(0, every.out.find("},")),
              R"({"dates":[{"date":"27.02.1960","weekday":"Sa","chain":"27 / 9","goldenTriangle":"292")");
    const auto days = Lines(every.out).at(0)["dates"];
    ASSERT_EQ(days.size(), 5u);
    EXPECT_EQ(days[2], nlohmann::json::parse(
                           R"({"date":"29.02.1960","weekday":"Mo","chain":"29 / 11 / 2","goldenTriangle":"494"})"));
    for (const auto &day : days) {
        // Every day is checked against pyramide --datum for the same date.
        const auto pyramid = Lines(RunRechner("pyramide --datum " + day["date"].get<std::string>()).out).at(0);
        EXPECT_EQ(day["chain"], pyramid["quersumme"]);
        EXPECT_EQ(day["goldenTriangle"], pyramid["goldenTriangle"]);
    }
    const auto wished =
        Lines(RunRechner("termine --von 01.01.2027 --bis 31.12.2027 --ziel 6 --dreieck 494 --wochentage Mo,Sa").out)
            .at(0)["dates"];
    ASSERT_FALSE(wished.empty());
    std::string last;
    for (const auto &day : wished) {
        EXPECT_EQ(day["chain"].get<std::string>().back(), '6');
        EXPECT_EQ(day["goldenTriangle"], "494");
        EXPECT_TRUE(day["weekday"] == "Mo" || day["weekday"] == "Sa");
        const std::string date = day["date"];
        // "DD.MM.YYYY" is rearranged to "YYYYMMDD" so string order equals date order. last starts
        // empty, which sorts before any date, and the strict less-than forbids repeated days.
        const std::string sortable = date.substr(6) + date.substr(3, 2) + date.substr(0, 2);
        EXPECT_LT(last, sortable);
        last = sortable;
    }
}

TEST(Rechner, TermineRefusesBadDatesAndRangesWithAGermanReason) {
    const struct {
        const char *arguments, *message;
    } rows[] = {
        {"--von 30.02.2020 --bis 01.03.2020", "--von erwartet ein Datum TT.MM.JJJJ"},
        {"--von 01.01.2020 --bis 1.1.2021", "--bis erwartet ein Datum TT.MM.JJJJ"},
        {"--von 02.01.2020 --bis 01.01.2020", "Der Zeitraum endet vor seinem Anfang."},
        {"--von 01.01.2000 --bis 02.01.3000", "Der Zeitraum ist länger als 1.000 Jahre."},
        {"--von 01.01.2020 --bis 01.01.2021 --ziel 0", "--ziel erwartet eine Zahl von 1 bis 9"},
        {"--von 01.01.2020 --bis 01.01.2021 --dreieck 495", "Kein Datum hat das Goldene Dreieck 4 / 9 / 5"},
        {"--von 01.01.2020 --bis 01.01.2021 --wochentage Mo,Mon", "--wochentage erwartet Wochentage"},
        {"--von 01.01.2020", "termine erwartet --von und --bis."},
        {"--von 01.01.2020 --bis 01.01.2021 --jahr", "Unbekannte oder unvollständige Option für termine"},
    };
    for (const auto &row : rows) {
        // Only standard error reaches the pipe. Each message must carry the "kalvora-rechner: "
        // prefix and the exit code must be 2.
        const Result r = RunCommand(std::string(RECHNER) + " termine " + row.arguments + " 2>&1 >/dev/null");
        EXPECT_EQ(r.status, 2) << row.arguments;
        EXPECT_NE(r.out.find(std::string("kalvora-rechner: ") + row.message), std::string::npos) << r.out;
    }
    // A thousand years to the day is the bound, and is listed.
    const auto bound = RunRechner("termine --von 01.01.2000 --bis 01.01.3000 --ziel 9 --dreieck 999");
    EXPECT_EQ(bound.status, 0);
    EXPECT_FALSE(Lines(bound.out).at(0)["dates"].empty());
}

namespace {

// Runs the calculator with at most 2 GB of address space, its standard input from a file, and
// returns its exit code and what it wrote to standard error (its output is dropped).
// The sanitizers reserve terabytes of address space at start, which no such limit allows: there
// the bounds are checked without it.
#ifdef KALVORA_SANITIZED
constexpr bool kAddressLimits = false;
#else
// Decides whether RunBounded wraps the child in ulimit -v and whether the tests that need memory
// to run out are run at all.
constexpr bool kAddressLimits = true;
#endif

// limitKb is in kilobytes, as ulimit -v takes it. The default of 2000000 is the 2 GB named above.
Result RunBounded(const std::string &arguments, const std::string &input = "/dev/null", long limitKb = 2000000) {
    const std::string limit = kAddressLimits ? "ulimit -v " + std::to_string(limitKb) + "; " : std::string();
    // exec replaces the shell with the calculator, so the limit set in that shell applies to the
    // calculator itself. The input redirection sits outside the quoted sh -c, so the outer shell
    // opens the file.
    const std::string command = "sh -c '" + limit + "exec " + RECHNER + " " + arguments + " 2>&1 >/dev/null' <" + input;
    return RunCommand(command);
}

// An archive of the three store files, each 256 MB of NUL bytes; the zlib stream is made
// piece by piece and used three times.
std::string ThreeStoresOfNulBytes() {
    z_stream stream{};
    deflateInit(&stream, 9);
    // One MiB of zeros, fed 256 times, makes 256 MiB of input for each store.
    const std::string zeros(1 << 20, '\0');
    std::string packed;
    std::array<char, 1 << 16> buffer{};
    for (int piece = 0; piece < 256; ++piece) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // Only the last piece is finished with Z_FINISH, so the 256 pieces form one continuous
        // stream.
        const int flush = piece == 255 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = buffer.size();
            result = deflate(&stream, flush);
            packed.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    std::string out;
    const auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Archive layout: entry count, then per entry the name length, the name, the unpacked size,
    // the packed size and the packed bytes, all little-endian. Three entries claiming 256 MiB each
    // add up to 768 MiB.
    put(3);
    for (const std::string name : {"WB.KVWB", "Numeroskope.kvsk", "MFP.KVMFP"}) {
        put(static_cast<uint32_t>(name.size()));
        out += name;
        put(256u << 20);
        put(static_cast<uint32_t>(packed.size()));
        out += packed;
    }
    return out;
}

class RechnerBounds : public testing::Test {
protected:
    // Each test gets its own folder named by process id, and TearDown removes it again.
    void SetUp() override {
        m_dir = testing::TempDir() + "kalvora-cli-bounds-" + std::to_string(getpid()) + "/";
        ASSERT_EQ(system(("mkdir -p " + m_dir).c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf " + m_dir).c_str()), 0); }

    std::string File(const std::string &name, const std::string &bytes) {
        const std::string path = m_dir + name;
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return path;
    }
    // A file of the size given that takes no room on the disk.
    std::string Sparse(const std::string &name, long long size) {
        const std::string path = File(name, "");
        // Growing an empty file with truncate gives the wanted size without writing data. A
        // failure is only an EXPECT, so the command still runs.
        EXPECT_EQ(truncate(path.c_str(), size), 0);
        return path;
    }
    // Letter i is 'A' + (7i + i/26) mod 26. For i = 0..4 this gives A, H, O, V, C (28 mod 26 = 2).
    // The i/26 term shifts each block of 26 by one, so the text never repeats with period 26.
    static std::string Letters(size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += static_cast<char>('A' + (i * 7 + i / 26) % 26);
        return text;
    }

    std::string m_dir;
};

} // namespace

// Every command refuses an input beyond its bound with a German message and exit code 1, in
// bounded memory, instead of exhausting the machine or aborting.
TEST_F(RechnerBounds, EveryCommandAnswersBeyondItsBound) {
    // 1,001,001 five-letter words, one over the limit of 1,000,000.
    std::string manyWords;
    // A few of them are in the factory dictionary and are not new.
    for (int i = 0; i <= 1001000; ++i) {
        std::string word;
        // The word holds i's base-26 digits, lowest first, padded with 'a' once n reaches 0. For
        // example, i = 27 gives "bbaaa".
        for (int n = i; word.size() < 5; n /= 26)
            word += static_cast<char>('a' + n % 26);
        manyWords += word + '\n';
    }
    std::string groups;
    // 20,001 groups of "12", one past the 20,000 the message names.
    for (int i = 0; i <= 20000; ++i)
        groups += "12 ";
    // One line of 1,000,001 characters, used for the three commands that read one text per line.
    const std::string longLine = File("zeile.txt", std::string(1000001, 'a') + '\n');
    const std::string letters100k = File("buchstaben.txt", Letters(100000) + '\n');
    const std::string wordFile = File("woerter.txt", manyWords);
    const struct {
        std::string arguments, input, says;
        // Kept per case so that the cases that must run out of memory can ask for a lower limit
        // than the default.
        long limitKb = 2000000;
    } cases[] = {
        {"text", longLine, "zu lang"},
        {"sternzeichen", longLine, "zu lang"},
        {"woerter", longLine, "zu lang"},
        {"pyramide", letters100k, "zu lang für eine Mischfeld-Pyramide"},
        {"pyramide " + Letters(20001), "/dev/null", "höchstens 20.000 Stellen"},
        {"pyramide --zahlen", File("gruppen.txt", groups + '\n'), "20.000 Zahlengruppen"},
        {"rechenweg", File("100001.txt", Letters(100001) + '\n'), "zu lang für einen Rechenweg"},
        {"varianten --ziel 5", letters100k, "Name ist zu lang"},
        {"varianten Max --ziel 5 --max 1001", "/dev/null", "höchstens 1.000"},
        {"numeroskop --nachname Muster --vorname " + Letters(65536), "/dev/null", "zu lang"},
        {"numeroskope " + Sparse("gross.kvsk", 300LL << 20), "/dev/null", "zu groß"},
        {"woerter 472 --datei " + Sparse("gross.KVWB", 300LL << 20), "/dev/null", "zu groß"},
        {"importwoerter " + Sparse("gross.txt", (100LL << 20) + 1), "/dev/null", "zu groß für den Import"},
        {"importwoerter " + wordFile, "/dev/null", "höchstens 1.000.000"},
        {"importwoerter " + File("w.txt", "Haus\n") + " --datei " + Sparse("g.KVWB", 300LL << 20), "/dev/null",
         "zu groß"},
        {"archiv " + Sparse("gross.kvbk", 4LL << 30), "/dev/null", "kalvora-rechner: "},
        // 783 KB that would inflate to 768 MB: refused at the sum of the entries' sizes.
        {"archiv " + File("nul.kvbk", ThreeStoresOfNulBytes()), "/dev/null", "zusammen größer als 256 MB", 700000},
        // Memory that runs out within the bounds ends at the last line: said, never an abort.
        {"importwoerter " + wordFile, "/dev/null", "Der Arbeitsspeicher reicht für diese Eingabe nicht aus.", 100000},
    };
    for (const auto &c : cases) {
        if (!kAddressLimits && c.limitKb != 2000000)
            continue; // only the address limit makes memory run out here
        // Each case runs with its own input and limit. The message is looked for only in standard
        // error.
        const Result r = RunBounded(c.arguments, c.input, c.limitKb);
        const std::string shown = c.arguments.substr(0, 60);
        EXPECT_EQ(r.status, 1) << shown << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << shown << "\n" << r.out;
        // The text "terminate" would come from an uncaught exception ending the process through
        // std::terminate, which the expected German message and exit code 1 rule out.
        EXPECT_EQ(r.out.find("terminate"), std::string::npos) << shown;
    }
}

// The pyramid at its bound is written row by row: 200 MB of digits in little memory, the same
// figures as a short pyramid gives.
TEST_F(RechnerBounds, PyramidAtTheBoundInLittleMemory) {
    // The test relies on ulimit -v, which the sanitized build can't use.
    if (!kAddressLimits)
        GTEST_SKIP() << "the sanitizers' address space allows no address limit";
    const std::string input = File("grenze.txt", Letters(20000) + '\n');
    // The pyramid is computed twice under a limit of about 150 MB: once for the first 60 bytes and
    // once for the last 3000. echo puts a newline between the two parts.
    const std::string command = "sh -c 'ulimit -v 150000; exec " + std::string(RECHNER) + " pyramide' <" + input +
                                " | head -c 60; echo; sh -c 'ulimit -v 150000; exec " + RECHNER + " pyramide' <" +
                                input + " | tail -c 3000";
    const Result r = RunCommand(command);
    // 15 bytes of {"sourceText":" and then the first 13 letters that Letters produces.
    EXPECT_EQ(r.out.substr(0, 28), R"({"sourceText":"AHOVCJQXELSZG)") << r.out;
    // The end of the object: the foot of the rows, then the figures, as one line.
    EXPECT_NE(r.out.find(R"("],"quersumme":")"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"(,"triangles":[[")"), std::string::npos) << r.out;
    // The last byte comes from the tail of the second run, so the object must end with a newline
    // even at this size.
    EXPECT_EQ(r.out.back(), '\n');
}

namespace {

// Writes v as four bytes, lowest first, as every count and size in these files is stored.
void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// compressBound gives a buffer that is always large enough. compress2 at level 9 then sets size to
// the packed length, which the resize keeps.
std::string ArchiveEntry(const std::string &name, const std::string &content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(content.data()),
              static_cast<uLong>(content.size()), 9);
    packed.resize(size);
    std::string out;
    PutInt(out, static_cast<uint32_t>(name.size()));
    out += name;
    PutInt(out, static_cast<uint32_t>(content.size()));
    // The unpacked size comes before the packed size, in the same order as ThreeStoresOfNulBytes
    // writes them.
    PutInt(out, static_cast<uint32_t>(packed.size()));
    return out + packed;
}

// With no entries this is only the four-byte count 0, the case expected to say "enthält keine
// Daten".
std::string ArchiveOf(const std::vector<std::string> &entries) {
    std::string out;
    PutInt(out, static_cast<uint32_t>(entries.size()));
    for (const std::string &e : entries)
        out += e;
    return out;
}

// A chart file of one chart: count, ten texts, no titles.
std::string OneChart(uint32_t count) {
    std::string out;
    PutInt(out, count);
    for (const char *text : {"Max", "Muster", "", "", "", "29.02.1960", "", "Hamburg", "", "Bonn"})
        out += std::string(text) + '\0';
    PutInt(out, 0);
    return out;
}

} // namespace

// The calculator checks a backup as the restore does: a damaged store or no data is said,
// with exit code 1.
TEST_F(RechnerBounds, ArchivListsASoundBackupAndRefusesADamagedOne) {
    // 81 '#' is a pyramid file the check accepts, while a single "#" is expected to be reported as
    // damaged.
    const std::string pyramids(81, '#');
    const std::string sound = File("ok.kvbk", ArchiveOf({ArchiveEntry("MFP.KVMFP", pyramids)}));
    Result r = RunRechner("archiv " + sound);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.out).at(0)["entries"][0]["name"], "MFP.KVMFP");
    EXPECT_EQ(Lines(r.out).at(0)["entries"][0]["size"], 81);

    const struct {
        const char *what;
        std::string bytes, says;
    } cases[] = {
        {"trailing bytes", ArchiveOf({ArchiveEntry("MFP.KVMFP", pyramids)}) + "x", "weitere Daten"},
        {"a damaged chart file", ArchiveOf({ArchiveEntry("Numeroskope.kvsk", OneChart(5))}),
         "beschädigt:\n'Numeroskope.kvsk' (Numeroskope)"},
        {"a damaged pyramid file", ArchiveOf({ArchiveEntry("MFP.KVMFP", "#")}),
         "beschädigt:\n'MFP.KVMFP' (Mischfeld-Pyramiden)"},
        {"no entry", ArchiveOf({}), "enthält keine Daten"},
    };
    for (const auto &c : cases) {
        // RunBounded keeps only standard error, where the reasons are written.
        r = RunBounded("archiv " + File("h.kvbk", c.bytes));
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
    }
    // The sound chart file is passed.
    EXPECT_EQ(RunRechner("archiv " + File("c.kvbk", ArchiveOf({ArchiveEntry("Numeroskope.kvsk", OneChart(1))}))).status,
              0);
    EXPECT_EQ(RunRechner("archiv /gibt/es/nicht.kvbk").status, 1);
}

// A restore killed after its journal was written is finished before the calculator reads the
// folder: the chart file then is the restored one.
TEST_F(RechnerBounds, AStoreFileIsReadOnlyAfterAnInterruptedRestoreIsFinished) {
    // The target holds only the count 0, so any chart the calculator prints can come only from the
    // restored temporary file.
    const std::string charts = File("Numeroskope.kvsk", OneChart(0).substr(0, 4));
    const std::string restored = File("Numeroskope.kvsk.kvtmp-abcdefghij", OneChart(1));
    // The journal lists "vorwaerts", then the target, then the temporary file, then an empty line
    // and "ENDE". The calculator is expected to finish the restore and then remove the journal.
    File("Zurueckspielen.kvjournal", "KVJOURNAL 1\nvorwaerts\n" + charts + "\n" + restored + "\n\nENDE\n");
    const Result r = RunRechner("numeroskope " + charts);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(Lines(r.out).at(0)["vorname"], "Max");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(charts).parent_path() / "Zurueckspielen.kvjournal"));
}

// While the program runs on the folder its restore is its own: the calculator leaves the
// journal and the files alone.
TEST_F(RechnerBounds, ARestoreOfARunningProgramIsLeftToIt) {
    const std::string charts = File("Numeroskope.kvsk", OneChart(1));
    // The temporary file holds the count 0 with no chart. Had the calculator finished this
    // restore, it would print no line and the size check below would fail.
    const std::string restored = File("Numeroskope.kvsk.kvtmp-abcdefghij", std::string(4, '\0')); // no chart
    const std::string journal =
        File("Zurueckspielen.kvjournal", "KVJOURNAL 1\nvorwaerts\n" + charts + "\n" + restored + "\n\nENDE\n");
    // Holding an exclusive lock on .kalvora.lock stands for the running program. The lock is taken
    // on a read-only descriptor, which flock allows.
    const int lock = open(File(".kalvora.lock", "1\nkalvora\n").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const Result r = RunRechner("numeroskope " + charts);
    // The lock is held until the calculator has finished, so it sees it the whole time.
    close(lock);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(Lines(r.out).size(), 1u) << r.out;
    EXPECT_EQ(Lines(r.out).at(0)["vorname"], "Max") << r.out;
    EXPECT_TRUE(std::filesystem::exists(journal));
    EXPECT_TRUE(std::filesystem::exists(restored));
}
