/*
 * Checks TDreiecke, which turns a text, or the digit groups of a date or time, into a top row of
 * digits and builds each row below from neighbouring pairs reduced by ReducedPair, down to one
 * digit. From that pyramid come the digit-sum chain (Quersumme), the golden triangle of its last
 * two rows, counts of every three-digit pair code and the counts of each digit. The static helpers
 * QuersummeOf, GoldenTriangleOf and NumbersOf must agree with a built pyramid, and a pyramid
 * updated as text is typed must equal one built anew. Rows and blocks read back are compared with
 * rows made here from the top row.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "util/Cp1252.h"

namespace {

std::string S(const FString &f) {
    return std::string(f.View());
}

std::vector<std::string> Rows(const TDreiecke &d) {
    std::vector<std::string> rows;
    for (const FString &r : d.Rows())
        rows.push_back(S(r));
    return rows;
}

using Rows_ = std::vector<std::string>;

} // namespace

TEST(TDreiecke, PyramidOfJuergen) {
    TDreiecke d;
    d.SetText(L1252("Jürgen"));
    // Each row below adds neighbours and reduces the sum to one digit: 1+6 = 7, 6+5 = 11 gives 2,
    // 5+5 = 10 gives 1, so 1652355 becomes 727581; ü is spelled UE, giving 7 top digits.
    EXPECT_EQ(Rows(d), (Rows_{"1652355", "727581", "99349", "9374", "312", "43", "7"}));
    EXPECT_EQ(S(d.SourceText()), "JUERGEN");
    // The top digits sum to 1+6+5+2+3+5+5 = 27, then 2+7 = 9; the chain stops at one digit.
    EXPECT_EQ(S(d.Quersumme()), "27 / 9");
    // The golden triangle is the last two-digit row and the digit below it: 43 and 7.
    EXPECT_EQ(S(d.GoldenTriangle()), "437");
    EXPECT_FALSE(d.IsDate());
    // Seven rows give 6+5+4+3+2+1 = 21 pairs, each coded as left, right and their reduced sum; 933
    // comes twice (9,3 in 99349 and in 9374), so 20 codes remain, the doubled one first and the
    // rest in rising order.
    ASSERT_EQ(d.PairCounts().size(), 20u);
    EXPECT_EQ(S(d.PairCounts()[0].first), "933");
    EXPECT_EQ(d.PairCounts()[0].second, 2);
    EXPECT_EQ(S(d.PairCounts()[1].first), "123");
    EXPECT_EQ(S(d.PairCounts()[2].first), "167");
    EXPECT_EQ(S(d.PairCounts()[3].first), "235");
    for (size_t i = 1; i < d.PairCounts().size(); ++i) {
        EXPECT_EQ(d.PairCounts()[i].second, 1);
        if (i > 1) {
            EXPECT_LT(d.PairCounts()[i - 1].first.ToLong(), d.PairCounts()[i].first.ToLong());
        }
    }
}

struct GroupCase {
    const char *text, *separator;
    Rows_ rows;
    const char *source, *quersumme, *golden;
};

TEST(TDreiecke, DigitGroups) {
    const GroupCase cases[] = {
        {"29.02.1960", ".", {"227", "49", "4"}, "29 02 1960", "29 / 11 / 2", "494"},
        {"23:50", ":", {"55", "1"}, "23 50", "10 / 1", "551"},
        {"01.01.2000", ".", {"112", "23", "5"}, "01 01 2000", "4", "235"},
        {"12 345", " ", {"33", "6"}, "12 345", "15 / 6", "336"},
        // A blank in a masked date counts as 0.
        {"1 .02.1960", ".", {"127", "39", "3"}, "1  02 1960", "19 / 10 / 1", "393"},
    };
    // Each group is reduced to one digit first: 29 gives 2, 02 gives 2, 1960 gives 16 and then 7,
    // so the top row is 227; the Quersumme runs over every digit, 29, 11, 2, and the source shows
    // groups split by blanks.
    for (const auto &c : cases) {
        TDreiecke d;
        d.SetDigitGroups(FString(c.text), FString(c.separator));
        EXPECT_EQ(Rows(d), c.rows) << c.text;
        EXPECT_EQ(S(d.GoldenTriangle()), c.golden) << c.text;
        EXPECT_EQ(S(d.SourceText()), c.source) << c.text;
        EXPECT_EQ(S(d.Quersumme()), c.quersumme) << c.text;
        EXPECT_TRUE(d.IsDate());
    }
    // The date's pyramid 227, 49, 4 holds only three pairs, (2,2) and (2,7) in the top row and
    // (4,9) below, so three codes.
    TDreiecke date;
    date.SetDigitGroups(FString("29.02.1960"), FString("."));
    ASSERT_EQ(date.PairCounts().size(), 3u);
    EXPECT_EQ(S(date.PairCounts()[0].first), "224");
    EXPECT_EQ(S(date.PairCounts()[1].first), "279");
    EXPECT_EQ(S(date.PairCounts()[2].first), "494");
}

TEST(TDreiecke, ShortKeysClearThePyramid) {
    TDreiecke d;
    d.SetText(FString("Anna"));
    ASSERT_FALSE(d.Rows().empty());
    // A one-letter text gives one digit, too few for a pair, so rows, pair codes, Quersumme and
    // golden triangle are all emptied rather than kept from Anna.
    d.SetText(FString("A"));
    EXPECT_TRUE(d.Rows().empty());
    EXPECT_TRUE(d.PairCounts().empty());
    EXPECT_EQ(S(d.Quersumme()), "");
    EXPECT_EQ(S(d.GoldenTriangle()), "");
}

TEST(TDreiecke, TwoDigitsGiveOneTriangleThatIsGolden) {
    TDreiecke d;
    d.SetText(FString("AB"));
    EXPECT_EQ(Rows(d), (Rows_{"12", "3"}));
    ASSERT_EQ(d.PairCounts().size(), 1u);
    EXPECT_EQ(S(d.PairCounts()[0].first), "123");
    EXPECT_EQ(S(d.GoldenTriangle()), "123");
}

TEST(TDreiecke, SameTextIsNotRecomputedButADateAlwaysIs) {
    TDreiecke d;
    d.SetText(FString("Anna"));
    // Compute overwrites the rows directly; since SetText with anna leaves 99 in place, a text
    // differing only in case is not computed again.
    d.Compute(FString("99")); // poke the rows to see whether SetText recomputes
    d.SetText(FString("anna"));
    EXPECT_EQ(Rows(d)[0], "99");
    // After digit groups the last input was a date, so the same text is computed again, giving
    // 1551, and the pyramid is no longer a date.
    d.SetDigitGroups(FString("29.02.1960"), FString("."));
    d.SetText(FString("anna"));
    EXPECT_EQ(Rows(d)[0], "1551");
    EXPECT_FALSE(d.IsDate());
}

TEST(TDreiecke, PairsSortByCountThenCode) {
    TDreiecke d;
    d.Compute(FString("1111"));
    // rows 1111, 222, 44, 8: 112 three times, 224 twice, 448 once
    ASSERT_EQ(d.PairCounts().size(), 3u);
    EXPECT_EQ(S(d.PairCounts()[0].first), "112");
    EXPECT_EQ(d.PairCounts()[0].second, 3);
    EXPECT_EQ(S(d.PairCounts()[1].first), "224");
    EXPECT_EQ(S(d.PairCounts()[2].first), "448");
    EXPECT_EQ(S(d.Quersumme()), "4");
}

TEST(TDreiecke, TheQuersummeAloneIsThePyramids) {
    // QuersummeOf and QuersummeOfGroups work from the input alone and must match a built pyramid,
    // also for the empty and one-letter texts whose pyramid is cleared and for groups with no
    // digits at all.
    for (const char *text : {"", "A", "Anna", "Max Mustermann", "12 345", "heile deinen K\xF6rper", "0", "00"}) {
        TDreiecke d;
        d.SetText(FString(text));
        EXPECT_EQ(std::string(TDreiecke::QuersummeOf(TFormatedText(FString(text))).View()),
                  std::string(d.Quersumme().View()))
            << text;
    }
    for (const char *groups : {"29.02.1960", "1 .02.1960", "23:50", "..", "12 345"}) {
        TDreiecke d;
        d.SetDigitGroups(FString(groups), FString("."));
        EXPECT_EQ(std::string(TDreiecke::QuersummeOfGroups(FString(groups), FString(".")).View()),
                  std::string(d.Quersumme().View()))
            << groups;
    }
}

TEST(TDreiecke, TheGoldenTriangleOfLongDigitStringsIsTheFootOfThePyramid) {
    // The foot reduced row by row, as the pyramid does it.
    const auto byRows = [](const std::string &digits) {
        // Works on digit values in place: each pass sets row[i] from row[i] and row[i+1], and
        // since row[i+1] is changed only after it is read, going left to right is enough; pop_back
        // then drops the stale last entry.
        std::string row = digits;
        for (char &c : row)
            c = static_cast<char>(c - '0');
        while (row.size() > 2) {
            for (size_t i = 0; i + 1 < row.size(); ++i)
                row[i] = static_cast<char>(ReducedPair(row[i], row[i + 1]));
            row.pop_back();
        }
        return std::string{static_cast<char>('0' + row[0]), static_cast<char>('0' + row[1]),
                           static_cast<char>('0' + ReducedPair(row[0], row[1]))};
    };
    // A fixed linear congruential generator, so every run sees the same digits; its top byte picks
    // each digit, and in the fifth round all but the last two digits are 0.
    uint32_t x = 7;
    for (int length = 3; length < 400; length += 7) {
        for (int round = 0; round < 5; ++round) {
            std::string digits;
            for (int i = 0; i < length; ++i) {
                x = x * 1664525 + 1013904223;
                // Zeros now and then, and whole runs of them.
                digits += static_cast<char>('0' + (round == 4 && i < length - 2 ? 0 : (x >> 24) % 10));
            }
            EXPECT_EQ(std::string(GoldenTriangleOf(FString(digits.c_str())).View()), byRows(digits)) << digits;
        }
    }
}

TEST(TDreiecke, ListsCountAPyramidAsItsWindowBuildsIt) {
    const struct {
        const char *text;
        bool dateOrTime;
        const char *quersumme;
        const char *golden;
    } cases[] = {
        {"29.02.1960", true, "29 / 11 / 2", "494"}, // by its letters and digits it would be 955
        {"29.02.1960", false, "29 / 11 / 2", "955"},
        {"12:45", true, "12 / 3", "393"},
        {"12.03.    ", true, "6", "336"},
        {"5 .  .    ", true, "5", ""},
        {"  .  .    ", true, "", ""},
        {"Anna", false, "12 / 3", "775"},
        {"A", false, "", ""},
        {"5 Tage", false, "18 / 9", "538"},
        {"heile deinen K\xF6rper", false, nullptr, nullptr},
        {"1234567890123456789012345678901234567890123456789012345678901234567890", false, nullptr, nullptr},
    };
    // SetInput with dateOrTime reads the text as digit groups: 29.02.1960 gives golden 494 that
    // way but 955 as plain text, and a date with one filled group has a Quersumme but no triangle.
    // The last two cases only check that NumbersOf agrees with the built pyramid.
    for (const auto &c : cases) {
        TDreiecke built;
        built.SetInput(FString(c.text), c.dateOrTime);
        const TDreiecke::TNumbers numbers = TDreiecke::NumbersOf(FString(c.text), c.dateOrTime);
        EXPECT_EQ(S(numbers.Quersumme), S(built.Quersumme())) << c.text;
        EXPECT_EQ(S(numbers.GoldenTriangle), S(built.GoldenTriangle())) << c.text;
        if (c.quersumme) {
            EXPECT_EQ(S(numbers.Quersumme), c.quersumme) << c.text;
            EXPECT_EQ(S(numbers.GoldenTriangle), c.golden) << c.text;
        }
    }
}

// Only a few rows are kept: every row read back, whole or as a block of a view, is the row made
// from the one above it, across the kept rows, and the digit counts are those of all rows.
TEST(TDreiecke, RowsAndBlocksAreMadeAgainFromTheRowAbove) {
    // Top rows of 2 to 1500 digits; made holds every row, n digits down to 1, built here with
    // ReducedPair to compare with what TDreiecke gives back.
    for (const size_t n : {size_t(2), size_t(17), size_t(64), size_t(1500)}) {
        std::string top;
        for (size_t i = 0; i < n; ++i)
            top += static_cast<char>('0' + (i * 7 + i / 10) % 10);
        Rows_ made{top};
        while (made.back().size() > 1) {
            std::string below;
            for (size_t i = 0; i + 1 < made.back().size(); ++i)
                below += static_cast<char>('0' + ReducedPair(made.back()[i] - '0', made.back()[i + 1] - '0'));
            made.push_back(below);
        }
        TDreiecke d;
        d.Compute(FString(top.c_str()));
        ASSERT_EQ(d.RowCount(), n);
        EXPECT_EQ(Rows(d), made) << n;
        // For n = 1500 the counts span 1500·1501/2 = 1,125,750 digits, every row included.
        std::array<uint64_t, 10> counts{};
        for (const std::string &row : made)
            for (const char c : row)
                ++counts[static_cast<size_t>(c - '0')];
        EXPECT_EQ(d.DigitCounts(), counts) << n;
        const size_t firstRows[] = {0, n / 3, n - 1};
        for (const size_t first : firstRows)
            for (const size_t pos : {size_t(0), n / 5}) {
                std::vector<std::string> block;
                d.Block(first, first + 40, pos, pos + 30, block);
                // Block takes rows first to first+40 inclusive, cut at the last row n-1, and 30
                // columns from pos: for n = 17 and first = 0 that is rows 0 to 16, 17 rows; a row
                // no longer than pos gives an empty string.
                ASSERT_EQ(block.size(), std::min(first + 40, n - 1) - first + 1) << n;
                for (size_t k = 0; k < block.size(); ++k) {
                    const std::string &row = made[first + k];
                    EXPECT_EQ(block[k], pos < row.size() ? row.substr(pos, 30) : std::string()) << n << " " << k;
                }
            }
    }
}

namespace {

// Everything a reader gets from a pyramid: its numbers, and its rows (all of them, or blocks
// at its corners, along its right edge and at a few places between).
void ExpectSamePyramid(const TDreiecke &typed, const TDreiecke &built, bool allRows, const std::string &what) {
    ASSERT_EQ(typed.RowCount(), built.RowCount()) << what;
    EXPECT_EQ(S(typed.SourceText()), S(built.SourceText())) << what;
    EXPECT_EQ(S(typed.Quersumme()), S(built.Quersumme())) << what;
    EXPECT_EQ(S(typed.GoldenTriangle()), S(built.GoldenTriangle())) << what;
    EXPECT_EQ(typed.DigitCounts(), built.DigitCounts()) << what;
    EXPECT_EQ(typed.IsDate(), built.IsDate()) << what;
    ASSERT_EQ(typed.PairCounts().size(), built.PairCounts().size()) << what;
    for (size_t i = 0; i < typed.PairCounts().size(); ++i) {
        EXPECT_EQ(S(typed.PairCounts()[i].first), S(built.PairCounts()[i].first)) << what << " " << i;
        EXPECT_EQ(typed.PairCounts()[i].second, built.PairCounts()[i].second) << what << " " << i;
    }
    if (allRows) {
        EXPECT_EQ(Rows(typed), Rows(built)) << what;
        return;
    }
    const size_t n = typed.RowCount();
    // Blocks at the top, a third and just past half way down and at the last 40 rows, each at
    // column 0, a fifth across and the last 30 digits of row first, which has n - first digits.
    for (const size_t first : {size_t(0), n / 3, n / 2 + 7, n > 40 ? n - 40 : 0})
        for (const size_t pos : {size_t(0), n / 5, n > first + 30 ? n - first - 30 : 0}) {
            std::vector<std::string> a, b;
            typed.Block(first, first + 40, pos, pos + 30, a);
            built.Block(first, first + 40, pos, pos + 30, b);
            EXPECT_EQ(a, b) << what << " " << first << " " << pos;
        }
}

// The texts a user types: a letter (or a digit, or an umlaut) at the end most of the time, now
// and then the last one taken back, rarely a change in the middle.
std::vector<std::string> TypedTexts(std::mt19937 &random, const std::string &alphabet, size_t steps) {
    std::vector<std::string> texts;
    std::string text;
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> kind(0, 99);
    for (size_t i = 0; i < steps; ++i) {
        // About a quarter of steps take the last letter back, three in a hundred change the middle
        // one once there are more than two, and all others append; an empty or short text falls
        // through to appending.
        const int k = kind(random);
        if (k < 25 && !text.empty())
            text.pop_back();
        else if (k < 28 && text.size() > 2)
            text[text.size() / 2] = alphabet[pick(random)];
        else
            text += alphabet[pick(random)];
        texts.push_back(text);
    }
    return texts;
}

} // namespace

// A pyramid that follows typing at the end of its text is the one built anew from the text, for
// every kind of text: letters, umlauts and ß (two digits each), digits, dates, one letter, none.
TEST(TDreiecke, TypingAtTheEndGivesThePyramidBuiltAnew) {
    const struct {
        std::string alphabet;
        bool dateOrTime;
    } kinds[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ  \xC4\xD6\xDC\xE4\xF6\xFC\xDF", false},
        {"0123456789", false},
        {"AEIOU0123456789", false},
        {"0123456789. :", true},
        {"A", false},
    };
    // A fixed seed keeps the texts the same on every run; the one generator runs on across kinds,
    // so each kind's texts follow from the draws before it.
    std::mt19937 random(29);
    for (const auto &kind : kinds) {
        TDreiecke typed;
        size_t step = 0;
        for (const std::string &text : TypedTexts(random, kind.alphabet, 400)) {
            typed.SetInput(FString(text.c_str()), kind.dateOrTime);
            TDreiecke built;
            built.SetInput(FString(text.c_str()), kind.dateOrTime);
            // All rows are compared only below 120 characters; longer pyramids are compared by
            // blocks to keep the test quick.
            ExpectSamePyramid(typed, built, text.size() < 120, kind.alphabet + " " + std::to_string(step++));
        }
        // Back to one letter and to none.
        for (const char *text : {"Q", ""}) {
            typed.SetInput(FString(text), kind.dateOrTime);
            TDreiecke built;
            built.SetInput(FString(text), kind.dateOrTime);
            ExpectSamePyramid(typed, built, true, text);
        }
    }
}

// At the bound of the pyramid: typed letter by letter up to it (its kept rows thinned out as it
// grows), back and on again.
TEST(TDreiecke, TypingUpToTheBoundGivesThePyramidBuiltAnew) {
    std::string text;
    TDreiecke typed;
    std::vector<std::string> texts;
    // Eight letters a time (a short paste at the end), so that the test stays quick.
    for (size_t i = 0; text.size() < TDreiecke::kMaxDigits - 12; ++i) {
        text += "KALVORABERG"[i % 11];
        if (text.size() % 8 != 0 && text.size() != TDreiecke::kMaxDigits - 12)
            continue;
        typed.SetText(FString(text.c_str()));
        if (text.size() == 3000) {
            TDreiecke built;
            built.SetText(FString(text.c_str()));
            ExpectSamePyramid(typed, built, false, "3000");
        }
    }
    // Ten letters and ß, which counts two digits, add 12, so texts[10] stands exactly at
    // kMaxDigits, as the last line checks.
    for (const char c : std::string("MISCHFELDE\xDF"))
        texts.push_back(text += c); // 12 digits more: at the bound
    // Five letters back (ß, E, D, L and E, six digits), then Ä on again; a new pyramid is compared
    // at every fourth text and at the last.
    for (int i = 0; i < 5; ++i)
        texts.push_back(text = text.substr(0, text.size() - 1));
    texts.push_back(text += "\xC4");
    for (size_t i = 0; i < texts.size(); ++i) {
        typed.SetText(FString(texts[i].c_str()));
        if (i % 4 != 3 && i + 1 != texts.size())
            continue;
        TDreiecke built;
        built.SetText(FString(texts[i].c_str()));
        ExpectSamePyramid(typed, built, false, std::to_string(i));
    }
    EXPECT_EQ(NormalizeText(FString(texts[10].c_str())).Length(), TDreiecke::kMaxDigits);
}
