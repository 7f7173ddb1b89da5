// Hostile and damaged store files, and saves that must never cost the old file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "charts/NumeroskopList.h"
#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "util/FileIO.h"
#include "util/FileTransaction.h"

namespace fs = std::filesystem;

namespace {

// Appends v as four bytes, lowest byte first, the order in which the chart files built below load
// as sound.
void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One chart record: ten texts, then the titles.
std::string Record(const std::string &vorname, const std::string &nachname, const std::string &rufname = {},
                   const std::vector<std::string> &titles = {}) {
    // Texts are NUL-ended in a fixed order, with only the first names, surname, Rufname, a date
    // and two place names filled in. Record("Anna", "Alt") is 38 text bytes plus the 4-byte title
    // count, 42 bytes in all.
    std::string out;
    for (const std::string &text : {vorname, nachname, std::string(), rufname, std::string(), std::string("29.02.1960"),
                                    std::string(), std::string("Hamburg"), std::string(), std::string("Bonn")})
        out += text + '\0';
    // Each title is one NUL-ended text, which the tests write as name=value=type.
    PutInt(out, static_cast<uint32_t>(titles.size()));
    for (const std::string &t : titles)
        out += t + '\0';
    return out;
}

// A chart file is the record count followed directly by the records.
std::string ChartFile(const std::vector<std::string> &records) {
    std::string out;
    PutInt(out, static_cast<uint32_t>(records.size()));
    for (const std::string &r : records)
        out += r;
    return out;
}

class StoreSafetyTest : public ::testing::Test {
protected:
    // Each test gets its own folder named after the process id and the test, so parallel runs do
    // not share files; remove_all first clears anything an earlier run left behind.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kalvora-safety-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        charts.FileName = dir / "Numeroskope.kvsk";
    }
    // Faults, the failing rename and the folder's permissions are reset before removal, because a
    // test that fails midway could leave the folder read-only or a fault switched on for the next
    // test.
    void TearDown() override {
        FileIO::SetFaultForTesting(FileIO::TFault::None);
        TFileTransaction::FailRenameForTesting(0);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }

    static void Write(const fs::path &file, const std::string &bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Read(const fs::path &file) {
        std::string bytes;
        EXPECT_TRUE(FileIO::ReadAll(file, bytes)) << file;
        return bytes;
    }
    // Names of the temporaries a save leaves beside the store, recognised by .kvtmp- in the name;
    // the tests expect none after any save, failed or not.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".kvtmp-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path dir;
    TNumeroskopList charts;
};

TEST_F(StoreSafetyTest, HostileChartFilesAreDamageNeverAnException) {
    // 70000 characters are more than a key may hold, as the first two case names say.
    const std::string huge(70000, 'A');
    const struct {
        const char *what;
        std::string bytes;
        int kept;
    } cases[] = {
        {"name longer than a key", ChartFile({Record("Anna", "Alt"), Record(huge, "Berg")}), 1},
        {"title name longer than a key", ChartFile({Record("Anna", "Alt"), Record("Max", "B", "", {huge + "=x=0"})}),
         1},
        {"count far beyond the data",
         [] {
             std::string f = ChartFile({Record("Anna", "Alt")});
             // f[3] is the top byte of the little-endian chart count, so the count 1 becomes
             // 0x7F000001, far more records than follow.
             f[3] = 0x7F;
             return f;
         }(),
         1},
        {"negative title count",
         [] {
             std::string r = Record("Anna", "Alt");
             // The last four bytes of a record are its title count. All FF reads as -1 signed or
             // as the largest value unsigned, and the case expects no chart to survive it.
             r.replace(r.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
             return ChartFile({r});
         }(),
         0},
        {"cut inside a text", ChartFile({Record("Anna", "Alt"), Record("Max", "Berg")}).substr(0, 80), 1},
        {"three bytes", std::string("\x01\x00\x00", 3), 0},
    };
    for (const auto &c : cases) {
        Write(charts.FileName, c.bytes);
        // Every case loads as Damaged, keeps the given number of charts and marks the store as
        // holding a damaged file.
        EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged) << c.what;
        EXPECT_EQ(charts.Count(), c.kept) << c.what;
        EXPECT_TRUE(charts.HoldsDamagedFile()) << c.what;
    }

    // The damaged file is kept beside the new one at the next save.
    charts.Save();
    // After the loop the store holds the last case, so the copy kept beside the new file must
    // contain its three bytes.
    EXPECT_EQ(Read(charts.DamagedCopyPath()), cases[std::size(cases) - 1].bytes);

    // A folder where the file should be: damaged, and saving fails instead of losing it.
    fs::remove(charts.FileName);
    fs::create_directory(charts.FileName);
    EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged);
    // Save must throw and leave the folder standing at the file's path in place.
    EXPECT_THROW(charts.Save(), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(charts.FileName));
}

TEST_F(StoreSafetyTest, AChartKeyTwiceIsOneChartAndTheLaterWins) {
    const std::string twice =
        ChartFile({Record("Anna", "Alt", "Erste"), Record("Max", "Berg"), Record("Anna", "Alt", "Zweite")});
    Write(charts.FileName, twice);
    // Saving keeps one of the two: the file is damaged, and kept.
    EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged);
    // The two Anna Alt records count as one chart, and the later one, with Rufname Zweite, is the
    // one kept.
    ASSERT_EQ(charts.Count(), 2);
    EXPECT_EQ(std::string(charts.Item(0).Rufname.View()), "Zweite");
    charts.Save();
    EXPECT_EQ(Read(charts.DamagedCopyPath()), twice);
    // The save wrote the list with the duplicate gone, so the second load finds no damage.
    EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(charts.Count(), 2);

    TNumeroskop anna = charts.Item(0);
    // Removing the chart takes out the entry for its key, and after a save and reload the count
    // stays 1.
    charts.Remove(anna);
    EXPECT_EQ(charts.Count(), 1);
    EXPECT_FALSE(charts.Find(anna).has_value());
    charts.Save();
    charts.Load();
    EXPECT_EQ(charts.Count(), 1);
}

TEST_F(StoreSafetyTest, AChartTooLongToFileIsRefusedWithAMessage) {
    TNumeroskop chart;
    chart.Vorname = FString(std::string(70000, 'A').c_str());
    // Store throws length_error before adding anything, so neither Find nor Count sees the chart.
    EXPECT_THROW(charts.Store(chart), std::length_error);
    EXPECT_FALSE(charts.Find(chart).has_value());
    EXPECT_EQ(charts.Count(), 0);
}

TEST_F(StoreSafetyTest, DamagedWordStoreFilesKeepTheirSoundEntries) {
    // A fixed seed gives the same 4000 noise bytes on every run.
    std::mt19937 random(7);
    std::string noise(4000, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    // 81 '#' in all: 33 before the section that holds HAUS and WIEN, one closing it and 47 after;
    // the damaged cases are variations of this file.
    const std::string sound = std::string(33, '#') + "HAUS=Haus;WIEN=Wien;#" + std::string(47, '#');
    // "cut file" keeps the first 43 bytes, the 33 '#' and HAUS=Haus; only. The control character
    // costs only the WIEN entry. Bytes after the last '#' are damage although both words survive.
    const struct {
        const char *what;
        std::string bytes;
        std::vector<std::string> kept;
    } cases[] = {
        {"random bytes", noise, {}},
        {"cut file", sound.substr(0, 33 + 10), {"HAUS"}},
        {"control character", std::string(33, '#') + "HAUS=Haus;WI\x01EN=Wien;#" + std::string(47, '#'), {"HAUS"}},
        {"line break after the last #", sound + "\r\n", {"HAUS", "WIEN"}},
    };
    for (const auto &c : cases) {
        TWoerterbuch store(dir, FString("WB.KVWB"));
        Write(store.FilePath(), c.bytes);
        store.Load();
        EXPECT_TRUE(store.HoldsDamagedFile()) << c.what;
        std::vector<std::string> keys;
        for (const auto &[key, word] : store.Words())
            keys.emplace_back(key.View());
        EXPECT_EQ(keys, c.kept) << c.what;
        // What is saved holds only sound entries, and the damaged file is kept.
        store.Save();
        EXPECT_EQ(Read(store.DamagedCopyPath()), c.bytes) << c.what;
        const std::string saved = Read(store.FilePath());
        // Every saved file in these cases has exactly 81 '#', whatever the damaged file held.
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '#'), 81) << c.what;
        TWoerterbuch again(dir, FString("WB.KVWB"));
        again.Load();
        // Loading the saved file must be clean and hold exactly the words kept from the damaged
        // one.
        EXPECT_FALSE(again.HoldsDamagedFile()) << c.what;
        EXPECT_EQ(again.Count(), static_cast<int>(c.kept.size())) << c.what;
        // Removing the copy leaves the folder holding only the current case's files.
        fs::remove(store.DamagedCopyPath());
    }

    TWoerterbuch store(dir, FString("WB.KVWB"));
    Write(store.FilePath(), sound);
    store.Load();
    // The unchanged sound file is not damage.
    EXPECT_FALSE(store.HoldsDamagedFile());
    EXPECT_EQ(store.Count(), 2);
}

TEST_F(StoreSafetyTest, AddMendsASectionWithoutItsClosingSemicolonAndRefusesKeysStoredElsewhere) {
    TWoerterbuch store(dir, FString("WB.KVWB"));
    // Anna's golden triangle is in section 77, the 61st; Elena stands there without ";".
    const TFormatedText anna(FString("Anna"));
    // The section index follows from the triangle's first two digits, (7 - 1) * 9 + (7 - 1) = 60,
    // so the ELENA entry after 60 '#' stands in Anna's section.
    ASSERT_EQ(std::string(anna.GoldenTriangle().View()).substr(0, 2), "77");
    // 60 + 1 + 20 = 81 '#', so the section count is right and only the closing ';' is missing.
    Write(store.FilePath(), std::string(60, '#') + "ELENA=Elena#" + std::string(20, '#'));
    store.Load();
    ASSERT_FALSE(store.HoldsDamagedFile());
    ASSERT_TRUE(store.Add(FString("Anna")));
    // Add supplies the missing ';' after Elena before appending Anna.
    EXPECT_EQ(std::string(store.SectionText(FString("77")).View()), "ELENA=Elena;ANNA=Anna;");
    store.Save();

    TWoerterbuch again(dir, FString("WB.KVWB"));
    again.Load();
    EXPECT_EQ(std::string(again.Get(FString("Elena")).Text.View()), "Elena");
    EXPECT_EQ(std::string(again.Get(FString("Anna")).Text.View()), "Anna");
    EXPECT_TRUE(again.Remove(FString("Anna")));
    EXPECT_FALSE(again.Contains(FString("Anna")));

    // A key filed under the wrong section is damage; the word is kept, filed where it belongs.
    Write(store.FilePath(), "ANNA=Anna;" + std::string(81, '#'));
    TWoerterbuch wrong(dir, FString("WB.KVWB"));
    wrong.Load();
    EXPECT_TRUE(wrong.HoldsDamagedFile());
    ASSERT_TRUE(wrong.Contains(FString("Anna")));
    // Add refuses Anna because it is already present, and the moved entry now stands only in
    // section 77.
    EXPECT_FALSE(wrong.Add(FString("Anna")));
    EXPECT_EQ(std::string(wrong.SectionText(FString("11")).View()), "");
    EXPECT_EQ(std::string(wrong.SectionText(FString("77")).View()), "ANNA=Anna;");
}

TEST_F(StoreSafetyTest, SavesRespectLinksPermissionsAndReadOnlyFiles) {
    charts.Save();
    // The bytes of an empty list, used to see that the later save changed the real file.
    const std::string empty = Read(charts.FileName);

    // A symlink is written through to its real file.
    const fs::path real = dir / "real.kvsk";
    fs::rename(charts.FileName, real);
    // The link target is relative and resolves against the link's folder.
    fs::create_symlink("real.kvsk", charts.FileName);
    TNumeroskop chart;
    chart.Vorname = FString("Anna");
    charts.Store(chart);
    charts.Save();
    // The link itself survives the save, so the save wrote through it and did not replace it with
    // a plain file.
    EXPECT_TRUE(fs::is_symlink(charts.FileName));
    EXPECT_NE(Read(real), empty);

    // Permissions stay as the user set them.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    charts.Save();
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // A read-only file is not replaced, and the message names it.
    const std::string before = Read(real);
    // 0444: the owner may not write, so Save must throw with a message that gives the state and
    // names the real file.
    fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    charts.Store(TNumeroskop());
    try {
        charts.Save();
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("schreibgeschützt"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("real.kvsk"), std::string::npos) << e.what();
    }
    // The refused save leaves the content as it was and no temporary behind.
    EXPECT_EQ(Read(real), before);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(StoreSafetyTest, AFailedWriteLeavesTheOldFileByteForByte) {
    TNumeroskop chart;
    chart.Vorname = FString("Anna");
    charts.Store(chart);
    charts.Save();
    const std::string old = Read(charts.FileName);
    chart.Vorname = FString("Berta");
    // The stored chart now differs, so a successful save would change the file.
    charts.Store(chart);

    // A full disk: the write comes back short.
    FileIO::SetFaultForTesting(FileIO::TFault::ShortWrite);
    // The short write must throw before the old file is replaced.
    EXPECT_THROW(charts.Save(), std::runtime_error);
    FileIO::SetFaultForTesting(FileIO::TFault::None);
    EXPECT_EQ(Read(charts.FileName), old);

    // A read-only folder (root may write there anyway, so the refusal is also simulated).
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // An effective user id of 0 means root, whom the folder's permissions would not stop.
    if (::geteuid() == 0)
        FileIO::SetFaultForTesting(FileIO::TFault::CreateFails);
    try {
        charts.Save();
        ADD_FAILURE() << "saved into a read-only folder";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("Ordner nicht beschreibbar"), std::string::npos) << e.what();
    }
    FileIO::SetFaultForTesting(FileIO::TFault::None);
    fs::permissions(dir, fs::perms::owner_all);
    // Permissions are restored before reading, and the old content must still be intact.
    EXPECT_EQ(Read(charts.FileName), old);
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(StoreSafetyTest, APlantedTemporaryLinkIsNeverWrittenThrough) {
    const fs::path victim = dir / "victim";
    Write(victim, "unchanged");
    // Links under a .tmp name and under the .kvtmp- prefix point at a file outside the store;
    // twenty saves must never write into it.
    for (const char *planted : {"Numeroskope.kvsk.tmp", "Numeroskope.kvsk.kvtmp-"})
        fs::create_symlink(victim, dir / planted);
    TNumeroskop chart;
    chart.Vorname = FString("Anna");
    charts.Store(chart);
    for (int i = 0; i < 20; ++i)
        charts.Save();
    EXPECT_EQ(Read(victim), "unchanged");
    // Stale temporaries of a killed save go when the program starts.
    Write(dir / "Numeroskope.kvsk.kvtmp-abcdefghij", "half");
    // RemoveStaleTemporaries deletes the .kvtmp- file named after the store, and the file behind
    // the planted link stays intact.
    FileIO::RemoveStaleTemporaries(charts.FileName);
    EXPECT_FALSE(fs::exists(dir / "Numeroskope.kvsk.kvtmp-abcdefghij"));
    EXPECT_EQ(Read(victim), "unchanged");
}

// Several files are replaced as one: a file that cannot be replaced, wherever it is met,
// leaves every file as it was and nothing beside them.
TEST_F(StoreSafetyTest, ATransactionReplacesEveryFileOrNone) {
    const fs::path a = dir / "WB.KVWB", b = dir / "Numeroskope.kvsk", c = dir / "MFP.KVMFP";
    // reset gives the folder its permissions back and writes each of the three files afresh as
    // "alt " plus its name.
    const auto reset = [&] {
        fs::permissions(dir, fs::perms::owner_all);
        for (const fs::path &f : {a, b, c}) {
            fs::remove(f);
            Write(f, "alt " + f.filename().string());
        }
    };
    // Each case spoils one thing and gives a piece of the error text the commit must report.
    const struct {
        const char *what;
        std::function<void()> spoil;
        const char *said;
    } cases[] = {
        {"a read-only second file", [&] { fs::permissions(b, fs::perms::owner_read); }, "schreibgeschützt"},
        {"a read-only folder", [&] { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); },
         "Ordner nicht beschreibbar"},
        {"a folder in place of the third file",
         [&] {
             fs::remove(c);
             fs::create_directory(c);
         },
         "Ordner oder etwas anderes"},
        {"a link into a folder that does not exist",
         [&] {
             fs::remove(b);
             // b becomes a link whose target folder does not exist.
             fs::create_symlink(dir / "fehlt" / "x", b);
         },
         "Ordner der Datei fehlt"},
        {"the second rename fails", [] { TFileTransaction::FailRenameForTesting(2); }, "nicht ersetzt werden"},
        {"the third rename fails, the third file new",
         [&] {
             // With c removed, the third rename would create a new file rather than replace one;
             // it is made to fail all the same.
             fs::remove(c);
             TFileTransaction::FailRenameForTesting(3);
         },
         "nicht ersetzt werden"},
    };
    for (const auto &k : cases) {
        reset();
        k.spoil();
        // A snapshot of every folder entry with its content, or "-" for anything that is not a
        // regular file, sorted so that listing order does not matter.
        const auto before = [&] {
            std::vector<std::string> state;
            for (const auto &entry : fs::directory_iterator(dir))
                state.push_back(entry.path().filename().string() + ":" +
                                (fs::is_regular_file(entry.path()) ? Read(entry.path()) : std::string("-")));
            std::sort(state.begin(), state.end());
            return state;
        };
        const std::vector<std::string> old = before();
        TFileTransaction replace;
        for (const fs::path &f : {a, b, c})
            replace.Add(f, "neu " + f.filename().string());
        // The failed commit must report its error, replace nothing, and list all three paths as
        // kept in the order they were added.
        const TFileTransaction::TResult result = replace.Commit();
        // The rename fault is cleared at once so the later steps and cases run without it.
        TFileTransaction::FailRenameForTesting(0);
        EXPECT_NE(result.error.find(k.said), std::string::npos) << k.what << ": " << result.error;
        EXPECT_TRUE(result.replaced.empty()) << k.what;
        EXPECT_EQ(result.kept, (std::vector<fs::path>{a, b, c})) << k.what;
        // Permissions come back first so the snapshot can read the folder.
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(before(), old) << k.what;
    }

    // Sound: every file replaced, a link written through, nothing left beside.
    reset();
    // b becomes a link to echt, to show that a commit also writes through links.
    fs::rename(b, dir / "echt");
    fs::create_symlink("echt", b);
    TFileTransaction replace;
    for (const fs::path &f : {a, b, c})
        replace.Add(f, "neu");
    const TFileTransaction::TResult result = replace.Commit();
    // Ok means no error; all three paths are listed as replaced, b is still a link, and echt now
    // holds the new text.
    EXPECT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.replaced, (std::vector<fs::path>{a, b, c}));
    EXPECT_TRUE(fs::is_symlink(b));
    for (const fs::path &f : {a, b, c, dir / "echt"})
        EXPECT_EQ(Read(f), "neu") << f;
    EXPECT_TRUE(Leftovers().empty());
}

} // namespace

namespace {

// Every key of the charts, with its titles: what a save must keep.
std::multiset<std::string> Entries(const TNumeroskopList &list) {
    std::multiset<std::string> entries;
    // Each chart becomes one string of its kTextCount texts and its titles as name=value=type. The
    // multiset compares two lists without regard to order and keeps duplicates.
    for (int c = 0; c < list.Count(); ++c) {
        const TNumeroskop &chart = list.Item(c);
        std::string entry;
        for (int i = 0; i < TNumeroskop::kTextCount; ++i)
            entry += std::string(chart.Text(i).View()) + '|';
        for (int t = 0; t < chart.TitleCount(); ++t)
            entry += std::string(chart.TitleAt(t).Name.View()) + '=' + std::string(chart.TitleAt(t).Value.View()) +
                     '=' + std::to_string(static_cast<int>(chart.TitleAt(t).Type)) + '|';
        entries.insert(entry);
    }
    return entries;
}

// Overwrites the first four bytes, the chart count, and leaves the records as they were.
std::string WithCount(std::string file, uint32_t count) {
    std::string bytes;
    PutInt(bytes, count);
    return file.replace(0, 4, bytes);
}

} // namespace

TEST_F(StoreSafetyTest, ChartFilesThatASaveWouldShortenAreDamageAndEveryCompleteChartIsKept) {
    // Five charts, Carl with one title; the file built from them loads without damage.
    const std::vector<std::string> five = {Record("Anna", "Alt"), Record("Berta", "Berg"),
                                           Record("Carl", "Christ", "", {"Hochzeit=12.06.1985=1"}),
                                           Record("Dora", "Dorn"), Record("Emil", "Eck")};
    const std::string sound = ChartFile(five);
    // The two titles take 22 and 9 NUL-ended bytes, 31 in all, so the low byte of this record's
    // title count sits 35 bytes before its end.
    const std::string twoTitles = Record("Max", "Mann", "", {"Hochzeit=12.06.1985=1", "Beruf==0"});
    std::string titleCountLow = ChartFile({Record("Anna", "Alt"), twoTitles});
    titleCountLow[titleCountLow.size() - 35] = 1; // the title count of the last chart: 2 becomes 1
    ASSERT_EQ(titleCountLow.substr(titleCountLow.size() - 31, 8), "Hochzeit");
    std::string titleCountLowInside = ChartFile({twoTitles, Record("Anna", "Alt")});
    // The same change inside the first record: 4 bytes of file count plus the record, minus 35.
    titleCountLowInside[4 + twoTitles.size() - 35] = 1;
    // A wrong chart count, whether 0, 1 or 6, still keeps all five charts. A title count too low
    // keeps both charts when the leftover bytes end the file, but only one when a record follows.
    // A bad title type or a repeated title name costs the chart.
    const struct {
        const char *what;
        std::string bytes;
        int kept;
    } cases[] = {
        {"count 1 of five charts", WithCount(sound, 1), 5},
        {"count 0 of five charts", WithCount(sound, 0), 5},
        {"count too high", WithCount(sound, 6), 5},
        {"title count too low, last chart", titleCountLow, 2},
        {"title count too low, inner chart", titleCountLowInside, 1},
        {"one byte after the last chart", sound + '\0', 5},
        {"a record of zeros after the last chart", sound + std::string(14, '\0'), 5},
        {"a megabyte of zeros", std::string(1 << 20, '\0'), 0},
        {"a title type that is no type", ChartFile({Record("Anna", "Alt", "", {"Los=7=9"})}), 0},
        {"a title name twice", ChartFile({Record("Anna", "Alt", "", {"Los=7=3", "Los=8=3"})}), 0},
        {"a field of ten megabytes", ChartFile({Record("Anna", "Alt"), Record("Max", std::string(10 << 20, 'x'))}), 1},
    };
    for (const auto &c : cases) {
        Write(charts.FileName, c.bytes);
        // Every case is damage with a message and keeps the given number of charts.
        EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged) << c.what;
        EXPECT_EQ(charts.Count(), c.kept) << c.what;
        EXPECT_FALSE(charts.Damage().empty()) << c.what;
        // Whatever was read is saved; the damaged file is kept beside it.
        const auto read = Entries(charts);
        charts.Save();
        EXPECT_EQ(Read(charts.DamagedCopyPath()), c.bytes) << c.what;
        EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Ok) << c.what;
        EXPECT_EQ(Entries(charts), read) << c.what;
        fs::remove(charts.DamagedCopyPath());
    }

    // The sound file loads as sound and saves to the same entries.
    Write(charts.FileName, sound);
    ASSERT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Ok);
    EXPECT_EQ(charts.Count(), 5);
    EXPECT_TRUE(charts.Damage().empty());

    // More charts or titles than a file may hold: damage, said as such, before any is read.
    std::string manyTitles = Record("Anna", "Alt");
    manyTitles.replace(manyTitles.size() - 4, 4, std::string("\xC1\xC6\x2D\x00", 4)); // 3,000,001
    // A title count over the limit is refused from the count alone, and the message names the
    // limit.
    EXPECT_EQ(charts.LoadFromBytes(ChartFile({manyTitles})), TNumeroskopList::TLoadResult::Damaged);
    EXPECT_NE(charts.Damage().find("mehr als 3000000 Titel"), std::string::npos) << charts.Damage();
    std::string manyCharts;
    // The loop runs from 0 to kMaxCharts inclusive, writing kMaxCharts + 1 records with distinct
    // first names; the store keeps kMaxCharts of them.
    PutInt(manyCharts, TNumeroskopList::kMaxCharts + 1);
    for (int i = 0; i <= TNumeroskopList::kMaxCharts; ++i) {
        std::string name = "A"; // appended: GCC 12 warns falsely about "A" + std::to_string(i)
        name += std::to_string(i);
        manyCharts += Record(name, "Alt");
    }
    EXPECT_EQ(charts.LoadFromBytes(manyCharts), TNumeroskopList::TLoadResult::Damaged);
    EXPECT_EQ(charts.Count(), TNumeroskopList::kMaxCharts);
    EXPECT_NE(charts.Damage().find("mehr als 1000000 Numeroskope"), std::string::npos) << charts.Damage();

    // A file beyond the bound is not read at all, but kept: 200 MB of zeros, as a sparse file.
    fs::remove(charts.FileName);
    Write(charts.FileName, "");
    // resize_file makes a sparse 200 MB file of zeros. Load refuses it by its size without reading
    // anything, and the message names the bound.
    fs::resize_file(charts.FileName, 200u * 1024 * 1024);
    EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged);
    EXPECT_EQ(charts.Count(), 0);
    EXPECT_NE(charts.Damage().find("160 MB"), std::string::npos) << charts.Damage();
}

TEST_F(StoreSafetyTest, WordStoreFilesThatASaveWouldShortenAreDamageAndEverySoundWordIsFiledWhereItBelongs) {
    // The built-in word list loads without damage and holds 8181 words; it serves as the reference
    // for the cases.
    const std::string factory(reinterpret_cast<const char *>(kFactoryWB), kFactoryWBSize);
    TWoerterbuch reference(dir, FString("WB.KVWB"));
    reference.LoadFromBytes(factory);
    ASSERT_FALSE(reference.HoldsDamagedFile()) << reference.Damage();
    ASSERT_EQ(reference.Count(), 8181);
    // Amin, Fiona and Hannes (code 123) stand in section 12, the second.
    const size_t amin = factory.find("AMIN=Amin;");
    ASSERT_NE(amin, std::string::npos);
    // Exactly one '#' before Amin puts it at section index 1, which is code 12 by the index rule:
    // (1 - 1) * 9 + (2 - 1) = 1.
    ASSERT_EQ(std::count(factory.begin(), factory.begin() + static_cast<long>(amin), '#'), 1);

    std::string extraHash = factory;
    extraHash[amin + 2] = '#'; // "AM#N=Amin;": Amin is lost, every later word one section too far
    std::string missingHash = factory;
    // Removing the '#' after Amin's section leaves 80, and every word is still kept, filed by its
    // own triangle.
    missingHash.erase(factory.find('#', amin), 1);
    const std::string wrongSection = "ANNA=Anna;" + factory;
    // In HAUS=Maus the key is not the one its text gives, so that entry is dropped and one word
    // stays.
    const std::string notItsKey = std::string(33, '#') + "HAUS=Maus;WIEN=Wien;#" + std::string(47, '#');
    // WIEN stored twice counts once, so two words are kept.
    const std::string twice = std::string(33, '#') + "WIEN=Wien;HAUS=Haus;WIEN=Wien;#" + std::string(47, '#');
    // An empty entry between two ';' is damage, and HAUS is kept.
    const std::string emptyPiece = std::string(33, '#') + "HAUS=Haus;;#" + std::string(47, '#');
    const struct {
        const char *what;
        std::string bytes;
        int kept;
    } cases[] = {
        {"one # too many", extraHash, 8180},
        {"one # missing", missingHash, 8181},
        {"a word in the wrong section", wrongSection, 8181},
        {"a key that is not its text's", notItsKey, 1},
        {"a key twice", twice, 2},
        {"an empty entry", emptyPiece, 1},
        {"bytes after the last #", factory + "HAUS=Haus;", 8181},
        {"a megabyte of zeros", std::string(1 << 20, '\0'), 0},
    };
    for (const auto &c : cases) {
        TWoerterbuch store(dir, FString("WB.KVWB"));
        Write(store.FilePath(), c.bytes);
        store.Load();
        EXPECT_TRUE(store.HoldsDamagedFile()) << c.what;
        EXPECT_FALSE(store.Damage().empty()) << c.what;
        EXPECT_EQ(store.Count(), c.kept) << c.what << ": " << store.Damage();
        // Every word kept stands in the section of its own golden triangle.
        for (const auto &[key, word] : store.Words()) {
            const TFormatedText t(word.Text);
            std::vector<FString> list;
            store.WordsOfTriangle(t.GoldenTriangle(), list);
            EXPECT_NE(std::find(list.begin(), list.end(), word.Text), list.end()) << c.what << ": " << key.View();
        }
        store.Save();
        // Each damaged file is copied aside byte for byte, and reloading the saved file finds no
        // damage.
        EXPECT_EQ(Read(store.DamagedCopyPath()), c.bytes) << c.what;
        TWoerterbuch again(dir, FString("WB.KVWB"));
        again.Load();
        EXPECT_FALSE(again.HoldsDamagedFile()) << c.what;
        EXPECT_EQ(again.Count(), c.kept) << c.what;
        fs::remove(store.DamagedCopyPath());
    }

    // The words after the extra "#" keep their sections.
    TWoerterbuch store(dir, FString("WB.KVWB"));
    // By position, the words after the extra '#' would fall one section too far. They must still
    // be listed under 123 with Fiona absent from 134, and the message gives 82 '#' against 81.
    store.LoadFromBytes(extraHash);
    std::vector<FString> list;
    store.WordsOfTriangle(FString("123"), list);
    for (const char *name : {"Fiona", "Hannes"})
        EXPECT_NE(std::find(list.begin(), list.end(), FString(name)), list.end()) << name;
    store.WordsOfTriangle(FString("134"), list);
    EXPECT_EQ(std::find(list.begin(), list.end(), FString("Fiona")), list.end());
    EXPECT_NE(store.Damage().find("82 statt 81"), std::string::npos) << store.Damage();

    // A file beyond the bound is not read, and kept.
    Write(store.FilePath(), "");
    // A sparse 100 MB file: Load returns false, marks damage and names 32 MB as the bound.
    fs::resize_file(store.FilePath(), 100u * 1024 * 1024);
    TWoerterbuch big(dir, FString("WB.KVWB"));
    EXPECT_FALSE(big.Load());
    EXPECT_TRUE(big.HoldsDamagedFile());
    EXPECT_NE(big.Damage().find("32 MB"), std::string::npos) << big.Damage();
}

TEST_F(StoreSafetyTest, EachDamagedFileIsKeptUnderItsOwnNameAndAnOldReadOnlyCopyBlocksNothing) {
    // Each chart file ends with one extra byte, so loading it is damage; first is used twice.
    const std::string first = ChartFile({Record("Anna", "Alt")}) + "x";
    const std::string second = ChartFile({Record("Berta", "Berg")}) + "y";
    std::vector<fs::path> copies;
    for (const std::string &damaged : {first, second, first}) {
        Write(charts.FileName, damaged);
        ASSERT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Damaged);
        charts.Save();
        copies.push_back(charts.DamagedCopyPath());
        // Each kept copy has the .defekt extension.
        EXPECT_EQ(copies.back().extension(), ".defekt");
        // The user makes the copy read-only: it must not block the next save.
        fs::permissions(copies.back(), fs::perms::owner_read);
    }
    // Three distinct paths: a copy of bytes already kept still gets a new name, and the earlier
    // read-only copies did not stop the saves.
    ASSERT_EQ(std::set<fs::path>(copies.begin(), copies.end()).size(), 3u);
    EXPECT_EQ(Read(copies[0]), first);
    EXPECT_EQ(Read(copies[1]), second);
    EXPECT_EQ(Read(copies[2]), first);
    // After these saves the store file itself loads clean.
    EXPECT_EQ(charts.Load(), TNumeroskopList::TLoadResult::Ok);

    TWoerterbuch store(dir, FString("WB.KVWB"));
    // For the word store, one file without any '#' and one with 82: each save copies the file
    // aside, and the read-only copy must not block the next save.
    for (const std::string &damaged : {std::string("HAUS=Haus;"), std::string(82, '#')}) {
        Write(store.FilePath(), damaged);
        store.Load();
        ASSERT_TRUE(store.HoldsDamagedFile());
        store.Save();
        EXPECT_EQ(Read(store.DamagedCopyPath()), damaged);
        fs::permissions(store.DamagedCopyPath(), fs::perms::owner_read);
    }
}

TEST_F(StoreSafetyTest, AWordStoreBeyondItsBoundIsNeitherReadNorWritten) {
    // One word of 17 MB: sound as a file, but more than the store file may hold.
    const std::string word(17u * 1024 * 1024, 'A');
    // The FString is built with an explicit length from the 17 MB buffer.
    const TFormatedText t{FString(word.data(), static_cast<uint32_t>(word.size()))};
    const std::string_view code = t.GoldenTriangle().View();
    // The section index comes from the triangle's first two digits, as 77 gave 60 above. The entry
    // stands after that many '#', and 80 - section '#' follow its own closing '#', 81 in all.
    const int section = (code[0] - '1') * 9 + (code[1] - '1');
    // Key and text are 17 MB each, so this entry alone is over 34 MB.
    const std::string bytes = std::string(static_cast<size_t>(section), '#') + word + "=" + word + ";#" +
                              std::string(static_cast<size_t>(80 - section), '#');
    TWoerterbuch store(dir, FString("WB.KVWB"));
    store.LoadFromBytes(bytes);
    ASSERT_FALSE(store.HoldsDamagedFile()) << store.Damage();
    ASSERT_EQ(store.Count(), 1);
    try {
        store.Save();
        // Save must throw length_error naming 32 MB and write nothing, so the store file never
        // comes to exist.
        ADD_FAILURE() << "a store beyond its bound was written";
    } catch (const std::length_error &e) {
        EXPECT_NE(std::string(e.what()).find("32 MB"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(store.FilePath()));

    // The same bytes written directly are refused on load: nothing is read and damage is marked.
    Write(store.FilePath(), bytes);
    TWoerterbuch big(dir, FString("WB.KVWB"));
    EXPECT_FALSE(big.Load());
    EXPECT_TRUE(big.HoldsDamagedFile());
    EXPECT_EQ(big.Count(), 0);
}

namespace {

// A commit stopped after each of its steps on disk, as a kill there would; the next start's
// recovery leaves the three files all old or all new, and nothing beside them.
TEST_F(StoreSafetyTest, ARestoreStoppedAtAnyStepIsFinishedOrRolledBackAtTheNextStart) {
    const fs::path a = dir / "WB.KVWB", b = dir / "Numeroskope.kvsk", c = dir / "MFP.KVMFP";
    // The journal file inside the test folder; no journal may remain after any recovery.
    const fs::path journal = dir / TFileTransaction::kJournalName;
    // The cases combine whether the third file exists with which rename, if any, is made to fail.
    const struct {
        const char *what;
        bool thirdThere;
        int failingRename;
    } cases[] = {
        {"three old files", true, 0},
        {"the third file new", false, 0},
        {"the second rename fails", true, 2},
        {"the third rename fails, the third file new", false, 3},
    };
    for (const auto &k : cases) {
        bool finished = false, rolledBack = false;
        int step = 1;
        // Each pass rebuilds the folder and lets the commit run one step further before it stops,
        // until a commit runs to its end.
        for (;; ++step) {
            ASSERT_LT(step, 100) << k.what;
            fs::remove_all(dir);
            fs::create_directories(dir);
            Write(a, "alt a");
            Write(b, "alt b");
            if (k.thirdThere)
                Write(c, "alt c");
            TFileTransaction replace;
            for (const fs::path &f : {a, b, c})
                replace.Add(f, "neu " + f.filename().string());
            TFileTransaction::FailRenameForTesting(k.failingRename);
            TFileTransaction::StopAfterStepForTesting(step);
            const TFileTransaction::TResult result = replace.Commit();
            TFileTransaction::StopAfterStepForTesting(0);
            TFileTransaction::FailRenameForTesting(0);
            // A stopped commit reports "angehalten". Any other result means the commit ran to its
            // end, and then no journal may remain.
            const bool stopped = result.error == "angehalten";
            if (!stopped) {
                EXPECT_FALSE(fs::exists(journal)) << k.what << ", not stopped";
            }

            // The next start: recovery first, then what a killed save left is cleared.
            const TFileTransaction::TRecoveryResult recovered = TFileTransaction::Recover(dir);
            EXPECT_NE(recovered.what, TFileTransaction::TRecovery::Failed) << k.what << " " << recovered.error;
            // Across all steps, recovery must finish at least once, and must roll back at least
            // once where a rename fails.
            finished |= recovered.what == TFileTransaction::TRecovery::Finished;
            rolledBack |= recovered.what == TFileTransaction::TRecovery::RolledBack;
            for (const fs::path &f : {a, b, c})
                FileIO::RemoveStaleTemporaries(f);
            // The state is a|b|c, with "-" for a missing third file, and it must equal either the
            // old state or all three new texts.
            const std::string now = Read(a) + "|" + Read(b) + "|" + (fs::exists(c) ? Read(c) : std::string("-"));
            const std::string old = std::string("alt a|alt b|") + (k.thirdThere ? "alt c" : "-");
            EXPECT_TRUE(now == old || now == "neu WB.KVWB|neu Numeroskope.kvsk|neu MFP.KVMFP")
                << k.what << ", stopped after step " << step << ": " << now;
            // A commit that was not stopped but whose rename failed must leave the old state.
            if (k.failingRename != 0 && !stopped) {
                EXPECT_EQ(now, old) << k.what;
            }
            EXPECT_FALSE(fs::exists(journal)) << k.what << ", step " << step;
            EXPECT_TRUE(Leftovers().empty()) << k.what << ", step " << step;
            if (!stopped)
                break;
        }
        // The commit must have stopped at least eight times before it ran through.
        EXPECT_GT(step, 8) << k.what; // every step was reached
        EXPECT_TRUE(finished) << k.what;
        if (k.failingRename != 0) {
            EXPECT_TRUE(rolledBack) << k.what;
        }
    }
}

// A journal that is not what a commit writes is left alone and said, never followed.
TEST_F(StoreSafetyTest, AForeignJournalIsNotFollowed) {
    Write(dir / "WB.KVWB", "alt");
    Write(dir / "fremd", "fremd");
    const std::string head = "KVJOURNAL 1\nvorwaerts\n";
    const std::string target = (dir / "WB.KVWB").string();
    // The journals: plain nonsense; a target whose source is another file, not its .kvtmp-
    // temporary; an extra line naming another file; names without their folder; and a journal
    // without its ENDE line.
    for (const std::string &journal :
         {std::string("Unsinn"), head + target + "\n" + (dir / "fremd").string() + "\n\nENDE\n",
          head + target + "\n" + target + ".kvtmp-x\n" + (dir / "fremd").string() + "\nENDE\n",
          head + "WB.KVWB\nWB.KVWB.kvtmp-x\n\nENDE\n", head + target + "\n" + target + ".kvtmp-x\n\n"}) {
        Write(dir / TFileTransaction::kJournalName, journal);
        const TFileTransaction::TRecoveryResult recovered = TFileTransaction::Recover(dir);
        // Each journal is refused as damaged, and neither the target nor the other file is
        // touched.
        EXPECT_EQ(recovered.what, TFileTransaction::TRecovery::Failed) << journal;
        EXPECT_NE(recovered.error.find("beschädigt"), std::string::npos) << recovered.error;
        EXPECT_EQ(Read(dir / "WB.KVWB"), "alt");
        EXPECT_EQ(Read(dir / "fremd"), "fremd");
    }
}

} // namespace
