// The calculation path, checked step by step against the figures the grid shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FormatedText.h"
#include "engine/Rechenweg.h"
#include "util/Cp1252.h"

namespace {

std::string S(const FString &f) {
    return std::string(f.View());
}

} // namespace

TEST(TRechenweg, ATextLetterByLetter) {
    const TRechenweg r = TRechenweg::OfText(L1252("Jürgen"));
    ASSERT_EQ(r.characters.size(), 6u);
    EXPECT_EQ(S(r.characters[1].letters), "UE"); // ü counts as U and E
    EXPECT_EQ(r.characters[1].values, (std::vector<int>{6, 5}));
    EXPECT_EQ(r.sum, 27);
    EXPECT_EQ(r.steps, (std::vector<long>{27, 9}));
    EXPECT_EQ(S(r.chain), "27 / 9");
    EXPECT_EQ(S(r.goldenTriangle), S(TFormatedText(L1252("Jürgen")).GoldenTriangle()));
    EXPECT_EQ(S(r.rows.front()), "1652355");

    const TRechenweg max = TRechenweg::OfText(FString("Max Mustermann"));
    EXPECT_EQ(S(max.chain), "49 / 13 / 4");
    EXPECT_EQ(max.steps, (std::vector<long>{49, 13, 4}));
    EXPECT_TRUE(max.characters[3].letters.IsEmpty()); // the blank is dropped
    const TRechenweg sharp = TRechenweg::OfText(L1252("Fuß-"));
    EXPECT_EQ(S(sharp.characters[2].letters), "SS");
    EXPECT_TRUE(sharp.characters[3].values.empty());
}

TEST(TRechenweg, DatesTimesAndNumberGroups) {
    const struct {
        const char *text;
        TRechenweg::TKind kind;
        std::vector<std::string> reduced;
        const char *chain, *triangle;
    } cases[] = {
        {"29.02.1960", TRechenweg::TKind::Datum, {"29 / 11 / 2", "02 / 2", "1960 / 16 / 7"}, "29 / 11 / 2", "494"},
        {"23:50", TRechenweg::TKind::Zeit, {"23 / 5", "50 / 5"}, "10 / 1", "551"},
        {"12 345", TRechenweg::TKind::Zahlen, {"12 / 3", "345 / 12 / 3"}, "15 / 6", "336"},
    };
    for (const auto &c : cases) {
        const TRechenweg r = TRechenweg::OfGroups(FString(c.text), c.kind);
        std::vector<std::string> reduced;
        for (const FString &g : r.groupChains)
            reduced.push_back(S(g));
        EXPECT_EQ(reduced, c.reduced) << c.text;
        EXPECT_EQ(S(r.chain), c.chain) << c.text;
        EXPECT_EQ(S(r.goldenTriangle), c.triangle) << c.text;
    }
}
