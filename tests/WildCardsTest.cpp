/*
 * Checks TWildCards, which matches a whole text against a pattern where '*' stands for any run of
 * characters, also none, and '?' for exactly one character; a table of cases drives the first
 * test, and the second shows that a default object matches the empty text and that assigning the
 * public Pattern field changes later Match calls.
 */
#include <gtest/gtest.h>

#include "util/WildCards.h"

struct WildCase {
    const char *pattern, *text;
    bool match;
};

TEST(TWildCards, MatchesWholeTexts) {
    // Edge cases the table pins down: an empty pattern matches any text, matching is
    // case-sensitive ("A*" fails on "abc"), '?' also takes the single byte 0xFC, and "A*A" needs
    // two A's, since one character cannot serve both ends.
    const WildCase cases[] = {
        {"*", "", true},
        {"*", "irgendwas", true},
        {"", "", true},
        {"", "abc", true},
        {"**", "", true},
        {"A", "", false},
        {"A*", "ABC", true},
        {"A*", "abc", false},
        {"*A", "CBA", true},
        {"*A*", "XYAZ", true},
        {"A*A", "A", false},
        {"A*A", "AA", true},
        {"A*B*C", "AB", false},
        {"?", "X", true},
        {"?", "XY", false},
        {"M?ller", "M\xFCller", true},
        {"M?ller", "Mueller", false},
        {"*ab*ab*", "xabyab", true},
        {"*ab*ab*", "xab", false},
        {"A?*Z", "ABZ", true},
        {"A?*Z", "AZ", false},
        {"A***B", "AxyB", true},
        {"ABC*", "A", false},
        {"A*B*C", "AxBxC", true},
        {"A*B*C", "AxBxD", false},
        {"*B*", "AC", false},
        {"H?US", "HAUS", true},
        {"HAUS", "HAUS", true},
        {"HAUS", "HAUSE", false},
        {"*N", "MANN", true},
        {"*X", "MANN", false},
    };
    for (const auto &c : cases) {
        const TWildCards w{FString(c.pattern)};
        EXPECT_EQ(w.Match(FString(c.text)), c.match) << c.pattern << " ~ " << c.text;
        EXPECT_TRUE(w.Pattern == c.pattern);
    }
}

TEST(TWildCards, DefaultsToMatchEverything) {
    TWildCards w;
    EXPECT_TRUE(w.Match(FString("")));
    w.Pattern = FString("B*");
    EXPECT_TRUE(w.Match(FString("BAUM")));
    EXPECT_FALSE(w.Match(FString("ABAUM")));
}
