/*
 * Tests TWoerterbuch, a store of entries kept in 81 sections named "11" to "99", where each entry
 * is saved as KEY=Text; and each section is closed by '#'. Each test works in its own temporary
 * folder, adds, removes or loads entries and then compares section texts, the numbers of single
 * entries, list orders or the exact bytes Save wrote. Add places a word by the first two digits of
 * its golden triangle from TFormatedText, and Load reads a file back into a second store on the
 * same folder and name. Refusals, malformed text, the factory dictionary and a store without a
 * folder are covered as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dictionary/FactoryWB.h"
#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "util/Cp1252.h"
#include "util/FileIO.h"

namespace {

// Copies the FString's view into a std::string, so EXPECT_EQ compares plain strings and prints
// them readably when a check fails.
std::string S(const FString &f) {
    return std::string(f.View());
}

// An empty store saves as Hashes(81): each of the 81 sections is empty and still ends with its own
// '#'.
std::string Hashes(int n) {
    return std::string(static_cast<size_t>(n), '#');
}

class WoerterbuchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test's name, so the tests of one run
        // never share a folder; removing it first clears what an earlier run with the same seed
        // left.
        m_dir = std::filesystem::temp_directory_path() /
                ("kalvora-wb-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A failed read is recorded as a test failure, but the string is still returned, so the
    // comparison that follows also runs and shows what was read.
    std::string FileBytes(const TWoerterbuch &store) {
        std::string bytes;
        EXPECT_TRUE(FileIO::ReadAll(store.FilePath(), bytes));
        return bytes;
    }

    std::filesystem::path m_dir;
};

std::vector<std::string> Texts(const std::vector<FString> &list) {
    std::vector<std::string> out;
    for (const FString &f : list)
        out.push_back(S(f));
    return out;
}

} // namespace

TEST_F(WoerterbuchTest, HausGoesToSection47AndIntoTheFile) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    store.Save();
    EXPECT_EQ(FileBytes(store), Hashes(81));

    // Add takes the text as typed and stores it under its upper-cased key; Get and Contains find
    // it by that key whatever the case of the query.
    ASSERT_TRUE(store.Add(FString("Haus")));
    EXPECT_EQ(S(store.SectionText(FString("47"))), "HAUS=Haus;");
    const auto haus = store.Get(FString("haus"));
    EXPECT_EQ(S(haus.GoldenTriangle), "472");
    EXPECT_EQ(S(haus.NumberChain), "15 / 6");
    EXPECT_EQ(haus.TargetNumber, 2);
    EXPECT_EQ(S(haus.ChainSortKey), "3156");
    // Refused because the key HAUS is already stored, although the text differs from the stored
    // one in case.
    EXPECT_FALSE(store.Add(FString("haus")));
    // Contains normalises its query like Add does, so the trailing blank does not keep it from
    // finding HAUS.
    EXPECT_TRUE(store.Contains(FString("HAUS ")));

    store.Save();
    // Sections run 11..19, 21..29 and so on, so 47 is the 34th section: 33 '#' close the sections
    // before it, "HAUS=Haus;" is closed by its own '#', and the 47 sections after it add 47 more,
    // 81 in all.
    EXPECT_EQ(FileBytes(store), Hashes(33) + "HAUS=Haus;#" + Hashes(47));
    // A second store on the same folder and file name reads back what the first one saved.
    TWoerterbuch again(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Count(), 1);
    EXPECT_EQ(S(again.Get(FString("Haus")).GoldenTriangle), "472");
    EXPECT_EQ(S(again.Get(FString("Haus")).Text), "Haus");
}

TEST_F(WoerterbuchTest, KeysMatchOnlyWholeEntries) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(store.Add(FString("Dunkelmann")));
    // "Dunkelmann" and "Mann" share section 27, and "MANN=" also appears as the tail of
    // "DUNKELMANN=", so Remove must match only a whole entry.
    const FString section = FString(TFormatedText(FString("Mann")).GoldenTriangle().SubStr(0, 2));
    ASSERT_EQ(S(TFormatedText(FString("Dunkelmann")).GoldenTriangle().SubStr(0, 2)), S(section));
    EXPECT_EQ(S(section), "27");
    EXPECT_TRUE(store.Add(FString("Mann")));
    EXPECT_EQ(S(store.SectionText(section)), "DUNKELMANN=Dunkelmann;MANN=Mann;");
    EXPECT_TRUE(store.Remove(FString("Mann")));
    EXPECT_EQ(S(store.SectionText(section)), "DUNKELMANN=Dunkelmann;");
    // A second Remove finds nothing, returns false and leaves the section unchanged.
    EXPECT_FALSE(store.Remove(FString("Mann")));
    EXPECT_EQ(S(store.SectionText(section)), "DUNKELMANN=Dunkelmann;");
    EXPECT_EQ(store.Count(), 1);
}

TEST_F(WoerterbuchTest, RefusesTextsWithoutSectionOrThatBreakTheFile) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    using R = TWoerterbuch::TRefusal;
    const struct {
        const char *text;
        R refusal;
    } cases[] = {{"100", R::NoSection},       {"2000", R::NoSection},   {"10", R::NoSection},
                 {"---", R::NoLetterOrDigit}, {"", R::NoLetterOrDigit}, {"Ha;us", R::Character},
                 {"Ha=us", R::Character},     {"Ha#us", R::Character},  {"Ha\tus", R::Character},
                 {"Haus\n", R::Character}};
    // ';', '=' and '#' are the separators of the saved text ('#' closes a section, '=' splits key
    // from text, ';' closes an entry), so a text holding one is refused; tab and newline are
    // refused too.
    for (const auto &c : cases) {
        EXPECT_EQ(store.Refusal(FString(c.text)), c.refusal) << c.text;
        EXPECT_FALSE(store.Add(FString(c.text))) << c.text;
    }
    EXPECT_EQ(store.Count(), 0);
    // No refused text reached the store, so it still saves as 81 empty sections.
    EXPECT_EQ(S(store.SaveToText()), Hashes(81));
    EXPECT_EQ(store.Refusal(FString("Haus")), R::None);
    ASSERT_TRUE(store.Add(FString("Haus")));
    // Stored is the refusal for a text whose key is already held, here found despite the trailing
    // blank.
    EXPECT_EQ(store.Refusal(FString("HAUS ")), R::Stored);
    // What Add wrote, Load reads back whole: no entry counts as damage.
    store.Save();
    TWoerterbuch again(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(again.Load());
    EXPECT_FALSE(again.HoldsDamagedFile());
    EXPECT_EQ(again.Count(), 1);
}

TEST_F(WoerterbuchTest, OneLetterWordGetsItsCodeFromTheSectionAfterLoading) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(store.Add(FString("E")));
    EXPECT_EQ(S(store.SectionText(FString("55"))), "E=E;");
    EXPECT_EQ(S(store.Get(FString("E")).GoldenTriangle), "55");
    // Before a save and a load the entry has only the two digits of its section and the target
    // number 0.
    EXPECT_EQ(store.Get(FString("E")).TargetNumber, 0);
    store.Save();
    TWoerterbuch again(m_dir, FString("WB.KVWB"));
    again.Load();
    // A loaded entry takes the code of its section: 5 and 5 reduce to 1, as in any pyramid.
    EXPECT_EQ(S(again.Get(FString("E")).GoldenTriangle), "551");
    EXPECT_EQ(again.Get(FString("E")).TargetNumber, 1);
}

TEST_F(WoerterbuchTest, TextIsStoredAsTyped) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(store.Add(FString(" Haus")));
    // The text keeps its leading blank, while the key is trimmed and upper-cased.
    EXPECT_EQ(S(store.Get(FString("HAUS")).Text), " Haus");
    EXPECT_EQ(S(store.Get(FString("HAUS")).Key), "HAUS");
    // Get of an unknown key returns an empty entry with target number 0 rather than failing.
    const auto none = store.Get(FString("Baum"));
    EXPECT_TRUE(none.Key.IsEmpty());
    EXPECT_TRUE(none.Text.IsEmpty());
    EXPECT_EQ(none.TargetNumber, 0);
}

TEST_F(WoerterbuchTest, MalformedSectionsAndAMissingLastHash) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    // Section 11 malformed; the file stops before the 81st "#".
    store.LoadFromText(FString("X;HAUS=Haus;=Y;A=B=C;") + FString(Hashes(80).c_str()) + FString("Z=z;"));
    // In section 11, "X" has no '=' and "=Y" has an empty key, so Count sees only HAUS and A;
    // "A=B=C" gives key A and text B. The 80 '#' close sections 11 to 98, so "Z=z;" has no closing
    // '#' and section 99 stays empty.
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(S(store.Get(FString("HAUS")).Text), "Haus");
    EXPECT_EQ(S(store.Words().at(FString("A")).Text), "B");
    // An entry loaded from section 11 gets the code "112": the section's digits followed by their
    // reduced sum, 1+1=2.
    EXPECT_EQ(S(store.Words().at(FString("A")).GoldenTriangle), "112");
    EXPECT_TRUE(store.SectionText(FString("99")).IsEmpty());
    std::vector<FString> list;
    // The list is chosen by section and differs from Words: "=Y" is in it though Count leaves it
    // out, and "A=B=C" is in Words but not here, having three parts.
    store.WordsOfTriangle(FString("112"), list);
    // The word list takes every entry of two parts, also one with an empty key.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Haus", "Y"}));
}

TEST_F(WoerterbuchTest, WordsOfTriangleAndExportOrder) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    ASSERT_TRUE(store.Add(FString("Haus")));
    ASSERT_TRUE(store.Add(FString("Ehe")));
    ASSERT_TRUE(store.Add(L1252("heile deinen Körper")));
    std::vector<FString> a, b;
    store.WordsOfTriangle(FString("472"), a);
    // Only the first two digits pick the section, so "472" and "47" give the same list.
    store.WordsOfTriangle(FString("47"), b);
    EXPECT_EQ(Texts(a), Texts(b));
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"Haus"}));
    // A code shorter than two digits names no section, and the call also empties the vector it is
    // given, which held "Haus" here.
    store.WordsOfTriangle(FString(""), a);
    EXPECT_TRUE(a.empty());
    store.WordsOfTriangle(FString("5"), a);
    EXPECT_TRUE(a.empty());

    std::vector<FString> exported;
    store.ExportWords(exported);
    ASSERT_EQ(exported.size(), 3u);
    EXPECT_EQ(S(exported[0]), "Ehe"); // section 11 comes first
    // Export order: ascending digit sum of the section key, then first digit.
    TWoerterbuch order(m_dir, FString("x"));
    std::string text;
    // Builds 81 sections that each hold one entry whose key and text are the section's number, so
    // the export order can be read off the texts.
    for (int first = 1; first <= 9; ++first)
        for (int second = 1; second <= 9; ++second)
            text += std::to_string(first * 10 + second) + "=" + std::to_string(first * 10 + second) + ";#";
    order.LoadFromText(FString(text.c_str()));
    order.ExportWords(exported);
    ASSERT_EQ(exported.size(), 81u);
    // Digit sums give the order: 2 (11), 3 (12, 21), 4 (13, 22, 31), 5 (14, 23, 32, 41), and then
    // 15 opens sum 6.
    const char *expected[] = {"11", "12", "21", "13", "22", "31", "14", "23", "32", "41", "15"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(S(exported[i]), expected[i]);
    // Sum 17 holds 89 and 98 at places 78 and 79; 99 alone has sum 18 and comes last at 80.
    EXPECT_EQ(S(exported[78]), "89");
    EXPECT_EQ(S(exported[80]), "99");
}

TEST_F(WoerterbuchTest, SortedWordsByColumn) {
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    for (const char *w : {"Haus", "Mann", "Ehe"})
        ASSERT_TRUE(store.Add(FString(w)));
    // SortedWords fills a vector of pointers to the stored entries, ordered by the given column
    // and direction; the lambda turns them into texts.
    auto texts = [&](bool descending, int column) {
        std::vector<const TWoerterbuch::TWort *> sorted;
        store.SortedWords(sorted, descending, column);
        std::vector<std::string> out;
        for (const auto *w : sorted)
            out.push_back(S(w->Text));
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(true, 3), (V{"Mann", "Haus", "Ehe"}));
    EXPECT_EQ(texts(false, 3), (V{"Ehe", "Haus", "Mann"}));
    EXPECT_EQ(texts(false, 0), (V{"Ehe", "Haus", "Mann"}));
    EXPECT_EQ(texts(true, 0), (V{"Mann", "Haus", "Ehe"}));
    // Column 7 gives the same order for these three words as ascending column 0.
    EXPECT_EQ(texts(false, 7), (V{"Ehe", "Haus", "Mann"}));
    // Column 1: shorter chains first ("9" before "15 / 6").
    TWoerterbuch chains(m_dir, FString("y"));
    ASSERT_TRUE(chains.Add(FString("Haus")));       // 15 / 6
    ASSERT_TRUE(chains.Add(FString("Ei")));         // 6
    ASSERT_TRUE(chains.Add(FString("Dunkelmann"))); // 47 / 11 / 2
    std::vector<const TWoerterbuch::TWort *> sorted;
    chains.SortedWords(sorted, false, 1);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(S(sorted[0]->Text), "Ei");
    EXPECT_EQ(S(sorted[1]->Text), "Haus");
    EXPECT_EQ(S(sorted[2]->Text), "Dunkelmann");
}

TEST_F(WoerterbuchTest, FactoryDictionaryRoundTripsByteForByte) {
    // The factory dictionary is a byte array with its own size, wrapped as one FString of exactly
    // that length.
    const FString factory(reinterpret_cast<const char *>(kFactoryWB), static_cast<uint32_t>(kFactoryWBSize));
    TWoerterbuch store(m_dir, FString("WB.KVWB"));
    store.LoadFromText(factory);
    // The factory text holds 8181 entries, and the loop below checks that none of the 81 sections
    // is empty.
    EXPECT_EQ(store.Count(), 8181);
    for (int first = 1; first <= 9; ++first)
        for (int second = 1; second <= 9; ++second) {
            const char key[] = {static_cast<char>('0' + first), static_cast<char>('0' + second), 0};
            EXPECT_FALSE(store.SectionText(FString(key)).IsEmpty()) << key;
        }
    store.Save();
    // Load followed by Save reproduces the factory bytes exactly, so the store keeps the order and
    // layout of every section.
    EXPECT_EQ(FileBytes(store), std::string(factory.View()));
    // Every entry sits in the section of its own golden triangle under its own key.
    for (const auto &[key, word] : store.Words()) {
        const TFormatedText t(word.Text);
        ASSERT_EQ(S(t.Key()), S(key));
        ASSERT_EQ(S(t.GoldenTriangle().SubStr(0, 2)), S(word.GoldenTriangle.SubStr(0, 2)));
    }
}

TEST_F(WoerterbuchTest, LoadOfAMissingFileKeepsTheStore) {
    // The store's folder does not exist, so nothing can be read from or written to it.
    TWoerterbuch store(m_dir / "nicht-da", FString("WB.KVWB"));
    ASSERT_TRUE(store.Add(FString("Haus")));
    // A failed Load leaves the entry added before it in place.
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.Count(), 1);
    // Save reports the folder that cannot be written by throwing std::runtime_error, not by a
    // return value.
    EXPECT_THROW(store.Save(), std::runtime_error);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(S(store.SaveToText()), Hashes(81));
}

TEST_F(WoerterbuchTest, APyramidEntryCarriesTheNumbersOfItsPyramid) {
    TWoerterbuch store(m_dir, FString("MFP.KVMFP"));
    ASSERT_TRUE(store.Add(FString("29.02.1960")));
    const TWoerterbuch::TWort stored = store.Get(FString("29.02.1960"));
    EXPECT_EQ(std::string(stored.GoldenTriangle.View()), "955"); // its section in the file
    // PyramidEntry is static and builds an entry from a stored one: with true it carries the
    // numbers of the date, with false those of the stored text.
    const TWoerterbuch::TWort date = TWoerterbuch::PyramidEntry(stored, true);
    EXPECT_EQ(std::string(date.Text.View()), "29.02.1960");
    EXPECT_EQ(std::string(date.GoldenTriangle.View()), "494");
    EXPECT_EQ(date.TargetNumber, 4);
    EXPECT_EQ(std::string(date.NumberChain.View()), "29 / 11 / 2");
    const TWoerterbuch::TWort text = TWoerterbuch::PyramidEntry(stored, false);
    EXPECT_EQ(std::string(text.GoldenTriangle.View()), "955");
    // The text variant keeps the stored entry's golden triangle and chain sort key.
    EXPECT_EQ(std::string(text.ChainSortKey.View()), std::string(stored.ChainSortKey.View()));
}
