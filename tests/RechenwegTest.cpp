// The calculation path, checked step by step against the figures the grid shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/NumeroskopRechnung.h"
#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Rechenweg.h"
#include "util/Cp1252.h"

namespace {

// Copies an FString's view into a std::string so gtest can compare and print it.
std::string S(const FString &f) {
    return std::string(f.View());
}

} // namespace

TEST(TRechenweg, ATextLetterByLetter) {
    // Jürgen has six characters but seven letter values, because ü expands to two letters.
    const TRechenweg r = TRechenweg::OfText(L1252("Jürgen"));
    ASSERT_EQ(r.characters.size(), 6u);
    EXPECT_EQ(S(r.characters[1].letters), "UE"); // ü counts as U and E
    EXPECT_EQ(r.characters[1].values.ToVector(), (std::vector<int>{6, 5}));
    // The values sum to 27 and one reduction gives 9; steps stops at the first single digit.
    EXPECT_EQ(r.sum, 27);
    EXPECT_EQ(r.steps, (std::vector<long>{27, 9}));
    EXPECT_EQ(S(r.chain), "27 / 9");
    EXPECT_EQ(S(r.goldenTriangle), S(TFormatedText(L1252("Jürgen")).GoldenTriangle()));
    // The first pyramid row holds one digit per letter value, seven for the six characters.
    EXPECT_EQ(S(r.rows.front()), "1652355");

    // Max Mustermann sums to 49; 4 + 9 = 13 and 1 + 3 = 4, and the chain writes out each
    // reduction.
    const TRechenweg max = TRechenweg::OfText(FString("Max Mustermann"));
    EXPECT_EQ(S(max.chain), "49 / 13 / 4");
    EXPECT_EQ(max.steps, (std::vector<long>{49, 13, 4}));
    EXPECT_TRUE(max.characters[3].letters.IsEmpty()); // the blank is dropped
    // ß expands to SS, while the hyphen keeps an entry in characters but adds no value.
    const TRechenweg sharp = TRechenweg::OfText(L1252("Fuß-"));
    EXPECT_EQ(S(sharp.characters[2].letters), "SS");
    EXPECT_TRUE(sharp.characters[3].values.empty());
}

TEST(TRechenweg, DatesTimesAndNumberGroups) {
    // Each case gives the text, its grouping kind, the reduction per group, the overall chain and
    // the golden triangle.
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
    // The overall chain starts from the digit sum of all digits, not of the reduced groups: 12 345
    // gives 1+2+3+4+5 = 15, although its groups reduce to 3 and 3.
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

// The personality, heart and monogram numbers: the letters they take, and the figures the grid
// shows for Max Mustermann (36 / 9, 13 / 4, MM 8 / 8 with 4 / 4 / 8).
TEST(TRechenweg, ConsonantsVowelsAndInitialsOfAName) {
    const FString name("Max Mustermann");
    const TFormatedText t(name);
    const TRechenweg consonants = TRechenweg::OfPart(name, TRechenweg::TPart::Consonants);
    EXPECT_EQ(consonants.sum, 36);
    EXPECT_EQ(consonants.steps, (std::vector<long>{36, 9}));
    EXPECT_EQ(S(consonants.chain), "36 / 9");
    EXPECT_EQ(consonants.chain, t.ConsonantNumber());
    // characters has one entry per character of the name, the blank included, so its indices match
    // the string.
    ASSERT_EQ(consonants.characters.size(), name.Length());
    EXPECT_EQ(consonants.characters[0].taken.ToVector(), std::vector<bool>{true});  // M
    EXPECT_EQ(consonants.characters[1].taken.ToVector(), std::vector<bool>{false}); // a
    EXPECT_TRUE(consonants.characters[3].taken.empty());                            // the blank counts nothing
    // A part path carries no pyramid rows.
    EXPECT_TRUE(consonants.rows.empty());

    const TRechenweg vowels = TRechenweg::OfPart(name, TRechenweg::TPart::Vowels);
    EXPECT_EQ(vowels.sum, 13);
    EXPECT_EQ(vowels.chain, t.VowelNumber());
    // Consonants (36) and vowels (13) add up to the whole name's 49, so in this name every letter
    // falls into exactly one of the two.
    EXPECT_EQ(consonants.sum + vowels.sum, TRechenweg::OfText(name).sum);

    const TRechenweg initials = TRechenweg::OfPart(name, TRechenweg::TPart::Initials);
    // The initials are the first letter of each word, M and M, worth 4 each and 8 together; the
    // chain still shows 8 / 8 although 8 is already a single digit.
    EXPECT_EQ(S(initials.source), "MM");
    EXPECT_EQ(initials.sum, 8);
    EXPECT_EQ(S(initials.chain), "8 / 8");
    EXPECT_EQ(initials.chain, t.InitialsNumber());
    EXPECT_EQ(S(initials.goldenTriangle), "448");

    // Ü counts as U and E: both are vowels, neither a consonant.
    const TRechenweg heart = TRechenweg::OfPart(L1252("Jürgen"), TRechenweg::TPart::Vowels);
    EXPECT_EQ(heart.characters[1].taken.ToVector(), (std::vector<bool>{true, true}));
    // ü counts as U (6) and E (5), and the later E adds another 5.
    EXPECT_EQ(heart.sum, 6 + 5 + 5);
    EXPECT_EQ(heart.chain, TFormatedText(L1252("Jürgen")).VowelNumber());
}

// The path agrees with the pyramid window on every text, short or long; a pyramid too long for
// a pencil is counted but not written out.
TEST(TRechenweg, AgreesWithThePyramidAtEveryLength) {
    // Texts of length 0 to 139, growing by one character per pass from the 25-character phrase,
    // which repeats.
    std::string text;
    for (int n = 0; n < 140; ++n) {
        const FString t(text.c_str());
        TDreiecke pyramid;
        pyramid.SetText(t);
        const TRechenweg r = TRechenweg::OfText(t);
        // The chain and golden triangle must equal the pyramid window's, and so must the row count
        // even when the rows are not kept.
        EXPECT_EQ(r.chain, pyramid.Quersumme()) << n;
        EXPECT_EQ(r.goldenTriangle, pyramid.GoldenTriangle()) << n;
        EXPECT_EQ(r.pyramidRows, pyramid.Rows().size()) << n;
        // Above kMaxRowsShown the path keeps only the count; at or below it the rows must match
        // one for one.
        if (pyramid.Rows().size() <= TRechenweg::kMaxRowsShown)
            EXPECT_EQ(r.rows, pyramid.Rows()) << n;
        else
            EXPECT_TRUE(r.rows.empty()) << n;
        text += "Zahlenmystik nach Cheiro "[static_cast<size_t>(n) % 25];
    }
    const std::string nines(90, '9');
    // Digit groups: two groups split at a blank, a single digit, text mixed with digits, a date
    // split at dots, and 90 nines.
    for (const char *groups : {"0171 2345678", "7", "x 12 a9", "29.02.1960", nines.c_str()}) {
        const FString g(groups);
        const char *separator = std::string_view(groups).find('.') != std::string_view::npos ? "." : " ";
        TDreiecke pyramid;
        pyramid.SetDigitGroups(g, FString(separator));
        const TRechenweg r =
            TRechenweg::OfGroups(g, *separator == '.' ? TRechenweg::TKind::Datum : TRechenweg::TKind::Zahlen);
        EXPECT_EQ(r.chain, pyramid.Quersumme()) << groups;
        EXPECT_EQ(r.goldenTriangle, pyramid.GoldenTriangle()) << groups;
        // A pyramid with fewer than two rows counts as no rows in the path.
        EXPECT_EQ(r.pyramidRows, pyramid.Rows().size() >= 2 ? pyramid.Rows().size() : 0) << groups;
    }
}

// The rows computed from the birth date: each with its groups, sum and reduction, and the chain
// the grid shows in the row's Quersumme cell; the sign with its days; an incomplete date says so.
TEST(TRechenweg, TheRowsFromTheBirthDate) {
    using K = TRechenweg::TKind;
    using R = TNumeroskopRechnung;
    // Each case gives the date, the kind, the grid row it feeds, the reduced groups, the starting
    // sum and its reductions.
    const struct {
        const char *date;
        K kind;
        int row;
        std::vector<std::string> groups;
        long sum;
        std::vector<long> steps;
    } cases[] = {
        {"29.02.1960", K::Schicksal, R::rowSchicksalszahl, {"29 / 11 / 2", "02 / 2", "1960 / 16 / 7"}, 29, {29, 11, 2}},
        {"29.02.1960", K::Tag, R::rowTag, {"29 / 11 / 2"}, 11, {11, 2}},
        {"29.02.1960", K::Monat, R::rowMonat, {"02 / 2"}, 2, {2}},
        {"29.02.1960", K::Jahr, R::rowJahr, {"1960 / 16 / 7"}, 16, {16, 7}},
        {"05.11.1999", K::Tag, R::rowTag, {"05 / 5"}, 5, {5}},
        {"05.11.1999", K::Monat, R::rowMonat, {"11 / 2"}, 2, {2}},
        {"05.11.1999", K::Schicksal, R::rowSchicksalszahl, {"05 / 5", "11 / 2", "1999 / 28 / 10 / 1"}, 35, {35, 8}},
    };
    // A single-part kind starts from the digit sum of its group: day 29 gives 11 and year 1960
    // gives 16. Schicksal adds every digit of the date, giving 35 for 05.11.1999.
    for (const auto &c : cases) {
        const TRechenweg r = TRechenweg::Of(FString(c.date), c.kind);
        std::vector<std::string> groups;
        for (const FString &g : r.groupChains)
            groups.push_back(S(g));
        EXPECT_FALSE(r.incomplete);
        EXPECT_EQ(groups, c.groups) << c.date << " " << c.row;
        EXPECT_EQ(r.sum, c.sum) << c.date << " " << c.row;
        EXPECT_EQ(r.steps, c.steps) << c.date << " " << c.row;
        TNumeroskopRechnung grid;
        grid.ComputeDate(FString(c.date));
        // The chain must equal the trimmed Quersumme cell of a grid computed from the same date.
        EXPECT_EQ(r.chain, grid.Cell(c.row, R::colQuersumme).Trimmed()) << c.date << " " << c.row;
    }
    const TRechenweg sign = TRechenweg::Of(FString("29.02.1960"), K::Sternzeichen);
    EXPECT_EQ(S(sign.sign), "Fische");
    EXPECT_EQ(S(sign.signRange), "20.02. bis 20.03.");
    // An early January date gets the sign whose range runs across the year end.
    const TRechenweg winter = TRechenweg::Of(FString("05.01.2000"), K::Sternzeichen);
    EXPECT_EQ(S(winter.sign), "Steinbock");
    EXPECT_EQ(S(winter.signRange), "22.12. bis 20.01.");
    // A date without a year is incomplete for every kind, Sternzeichen included, and leaves the
    // chain empty.
    for (const K kind : {K::Schicksal, K::Tag, K::Monat, K::Jahr, K::Sternzeichen}) {
        const TRechenweg part = TRechenweg::Of(FString("29.02."), kind);
        EXPECT_TRUE(part.incomplete);
        EXPECT_TRUE(part.chain.IsEmpty());
    }
}
