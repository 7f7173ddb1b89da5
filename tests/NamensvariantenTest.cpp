#include <gtest/gtest.h>

#include <fstream>
#include <map>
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

namespace {

// The numbers a spelling is judged by, recomputed from its text.
struct TFour {
    FString chain, triangle, personality, heart;
    bool operator==(const TFour &) const = default;
};

TFour FourOf(const FString &text) {
    const TFormatedText t(text);
    return {NumberChain(text, true), t.GoldenTriangle(), t.ConsonantNumber(), t.VowelNumber()};
}

} // namespace

// "Ute" over its few letters, by hand from the rule table: U may be written twice (far-fetched)
// and take a silent h after it; t may become th or tt; e may be written twice, left out, become
// a pet ending (-i, -y, -ie, -el), or take a silent h. Every spelling with at most three of these that reaches the
// number and changes a number is listed, once, with its fewest changes, best first; and nothing else.
TEST(Namensvarianten, ASmallNameAgainstAllItsSpellings) {
    const std::vector<std::vector<std::string>> sites = {
        {"U", "Uu"}, {"", "h"}, {"t", "th", "tt"}, {"e", "ee", "", "i", "y", "ie", "el"}, {"", "h"}};
    const TFour written = FourOf(FString("Ute"));
    for (int target = 1; target <= 9; ++target) {
        std::map<std::string, int> expected; // text → fewest changes
        const auto walk = [&](auto &&self, size_t site, std::string text, int changes) -> void {
            if (changes > 3)
                return;
            if (site == sites.size()) {
                const FString t(text.c_str());
                if (FinalNumber(t) == target && (changes == 0 || !(FourOf(t) == written)) &&
                    (!expected.contains(text) || expected[text] > changes))
                    expected[text] = changes;
                return;
            }
            for (size_t option = 0; option < sites[site].size(); ++option) {
                std::string longer = text;
                longer += sites[site][option];
                self(self, site + 1, longer, changes + (option > 0 ? 1 : 0));
            }
        };
        walk(walk, 0, std::string(), 0);
        TVariantRequest request;
        request.name = FString("Ute");
        request.target = target;
        request.maxResults = 1000000;
        std::map<std::string, int> listed;
        const TNamensvariante *last = nullptr;
        for (const TNamensvariante &v : SpellingVariants(request)) {
            EXPECT_TRUE(listed.emplace(std::string(v.text.View()), v.changes).second) << "twice: " << v.text.View();
            const TFour four = FourOf(v.text);
            EXPECT_EQ(FinalNumber(v.text), target) << v.text.View();
            EXPECT_EQ(v.chain, four.chain);
            EXPECT_EQ(v.goldenTriangle, four.triangle);
            EXPECT_EQ(v.personality, four.personality);
            EXPECT_EQ(v.heart, four.heart);
            EXPECT_EQ(static_cast<int>(v.rules.size()), v.changes);
            if (last) { // fewest changes, then the most natural, then by text
                EXPECT_TRUE(
                    last->changes < v.changes ||
                    (last->changes == v.changes &&
                     (last->weight > v.weight || (last->weight == v.weight && last->text.View() < v.text.View()))))
                    << last->text.View() << " before " << v.text.View();
            }
            last = &v;
        }
        EXPECT_EQ(listed, expected) << "target " << target;
    }
}

// Each rule of the table where a German reader meets it, with its German name; the most
// natural of two spellings of one wish comes first.
TEST(Namensvarianten, TheRulesWhereAReaderMeetsThem) {
    const struct {
        const char *name, *variant, *rule;
        bool farFetched = false; // ranked low, with the least weight
    } cases[] = {
        {"Jürgen", "Jurgen", "ü als u"},
        {"Thomas", "Tomas", "th als t"},
        {"Christoph", "Kristoph", "ch als k"},
        {"Karl", "Carl", "k als c"},
        {"Celina", "Zelina", "c als z"},
        {"Stefan", "Stephan", "f als ph"},
        {"Sascha", "Sasha", "sch als sh"},
        {"Meier", "Maier", "ei als ai"},
        {"Lina", "Liena", "i als ie"},
        {"Johann", "Joann", "stummes h weggelassen"},
        {"Sara", "Sarah", "stummes h ergänzt"},
        {"Anne", "Ann", "stummes e weggelassen"},
        {"Tim", "Timm", "Konsonant verdoppelt"},
        {"Anna", "Ana", "Doppelkonsonant einfach"},
        {"Lucy", "Lucie", "y als ie"},
        {"Alexander", "Alex", "Kurzform Alex"},
        {"Max", "Maks", "x als ks"},
        {"Jakob", "Jakop", "b als p"},
        {"Max", "Macks", "x als cks"},
        {"Tim", "Timmy", "Koseform -y"},
        {"Anna", "Anne", "Namensform Anne"},
        {"Mia", "Maria", "Langform Maria"},
        {"Willi", "Wilhelm", "Langform Wilhelm"},
        {"Greta", "Gretel", "Koseform -el", true},
        {"Dina", "Dine", "Endung -a als -e", true},
        {"Emma", "Ämma", "e als ä", true},
    };
    for (const auto &c : cases) {
        TVariantRequest request;
        request.name = L1252(c.name);
        request.target = FinalNumber(L1252(c.variant));
        request.maxChanges = 1;
        request.maxResults = 1000;
        request.firstNames = FactoryFirstNames();
        bool found = false;
        for (const TNamensvariante &v : SpellingVariants(request))
            if (v.text == L1252(c.variant)) {
                found = true;
                EXPECT_EQ(v.rules, std::vector<std::string>{c.rule}) << c.name;
                // Natural rules weigh more than 1; far-fetched ones, ranked low, 1.
                EXPECT_EQ(v.weight > 1, !c.farFetched) << c.name << ": " << v.weight;
            }
        EXPECT_TRUE(found) << c.name << " as " << c.variant;
    }
    // The umlaut without its e leads the wish it reaches; a far-fetched doubling comes later.
    TVariantRequest jurgen;
    jurgen.name = L1252("Jürgen");
    jurgen.target = 4;
    const auto list = SpellingVariants(jurgen);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].text, FString("Jurgen"));
    EXPECT_EQ(list[0].marks, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}}));
}

// A form of the same stem keeps the name's kind ("Maria" is not offered as "Mario"), and a
// name of two letters gets no pet ending in place of its only vowel.
TEST(Namensvarianten, FormsOfTheFirstNameKeepItsKind) {
    for (int target = 1; target <= 9; ++target) {
        for (const TNamensvariante &v : Variants("Maria", target, 1))
            EXPECT_NE(v.text, FString("Mario"));
        for (const TNamensvariante &v : Variants("Bo", target, 1))
            EXPECT_TRUE(v.text != FString("Bi") && v.text != FString("Bel")) << v.text.View();
    }
}

TEST(Namensvarianten, RulesLimitsAndTheWishedTriangle) {
    // The name as written comes first when it reaches the number already.
    const int own = FinalNumber(L1252("Jürgen Müller"));
    const auto same = Variants("Jürgen Müller", own, 1);
    ASSERT_FALSE(same.empty());
    EXPECT_EQ(same[0].text, L1252("Jürgen Müller"));
    EXPECT_EQ(same[0].changes, 0);
    // Ü counts as U+E and ß as S+S: writing them out changes no number, so it is not listed;
    // neither is j as y at the start (both 1, both consonants).
    for (const TNamensvariante &v : Variants("Jürgen Müller", own, 3))
        EXPECT_NE(v.text, L1252("Juergen Müller"));
    for (const char *name : {"Strauß", "Jan"}) {
        const auto none = Variants(name, FinalNumber(L1252(name)), 1);
        for (const TNamensvariante &v : none)
            EXPECT_TRUE(v.text != L1252("Strauss") && v.text != L1252("Yan")) << v.text.View();
    }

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

// The filters keep the name's own personality or heart number; with grouped twins no two rows
// share chain and golden triangle, and a twin shares its row's.
TEST(Namensvarianten, FiltersAndGroupedTwins) {
    const FString name("Max Mustermann");
    const TFour written = FourOf(name);
    for (const bool heart : {false, true}) {
        TVariantRequest request;
        request.name = name;
        request.target = 2;
        request.maxResults = 300;
        request.keepHeart = heart;
        request.keepPersonality = !heart;
        const auto list = SpellingVariants(request);
        ASSERT_FALSE(list.empty());
        for (const TNamensvariante &v : list)
            EXPECT_EQ(heart ? LastStep(v.heart) : LastStep(v.personality),
                      heart ? LastStep(written.heart) : LastStep(written.personality))
                << v.text.View();
    }
    TVariantRequest grouped;
    grouped.name = L1252("Jürgen Müller");
    grouped.target = 4;
    grouped.maxResults = 300;
    grouped.groupTwins = true;
    std::set<std::string> rows;
    size_t twins = 0;
    for (const TNamensvariante &v : SpellingVariants(grouped)) {
        EXPECT_TRUE(rows.insert(std::string(v.chain.View()) + "|" + std::string(v.goldenTriangle.View())).second);
        for (const TNamensvariante &twin : v.twins) {
            ++twins;
            EXPECT_EQ(twin.chain, v.chain);
            EXPECT_EQ(twin.goldenTriangle, v.goldenTriangle);
            EXPECT_EQ(FourOf(twin.text).heart, twin.heart);
        }
    }
    EXPECT_GT(twins, 0u);
}

TEST(Namensvarianten, ATriangleNoNameHasIsRefusedWithItsReason) {
    EXPECT_EQ(TriangleRefusal("123"), "");
    EXPECT_EQ(TriangleRefusal("999"), ""); // 9 + 9 = 18, reduced 9
    EXPECT_EQ(TriangleRefusal("854"), ""); // 8 + 5 = 13, reduced 4
    EXPECT_NE(TriangleRefusal("124").find("hier 3"), std::string::npos) << TriangleRefusal("124");
    EXPECT_NE(TriangleRefusal("055").find("1 bis 9"), std::string::npos);
    EXPECT_NE(TriangleRefusal("47").find("drei Ziffern"), std::string::npos);
}

namespace {

// The factory word list: its first names, and its capitalised words after them as surnames
// (Müller, Schmidt, Fischer are among them).
struct TNames {
    std::vector<FString> firstNames, surnames;
};

TNames ReadNames() {
    TNames names;
    std::ifstream in(WORDLIST);
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        const FString word = Cp1252::FromUtf8(line);
        if (names.firstNames.size() < kFactoryFirstNameCount)
            names.firstNames.push_back(word);
        else if (Cp1252::ToUpper(static_cast<unsigned char>(word[0])) == static_cast<unsigned char>(word[0]))
            names.surnames.push_back(word);
    }
    return names;
}

// For every name and every wished number it does not have: whether a spelling with at most two
// changes reaches it. The spelling found is checked against its text; and for every 40th name
// the whole list shows only spellings that change a number.
double Reached(const std::vector<FString> &names, const std::vector<FString> &firstNames) {
    size_t pairs = 0, reached = 0;
    for (size_t n = 0; n < names.size(); ++n) {
        const FString &name = names[n];
        const TFour written = FourOf(name);
        for (int target = 1; target <= 9; ++target) {
            if (target == FinalNumber(name))
                continue;
            TVariantRequest request;
            request.name = name;
            request.target = target;
            request.maxChanges = 2;
            request.maxResults = n % 40 == 0 ? 1000 : 1;
            request.firstNames = firstNames;
            const auto list = SpellingVariants(request);
            ++pairs;
            reached += list.empty() ? 0 : 1;
            for (const TNamensvariante &v : list) {
                const TFour four = FourOf(v.text);
                EXPECT_EQ(v.chain, four.chain) << v.text.View();
                EXPECT_EQ(v.goldenTriangle, four.triangle) << v.text.View();
                EXPECT_EQ(v.personality, four.personality) << v.text.View();
                EXPECT_EQ(v.heart, four.heart) << v.text.View();
                EXPECT_FALSE(four == written) << v.text.View();
                EXPECT_LE(v.changes, 2);
            }
        }
    }
    return static_cast<double>(reached) / static_cast<double>(pairs);
}

} // namespace

// The figures over the factory word list (bench/VariantsBench.cpp prints them): a first name
// alone reaches at least 95% of the wishes it does not have with two changes, a first name
// with a surname at least 99%.
TEST(Namensvarianten, TheFactoryNamesReachTheirWishes) {
    const TNames names = ReadNames();
    ASSERT_EQ(names.firstNames.size(), 1156u);
    ASSERT_GT(names.surnames.size(), 1000u);
    const std::vector<FString> firstNames = FactoryFirstNames();
    EXPECT_GE(Reached(names.firstNames, firstNames), 0.95);
    std::vector<FString> full;
    for (size_t i = 0; i < names.firstNames.size(); ++i) {
        FString name = names.firstNames[i];
        name += FString(" ");
        name += names.surnames[i % names.surnames.size()];
        full.push_back(name);
    }
    EXPECT_GE(Reached(full, firstNames), 0.99);
}
