#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary/FactoryFirstNames.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "util/Cp1252.h"

namespace {

std::vector<TNamensvariante> Variants(const char *name, int target, int maxChanges = 3, const char *triangle = "") {
    TVariantRequest request;
    request.name = L1252(name);
    request.target = target;
    request.maxChanges = maxChanges;
    request.triangle = FString(triangle);
    request.maxResults = 1000000;
    request.firstNames = FactoryFirstNames();
    return SpellingVariants(request);
}

int LastStep(const FString &chain) {
    const std::string_view c = chain.View();
    return c.empty() ? 0 : c.back() - '0';
}

} // namespace

// "Tom Kai" over its few letters, by hand: T may take an h; m may be doubled; K may take an h
// or become C; i may become y; a middle initial A. to Z. may stand before "Kai". Every spelling
// with at most three of these that reaches the number is listed, and nothing else.
TEST(Namensvarianten, ASmallNameAgainstAllItsSpellings) {
    const std::vector<std::vector<std::string>> sites = {
        {"T", "Th"},
        {"o"},
        {"m", "mm"},
        {" "},
        {"",    "A. ", "B. ", "C. ", "D. ", "E. ", "F. ", "G. ", "H. ", "I. ", "J. ", "K. ", "L. ", "M. ",
         "N. ", "O. ", "P. ", "Q. ", "R. ", "S. ", "T. ", "U. ", "V. ", "W. ", "X. ", "Y. ", "Z. "},
        {"K", "Kh", "C"},
        {"a"},
        {"i", "y"}};
    for (int target = 1; target <= 9; ++target) {
        std::set<std::string> expected;
        const auto walk = [&](auto &&self, size_t site, std::string text, int changes) -> void {
            if (changes > 3)
                return;
            if (site == sites.size()) {
                if (FinalNumber(FString(text.c_str())) == target)
                    expected.insert(text);
                return;
            }
            for (size_t option = 0; option < sites[site].size(); ++option)
                self(self, site + 1, text + sites[site][option], changes + (option > 0 ? 1 : 0));
        };
        walk(walk, 0, std::string(), 0);
        std::set<std::string> listed;
        int lastChanges = 0;
        for (const TNamensvariante &v : Variants("Tom Kai", target)) {
            EXPECT_TRUE(listed.insert(std::string(v.text.View())).second) << "twice: " << v.text.View();
            EXPECT_EQ(FinalNumber(v.text), target) << v.text.View();
            EXPECT_EQ(LastStep(v.chain), target) << v.text.View();
            EXPECT_EQ(v.chain, NumberChain(v.text, true));
            EXPECT_EQ(v.goldenTriangle, TFormatedText(v.text).GoldenTriangle());
            EXPECT_EQ(static_cast<int>(v.rules.size()), v.changes);
            EXPECT_GE(v.changes, lastChanges) << "best first";
            lastChanges = v.changes;
        }
        EXPECT_EQ(listed, expected) << "target " << target;
    }
}

TEST(Namensvarianten, RulesLimitsAndTheWishedTriangle) {
    // The name as written comes first when it reaches the number already.
    const int own = FinalNumber(L1252("Jürgen Müller"));
    const auto same = Variants("Jürgen Müller", own, 1);
    ASSERT_FALSE(same.empty());
    EXPECT_EQ(same[0].text, L1252("Jürgen Müller"));
    EXPECT_EQ(same[0].changes, 0);
    // Ä as A+E: writing the umlaut out keeps the number, so it is listed with the name.
    bool writtenOut = false;
    for (const TNamensvariante &v : same)
        if (v.text == L1252("Juergen Müller")) {
            writtenOut = true;
            EXPECT_EQ(v.rules, std::vector<std::string>{"ü als ue"});
        }
    EXPECT_TRUE(writtenOut);

    // A short form from the first names, named with it.
    bool shortForm = false;
    for (int target = 1; target <= 9; ++target)
        for (const TNamensvariante &v : Variants("Alexander Schmidt", target, 1))
            shortForm = shortForm || (v.text == FString("Alex Schmidt") && v.rules[0] == "Kurzform Alex");
    EXPECT_TRUE(shortForm);

    // A middle initial is dropped as well as added.
    bool dropped = false;
    for (const TNamensvariante &v : Variants("Anna B. Berg", FinalNumber(FString("Anna Berg")), 1))
        dropped = dropped || v.text == FString("Anna Berg");
    EXPECT_TRUE(dropped);

    // With a wished triangle only spellings with that triangle, and the change limit holds.
    const auto withTriangle = Variants("Max Mustermann", 7, 2, "854");
    ASSERT_FALSE(withTriangle.empty());
    for (const TNamensvariante &v : withTriangle) {
        EXPECT_EQ(v.goldenTriangle, FString("854"));
        EXPECT_LE(v.changes, 2);
    }
    // No wish, no list: a number out of range or an empty name.
    EXPECT_TRUE(Variants("Max", 0).empty());
    EXPECT_TRUE(Variants("Max", 10).empty());
    EXPECT_TRUE(Variants("   ", 5).empty());
    // The number of results is capped, best first.
    TVariantRequest capped;
    capped.name = FString("Max Mustermann");
    capped.target = 3;
    capped.maxResults = 5;
    const auto five = SpellingVariants(capped);
    EXPECT_EQ(five.size(), 5u);
    EXPECT_EQ(five.front().changes, Variants("Max Mustermann", 3).front().changes);
}

// A name of 300 letters has hundreds of places to change: fewer changes are tried, so that the
// answer still comes at once, and the caller is told how many.
TEST(Namensvarianten, AVeryLongNameIsSearchedWithFewerChanges) {
    std::string name;
    while (name.size() < 300)
        name += "Christoph Schmitt ";
    TVariantRequest request;
    request.name = FString(name.c_str());
    request.target = 5;
    request.triangle = FString("124"); // never reached: every level is searched to its end
    request.firstNames = FactoryFirstNames();
    int searched = -1;
    uint64_t tried = 0;
    EXPECT_TRUE(SpellingVariants(request, &searched, &tried).empty());
    EXPECT_GE(searched, 1);
    EXPECT_LT(searched, 3);
    // The work is bounded by a count, not by a clock: at most the cap for each number of changes
    // searched (bench/EngineBench times this name).
    EXPECT_GT(tried, 0u);
    EXPECT_LE(static_cast<double>(tried), (searched + 1) * kMaxCombinations);
    request.name = FString("Tom Kai");
    SpellingVariants(request, &searched);
    EXPECT_EQ(searched, 3);
}
