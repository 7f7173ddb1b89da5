/*
 * Exercises the chart model, its file-backed list and the numerology grid. TNumeroskop holds a
 * person's texts plus an ordered list of named, typed titles. TNumeroskopList stores charts by
 * key, sorts them for display, and reads and writes one binary file; the layout, damage handling
 * and memory use of that file are pinned here. TNumeroskopRechnung::Of turns one chart into a grid
 * of rows and columns, and its Compute methods refill single row groups from raw inputs. The
 * ChartFileTest fixture gives each test its own temporary folder and file, removed afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

#include "charts/NumeroskopList.h"
#include "charts/NumeroskopRechnung.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"

// Grid rows and columns by name.
using enum TNumeroskopRechnung::Row;
using enum TNumeroskopRechnung::Column;

namespace {

std::string S(const FString &f) {
    return std::string(f.View());
}

// Builds a title in name, value, type order.
TNumeroskop::TPT Title(const char *name, const char *value, TTitleType type) {
    return {FString(name), FString(value), type};
}

// GetTitle returns false past the last index, which ends the loop.
std::vector<std::string> TitleNames(const TNumeroskop &chart) {
    std::vector<std::string> names;
    TNumeroskop::TPT t;
    for (int i = 0; chart.GetTitle(i, t); ++i)
        names.push_back(S(t.Name));
    return names;
}

// Shared sample chart; its key joins first name, surname and birth date, as the equality test
// shows.
TNumeroskop Mustermann() {
    TNumeroskop chart;
    chart.Vorname = FString("Max");
    chart.Nachname = FString("Mustermann");
    chart.Geburtsdatum = FString("29.02.1960");
    chart.Geburtszeit = FString("23:50");
    chart.Geburtsort = FString("Hamburg");
    chart.Wohnort = L1252("München");
    return chart;
}

class ChartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the current test keeps tests apart, and removing it first clears
        // anything left by an aborted earlier run.
        dir = std::filesystem::temp_directory_path() /
              ("kalvora-charts-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        list.FileName = dir / "Numeroskope.kvsk";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Reads the whole file as raw bytes for comparison with expected layouts.
    std::string Bytes() {
        std::string b;
        FileIO::ReadAll(list.FileName, b);
        return b;
    }
    // Puts hand-made bytes in place to emulate damaged or older files.
    void Write(const std::string &bytes) { FileIO::WriteAtomically(list.FileName, bytes); }

    std::filesystem::path dir;
    TNumeroskopList list;
};

} // namespace

TEST(TNumeroskop, TitlesKeepTheirOrderAndNames) {
    TNumeroskop chart;
    chart.AddOrUpdateTitle(Title("Beruf", "Lehrer", TTitleType::Text));
    chart.AddOrUpdateTitle(Title("Hochzeit", "12.06.1985", TTitleType::Date));
    chart.AddOrUpdateTitle(Title("Los", "7", TTitleType::Number));
    // An existing name keeps its position and its type; only the value is replaced, so the Time
    // type passed here is dropped.
    chart.AddOrUpdateTitle({FString("Beruf"), L1252("Bäcker"), TTitleType::Time}); // only the value changes
    EXPECT_EQ(chart.TitleCount(), 3);
    TNumeroskop::TPT t;
    ASSERT_TRUE(chart.GetTitle(0, t));
    EXPECT_EQ(Cp1252::ToUtf8(t.Value), "Bäcker");
    EXPECT_EQ(t.Type, TTitleType::Text);
    EXPECT_FALSE(chart.GetTitle(-1, t));
    EXPECT_FALSE(chart.GetTitle(3, t));

    // Renaming fails when the new name belongs to another title, whatever the type, and when
    // neither name nor type changes.
    EXPECT_FALSE(chart.RenameTitle(FString("Beruf"), FString("Los"), TTitleType::Text));   // taken
    EXPECT_FALSE(chart.RenameTitle(FString("Beruf"), FString("Los"), TTitleType::Number)); // taken, whatever the type
    EXPECT_FALSE(chart.RenameTitle(FString("Beruf"), FString("Beruf"), TTitleType::Text)); // nothing to do
    // Keeping the name but changing the type succeeds and clears the value.
    EXPECT_TRUE(chart.RenameTitle(FString("Beruf"), FString("Beruf"), TTitleType::Date));  // type change empties
    chart.GetTitle(0, t);
    EXPECT_TRUE(t.Value.IsEmpty());
    EXPECT_EQ(t.Type, TTitleType::Date);
    // A renamed title stays at its index (2 here) with its value.
    EXPECT_TRUE(chart.RenameTitle(FString("Los"), FString("Glueck"), TTitleType::Number));
    EXPECT_TRUE(chart.HasTitle(FString("Glueck")));
    EXPECT_FALSE(chart.HasTitle(FString("Los")));
    chart.GetTitle(2, t);
    EXPECT_EQ(S(t.Value), "7");

    chart.DeleteTitle(1);
    EXPECT_EQ(TitleNames(chart), (std::vector<std::string>{"Beruf", "Glueck"}));
    // Out-of-range indexes are ignored.
    chart.DeleteTitle(5);
    chart.DeleteTitle(-1);
    EXPECT_EQ(chart.TitleCount(), 2);
}

// Past a handful of titles the chart finds them through a table: the same answers.
TEST(TNumeroskop, ManyTitlesAreFoundRenamedAndDeletedAsFew) {
    TNumeroskop chart;
    for (int i = 0; i < 40; ++i) {
        const std::string number = std::to_string(i);
        chart.AddOrUpdateTitle(Title(("T" + number).c_str(), number.c_str(), TTitleType::Text));
    }
    // Updating by name does not add a 41st title.
    chart.AddOrUpdateTitle(Title("T39", "neu", TTitleType::Text));
    EXPECT_EQ(chart.TitleCount(), 40);
    EXPECT_TRUE(chart.RenameTitle(FString("T5"), FString("Fuenf"), TTitleType::Text));
    EXPECT_FALSE(chart.RenameTitle(FString("T6"), FString("T7"), TTitleType::Text));
    EXPECT_TRUE(chart.HasTitle(FString("Fuenf")));
    EXPECT_FALSE(chart.HasTitle(FString("T5")));
    // Deleting index 0 moves every later title forward; lookups must follow, so the renamed
    // "Fuenf" is gone and T38 is still found.
    while (chart.TitleCount() > 3)
        chart.DeleteTitle(0);
    EXPECT_EQ(TitleNames(chart), (std::vector<std::string>{"T37", "T38", "T39"}));
    EXPECT_TRUE(chart.HasTitle(FString("T38")));
    EXPECT_FALSE(chart.HasTitle(FString("Fuenf")));
    EXPECT_EQ(S(chart.TitleAt(2).Value), "neu");
}

TEST(TNumeroskop, EqualityComparesTextsNamesAndValuesButNotTypes) {
    TNumeroskop a = Mustermann();
    a.AddOrUpdateTitle(Title("A", "1", TTitleType::Text));
    a.AddOrUpdateTitle(Title("B", "2", TTitleType::Text));
    TNumeroskop b = Mustermann();
    b.AddOrUpdateTitle(Title("B", "2", TTitleType::Text));
    b.AddOrUpdateTitle(Title("A", "1", TTitleType::Text));
    // The same titles in another order make charts unequal.
    EXPECT_FALSE(a.Equals(b)); // other order
    TNumeroskop c = Mustermann();
    c.AddOrUpdateTitle(Title("A", "1", TTitleType::Number));
    c.AddOrUpdateTitle(Title("B", "2", TTitleType::Date));
    EXPECT_TRUE(a.Equals(c));
    // The copy is independent: changing its title leaves a unchanged.
    TNumeroskop copy(a);
    copy.AddOrUpdateTitle(Title("A", "neu", TTitleType::Text));
    TNumeroskop::TPT t;
    a.GetTitle(0, t);
    EXPECT_EQ(S(t.Value), "1");
    EXPECT_TRUE(copy.Differs(a));
    copy.Rufname = FString("Maxi");
    a = copy;
    EXPECT_TRUE(a.Equals(copy));
    // The call name set on the copy does not enter the key.
    EXPECT_EQ(S(a.Key()), "MaxMustermann29.02.1960");
}

TEST_F(ChartFileTest, EmptyStoreAndTheRecordLayout) {
    list.Save();
    // An empty list saves as a 4-byte chart count of zero.
    EXPECT_EQ(Bytes(), std::string(4, '\0'));
    EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(list.Count(), 0);

    TNumeroskop chart = Mustermann();
    list.Store(chart);
    list.Save();
    // Layout: a 4-byte little-endian chart count, then for each chart ten zero-terminated texts
    // and a 4-byte title count (0 here). München is written with the single Windows-1252 byte
    // 0xFC.
    const std::string expected = std::string("\x01\0\0\0", 4) + "Max" + '\0' + "Mustermann" + '\0' + '\0' + '\0' +
                                 '\0' + "29.02.1960" + '\0' + "23:50" + '\0' + "Hamburg" + '\0' + '\0' + "M\xFCnchen" +
                                 '\0' + std::string(4, '\0');
    EXPECT_EQ(Bytes(), expected);

    chart.AddOrUpdateTitle(Title("Hochzeit", "12.06.1985", TTitleType::Date));
    chart.AddOrUpdateTitle(Title("Beruf", "", TTitleType::Text));
    list.Store(chart);
    // Store with the same key replaces the chart.
    EXPECT_EQ(list.Count(), 1); // same key: replaced
    list.Save();
    // Each title is stored as name=value=type with a type digit: Date is 1 and Text is 0. An empty
    // value still leaves both separators, as in "Beruf==0".
    EXPECT_NE(Bytes().find(std::string("\x02\0\0\0", 4) + "Hochzeit=12.06.1985=1" + '\0' + "Beruf==0" + '\0'),
              std::string::npos);
    TNumeroskopList again;
    again.FileName = list.FileName;
    ASSERT_EQ(again.Load(), TNumeroskopList::TLoadResult::Ok);
    ASSERT_EQ(again.Count(), 1);
    EXPECT_TRUE(again.Item(0).Equals(chart));
    TNumeroskop::TPT t;
    again.Item(0).GetTitle(1, t);
    EXPECT_EQ(S(t.Name), "Beruf");
    EXPECT_TRUE(t.Value.IsEmpty());
    EXPECT_EQ(t.Type, TTitleType::Text);
}

TEST_F(ChartFileTest, ChangingAKeyTextStoresASecondChartAndRemoveIgnoresStrangers) {
    TNumeroskop chart = Mustermann();
    list.Store(chart);
    // Changing the surname changes the key, so this Store adds a second chart.
    chart.Nachname = FString("Musterfrau");
    list.Store(chart);
    EXPECT_EQ(list.Count(), 2);
    TNumeroskop stranger = Mustermann();
    stranger.Vorname = FString("Erika");
    // Removing a chart whose key is not stored changes nothing.
    list.Remove(stranger);
    EXPECT_EQ(list.Count(), 2);
    list.Remove(chart);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(S(list.Item(0).Nachname), "Mustermann");
    EXPECT_TRUE(list.Find(Mustermann()).has_value());
}

// Thousands of charts with similar keys, half of them removed again: every chart is still
// found exactly when it is stored, and the file keeps them all.
TEST_F(ChartFileTest, ManyChartsStoreFindAndRemove) {
    // Distinct first names give 3000 keys that differ only in their numbers.
    const auto chart = [](int i) {
        TNumeroskop c = Mustermann();
        c.Vorname = FString(("Max" + std::to_string(i)).c_str());
        return c;
    };
    for (int i = 0; i < 3000; ++i)
        list.Store(chart(i));
    for (int i = 0; i < 3000; i += 2)
        list.Remove(chart(i));
    for (int i = 0; i < 3000; ++i)
        EXPECT_EQ(list.Find(chart(i)).has_value(), i % 2 == 1) << i;
    // After a save and reload only the 1500 odd-numbered charts remain.
    list.Save();
    list.Load();
    EXPECT_EQ(list.Count(), 1500);
    for (int i = 1; i < 3000; i += 2)
        ASSERT_TRUE(list.Find(chart(i)).has_value()) << i;
}

namespace {

// This process's resident memory ("VmRSS") or its peak ("VmHWM"), in bytes; -1 if unknown.
long Memory(const char *which) {
    // Lines read like "VmRSS:   1234 kB". atol skips the blanks and stops at " kB", so the value
    // is in kB and is multiplied by 1024.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(which))
            return std::atol(line.c_str() + std::strlen(which)) * 1024;
    return -1;
}

} // namespace

// The store keeps the file's bytes, not one object per chart (over five times the file): the
// peak of a load stays within three times the file.
TEST_F(ChartFileTest, ALoadTakesAtMostThreeTimesTheFileInMemory) {
    {
        // The writer lives in its own scope, so its memory is released before measuring.
        TNumeroskopList writer;
        writer.FileName = list.FileName;
        TNumeroskop chart = Mustermann();
        chart.AddOrUpdateTitle(Title("Beruf",
                                     "B\xE4"
                                     "cker",
                                     TTitleType::Text));
        for (int i = 0; i < 200000; ++i) {
            std::string name = "Max ";
            name += std::to_string(i);
            chart.Vorname = FString(name.c_str());
            writer.Store(chart);
        }
        writer.Save();
    }
    // Returns freed heap to the system so the baseline does not include the writer's memory.
    malloc_trim(0);
    // Writing 5 to clear_refs starts the peak afresh (Linux).
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = Memory("VmRSS:");
    // If the peak is still more than 1 MiB above the current size after the reset, the reset did
    // not work, so the test skips instead of measuring.
    if (before < 0 || Memory("VmHWM:") > before + (1 << 20))
        GTEST_SKIP() << "the peak memory of this process cannot be measured here";
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    ASSERT_EQ(list.Count(), 200000);
    const auto file = static_cast<long>(std::filesystem::file_size(list.FileName));
    // Only the growth of the peak during the load counts, compared against three times the file
    // size.
    EXPECT_LE(Memory("VmHWM:") - before, 3 * file) << "file " << file << " bytes";
}

TEST_F(ChartFileTest, SortByPlaceOfBirthBothWays) {
    // Each chart also gets its place as first name, because Store would replace charts with the
    // same key.
    for (const char *place : {"Köln", "Bonn", "aachen", "Zell"}) {
        TNumeroskop c = Mustermann();
        c.Geburtsort = L1252(place);
        c.Vorname = L1252(place); // distinct keys
        list.Store(c);
    }
    const auto places = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(Cp1252::ToUtf8(list.Item(i).Geburtsort));
        return out;
    };
    // As a German reader expects: case ignored.
    list.Sort(6, false);
    // Case is ignored, so "aachen" comes first, and Köln sorts after Bonn.
    EXPECT_EQ(places(), (std::vector<std::string>{"aachen", "Bonn", "Köln", "Zell"}));
    list.Sort(6, true);
    EXPECT_EQ(places(), (std::vector<std::string>{"Zell", "Köln", "Bonn", "aachen"}));
    // An unknown sort key leaves the previous order untouched.
    list.Sort(42, false); // unknown key: unchanged
    EXPECT_EQ(places(), (std::vector<std::string>{"Zell", "Köln", "Bonn", "aachen"}));
}

TEST_F(ChartFileTest, SortsNamesInGermanOrderAndDatesByTimeWithoutChangingTheFile) {
    const char *const rows[][2] = {
        {"Zimmermann", "01.01.1965"}, {"Ärmel", "02.02.2002"}, {"von Bergen", "03.10.1955"}, {"Çelik", "  .  .    "},
        {"Özlem", "15.06.1965"},      {"Anna", "31.12.1964"},  {"Otto", "01.01.2000"},
    };
    for (const auto &row : rows) {
        TNumeroskop c = Mustermann();
        c.Vorname = L1252(row[0]);
        c.Geburtsdatum = L1252(row[1]);
        list.Store(c);
    }
    list.Save();
    // File bytes are taken before any sorting.
    const std::string file = list.SaveToBytes();
    const auto column = [&](int text) {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(Cp1252::ToUtf8(list.Item(i).Text(text)));
        return out;
    };
    using V = std::vector<std::string>;
    list.Sort(0, false);
    // Letters with umlauts or accents sort with their base letter: Ärmel follows Anna and Özlem
    // follows Otto. "von Bergen" sorts under v, regardless of case.
    EXPECT_EQ(column(0), (V{"Anna", "Ärmel", "Çelik", "Otto", "Özlem", "von Bergen", "Zimmermann"}));
    list.Sort(5, false);
    // Dates compare by year, month and day rather than as text, and a blank date comes first.
    EXPECT_EQ(column(5),
              (V{"  .  .    ", "03.10.1955", "31.12.1964", "01.01.1965", "15.06.1965", "01.01.2000", "02.02.2002"}));
    // Descending order puts the latest date, 2002 (Ärmel), first.
    list.Sort(5, true);
    EXPECT_EQ(column(0).front(), "Ärmel");
    // Sorting changes only the display order; the saved bytes stay the same.
    EXPECT_EQ(list.SaveToBytes(), file);
}

TEST_F(ChartFileTest, TitleValuesWithEqualsSignsRoundTrip) {
    TNumeroskop chart = Mustermann();
    chart.AddOrUpdateTitle(Title("Formel", "a=b=c", TTitleType::Text));
    list.Store(chart);
    list.Save();
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    TNumeroskop::TPT t;
    list.Item(0).GetTitle(0, t);
    EXPECT_EQ(S(t.Name), "Formel");
    EXPECT_EQ(S(t.Value), "a=b=c");
    // Two parts only: value and type 0, as written by older files.
    Write(std::string("\x01\0\0\0", 4) + std::string(10, '\0') + std::string("\x01\0\0\0", 4) + "Name=Wert" + '\0');
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    list.Item(0).GetTitle(0, t);
    EXPECT_EQ(S(t.Value), "Wert");
    EXPECT_EQ(t.Type, TTitleType::Text);
}

// What the file could not read back as it is (an "=" in a title's name, a zero byte in any
// text) is refused by the store, and nothing of it reaches the file; an "=" in a value reads back.
TEST_F(ChartFileTest, ChartsTheFileCannotReadBackAreRefused) {
    const std::string zero(1, '\0');
    const struct {
        const char *what;
        std::function<void(TNumeroskop &)> spoil;
    } cases[] = {
        {"= in a title name", [](TNumeroskop &c) { c.AddOrUpdateTitle(Title("Be=ruf", "Lehrer", TTitleType::Text)); }},
        {"zero byte in a title name",
         [&](TNumeroskop &c) {
             // Passes the full length of 6 so the text reaches past its zero byte.
             c.AddOrUpdateTitle({FString(("Be" + zero + "ruf").data(), 6), FString("x"), TTitleType::Text});
         }},
        {"zero byte in a title value",
         [&](TNumeroskop &c) {
             c.AddOrUpdateTitle({FString("Beruf"), FString(("Leh" + zero + "rer").data(), 7), TTitleType::Text});
         }},
        {"zero byte in the call name", [&](TNumeroskop &c) { c.Rufname = FString(("Ma" + zero + "x").data(), 4); }},
    };
    for (const auto &test : cases) {
        TNumeroskop chart = Mustermann();
        test.spoil(chart);
        // Such a chart fails FileCanHold, Store returns false, and the list stays empty.
        EXPECT_FALSE(chart.FileCanHold()) << test.what;
        EXPECT_FALSE(list.Store(chart)) << test.what;
        EXPECT_EQ(list.Count(), 0) << test.what;
    }
    // An "=" inside a value is accepted and survives a save and reload.
    TNumeroskop sound = Mustermann();
    sound.AddOrUpdateTitle(Title("Formel", "a=b", TTitleType::Text));
    EXPECT_TRUE(list.Store(sound));
    list.Save();
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Item(0).Equals(sound));
}

TEST_F(ChartFileTest, ADamagedFileKeepsTheChartsBeforeTheDamageAndIsKeptBeforeTheNextSave) {
    TNumeroskop a = Mustermann();
    TNumeroskop b = Mustermann();
    b.Vorname = FString("Erika");
    list.Store(a);
    list.Store(b);
    list.Save();
    const std::string whole = Bytes();
    // Every cut inside the second record: the first chart survives, nothing is read past the end.
    const size_t firstEnd = whole.size() / 2 + 2;
    for (size_t cut : {whole.size() - 1, whole.size() - 3, firstEnd + 5}) {
        Write(whole.substr(0, cut));
        // The load reports Damaged but keeps the chart read before the damage.
        EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Damaged) << cut;
        EXPECT_EQ(list.Count(), 1) << cut;
    }
    // With 0 or 3 bytes not even the chart count is complete.
    for (size_t cut : {size_t(0), size_t(3)}) {
        Write(whole.substr(0, cut));
        EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Damaged);
        EXPECT_EQ(list.Count(), 0);
    }
    // A title without "=" is damage too.
    Write(std::string("\x01\0\0\0", 4) + std::string(10, '\0') + std::string("\x01\0\0\0", 4) + "Kaputt" + '\0');
    EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Damaged);
    EXPECT_EQ(list.Count(), 0);

    // A huge count does not make the reader wait or allocate.
    Write(std::string("\xFF\xFF\xFF\x7F", 4) + "x");
    EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Damaged);

    Write(whole.substr(0, whole.size() - 1));
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Damaged);
    EXPECT_TRUE(list.HoldsDamagedFile());
    // Saving after a damaged load first copies the damaged bytes to DamagedCopyPath, then writes
    // the list and clears the flag. The next load is Ok with the one surviving chart.
    list.Save();
    std::string kept;
    ASSERT_TRUE(FileIO::ReadAll(list.DamagedCopyPath(), kept));
    EXPECT_EQ(kept, whole.substr(0, whole.size() - 1));
    EXPECT_FALSE(list.HoldsDamagedFile());
    EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(ChartFileTest, MissingFileIsNoError) {
    // A missing file is reported as Missing, not as damage, and sets no damaged flag.
    EXPECT_EQ(list.Load(), TNumeroskopList::TLoadResult::Missing);
    EXPECT_FALSE(list.HoldsDamagedFile());
}

TEST(CapitalizeWords, EveryWordGetsACapital) {
    const std::pair<const char *, const char *> cases[] = {
        {"max peter", "Max Peter"},
        {"van der berg", "Van Der Berg"},
        {"müller", "Müller"},
        {" max", " max"},
        {"a  b", "a  B"},
        {"", ""},
        {"ärger über öl", "Ärger Über Öl"},
        {"x ", "X "},
    };
    for (const auto &[in, out] : cases) {
        FString expected = L1252(out);
        if (std::string(in) == "a  b")
            expected = FString("A  B");
        EXPECT_EQ(S(CapitalizeWords(L1252(in))), S(expected)) << in;
    }
}

TEST(TNumeroskopRechnung, NamesDatesAndTitles) {
    TNumeroskop chart = Mustermann();
    chart.AddOrUpdateTitle(Title("Zahl", "12 345", TTitleType::Number));
    chart.AddOrUpdateTitle(Title("Termin", "12.06.", TTitleType::Date)); // incomplete
    // Every cell text starts with a blank, and the birthplace cells with two. With two titles the
    // grid has 32 rows.
    const TNumeroskopRechnung g = TNumeroskopRechnung::Of(chart);
    ASSERT_EQ(g.RowCount(), 32);
    struct Expect {
        int row, column;
        const char *text;
    };
    // Worked values: Max gives digits 415, which sum to 10 and reduce to 1; its triangle is 4+1=5,
    // 1+5=6, then 11 to 2. The date groups 2, 2, 7 give 4 / 9 / 4, and all the date digits sum to
    // 29, then 11, then 2.
    const Expect cells[] = {
        {rowHeader, colDaten, " Daten"},
        {rowHeader, colDreieck, " Goldenes Dreieck"},
        {rowVornamen, colCaption, " Vornamen"},
        {rowVornamen, colDaten, " Max"},
        {rowVornamen, colQuersumme, " 10 / 1"},
        {rowVornamen, colDreieck, " 5 / 6 / 2"},
        {rowGesamtName, colDaten, " Max Mustermann"},
        {rowGesamtName, colQuersumme, " 49 / 13 / 4"},
        {rowGesamtName, colDreieck, " 1 / 1 / 2"},
        {rowPersoenlichkeitszahl, colQuersumme, " 36 / 9"},
        {rowHerzzahl, colQuersumme, " 13 / 4"},
        {rowMonogrammzahl, colDaten, " MM"},
        {rowMonogrammzahl, colQuersumme, " 8 / 8"},
        {rowMonogrammzahl, colDreieck, " 4 / 4 / 8"},
        {rowGeburtsname, colDaten, " "},
        {rowGeburtsname, colQuersumme, " "},
        {rowGeburtsname, colDreieck, " "},
        {rowGesamtGeburtsname, colDaten, " Max Mustermann"},
        {rowGeburtsdatum, colDaten, " 29.02.1960"},
        {rowGeburtsdatum, colQuersumme, " 29 / 11 / 2"},
        {rowGeburtsdatum, colDreieck, " 4 / 9 / 4"},
        {rowGeburtszeit, colQuersumme, " 10 / 1"},
        {rowGeburtszeit, colDreieck, " 5 / 5 / 1"},
        {rowSternzeichen, colDaten, " Fische"},
        {rowSchicksalszahl, colQuersumme, " 29 / 11 / 2"},
        {rowTag, colQuersumme, " 2"},
        {rowMonat, colQuersumme, " 2"},
        {rowJahr, colQuersumme, " 7"},
        {rowGeburtsort, colDaten, "  Hamburg"},
        {rowRufname, colDaten, ""},
        {rowFirstTitle, colCaption, " Zahl"},
        {rowFirstTitle, colQuersumme, " 15 / 6"},
        {rowFirstTitle, colDreieck, " 3 / 3 / 6"},
        {rowFirstTitle + 1, colCaption, " Termin"},
        {rowFirstTitle + 1, colDaten, " 12.06."},
        {rowFirstTitle + 1, colQuersumme, ""},
    };
    for (const auto &c : cells)
        EXPECT_EQ(S(g.Cell(c.row, c.column)), c.text) << c.row << "/" << c.column;
    EXPECT_EQ(Cp1252::ToUtf8(g.Cell(rowPersoenlichkeitszahlGeburtsname, colCaption)), " Persönlichkeitszahl");
    // Row types: 1 for date rows, 2 for time, 3 for a number title, and 0 for text. An incomplete
    // date title is still type 1 but has an empty Quersumme.
    EXPECT_EQ(g.RowType(rowGeburtsdatum), 1);
    EXPECT_EQ(g.RowType(rowGeburtszeit), 2);
    EXPECT_EQ(g.RowType(rowFirstTitle), 3);
    EXPECT_EQ(g.RowType(rowFirstTitle + 1), 1);
    EXPECT_EQ(g.RowType(rowVornamen), 0);
}

TEST(TNumeroskopRechnung, RowsFollowTheirInputs) {
    TNumeroskopRechnung g;
    // ComputeNames takes first name, surname and birth name. Without a surname GesamtName stays
    // empty, while GesamtGeburtsname still shows " Max ".
    g.ComputeNames(FString("Max"), FString(""), FString(""));
    EXPECT_EQ(S(g.Cell(rowGesamtName, colDaten)), "");
    EXPECT_EQ(S(g.Cell(rowPersoenlichkeitszahl, colQuersumme)), "");
    EXPECT_EQ(S(g.Cell(rowGesamtGeburtsname, colDaten)), " Max ");
    // A birth name of blanks counts as none; a one-letter surname has no Quersumme.
    g.ComputeNames(FString("Max"), FString("M"), FString("   "));
    EXPECT_EQ(S(g.Cell(rowGesamtGeburtsname, colDaten)), " Max M");
    EXPECT_EQ(S(g.Cell(rowNachname, colQuersumme)), " ");
    // The birth name is capitalized and takes the surname's place in GesamtGeburtsname.
    g.ComputeNames(FString("Max"), FString("Mustermann"), FString("schulz"));
    EXPECT_EQ(S(g.Cell(rowGeburtsname, colDaten)), " Schulz");
    EXPECT_EQ(S(g.Cell(rowGesamtGeburtsname, colDaten)), " Max Schulz");

    g.ComputeDate(FString("29.02.1960"));
    EXPECT_EQ(S(g.Cell(rowTag, colQuersumme)), " 2");
    // An incomplete year clears every date row, including the sign.
    g.ComputeDate(FString("29.02.196"));
    for (int row : {rowSchicksalszahl, rowTag, rowMonat, rowJahr})
        EXPECT_EQ(S(g.Cell(row, 2)), "") << row;
    EXPECT_EQ(S(g.Cell(rowGeburtsdatum, colDaten)), "");
    EXPECT_EQ(S(g.Cell(rowSternzeichen, colDaten)), "");
    g.ComputeDate(FString("29.02.1 60"));
    EXPECT_EQ(S(g.Cell(rowGeburtsdatum, colQuersumme)), " 20 / 2"); // the blank counts as no digit
    const std::pair<const char *, const char *> signs[] = {
        {"01.02.1980", " Wassermann"}, {"22.12.1980", " Steinbock"}, {"21.12.1980", " Schütze"}, {"31.02.1985", ""}};
    for (const auto &[date, sign] : signs) {
        g.ComputeDate(FString(date));
        EXPECT_EQ(Cp1252::ToUtf8(g.Cell(rowSternzeichen, colDaten)), sign) << date;
    }
    // An incomplete time clears the time row.
    g.ComputeTime(FString("23:5"));
    EXPECT_EQ(S(g.Cell(rowGeburtszeit, colDaten)), "");
    g.ComputeOwnRow(rowRufname, FString("Maxi"));
    EXPECT_EQ(S(g.Cell(rowRufname, colDaten)), "  Maxi");
}

TEST_F(ChartFileTest, AChartWithAHundredThousandTitlesLoadsWholeAndSavesBackTheSame) {
    TNumeroskop chart = Mustermann();
    for (int i = 0; i < 100000; ++i) {
        // Appended, not joined: GCC 12 warns falsely (-Wrestrict) on "T" + a temporary.
        std::string name = "T";
        name += std::to_string(i);
        chart.AddOrUpdateTitle(Title(name.c_str(), std::to_string(i).c_str(), TTitleType::Number));
    }
    ASSERT_TRUE(list.Store(chart));
    list.Save();
    const std::string saved = Bytes();
    ASSERT_EQ(list.Load(), TNumeroskopList::TLoadResult::Ok);
    ASSERT_EQ(list.Count(), 1);
    const TNumeroskop &loaded = list.Item(0);
    EXPECT_EQ(loaded.TitleCount(), 100000);
    EXPECT_TRUE(loaded.HasTitle(FString("T99999")));
    EXPECT_TRUE(loaded.Equals(chart));
    // After reloading, the saved bytes are identical to the first save.
    EXPECT_EQ(list.SaveToBytes(), saved);
}

TEST_F(ChartFileTest, TextsLongerThanAnInputFieldTakesAreRefusedWithAMessage) {
    TNumeroskop chart = Mustermann();
    // A text of exactly kMaxFieldLength is accepted, and one more character is refused. The
    // std::length_error message names the bound as "32767 Zeichen", and title values are held to
    // the same bound.
    chart.Wohnort = FString(std::string(TNumeroskopList::kMaxFieldLength, 'x').c_str());
    EXPECT_TRUE(list.Store(chart));
    chart.Wohnort += FString("x");
    try {
        list.Store(chart);
        ADD_FAILURE() << "a field beyond the bound was stored";
    } catch (const std::length_error &e) {
        EXPECT_NE(std::string(e.what()).find("32767 Zeichen"), std::string::npos) << e.what();
    }
    chart.Wohnort = FString("Bonn");
    chart.AddOrUpdateTitle(
        Title("Beruf", std::string(TNumeroskopList::kMaxFieldLength + 1, 'y').c_str(), TTitleType::Text));
    EXPECT_THROW(list.Store(chart), std::length_error);
}
