/*
 * Checks the three German sort keys. TextKey orders CP1252 names the way a German reader expects,
 * DateKey orders DD.MM.YYYY strings by calendar date, and NumberKey orders digit strings by value;
 * every check compares keys with operator<.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "util/Cp1252.h"
#include "util/GermanSort.h"

namespace {

// The literals here are UTF-8 source text, but TextKey is given CP1252 bytes, so each name is
// converted first.
std::string Text1252(const char *utf8) {
    return std::string(Cp1252::FromUtf8(utf8).View());
}

struct TOrderCase {
    const char *before;
    const char *after;
};

class TextOrder : public ::testing::TestWithParam<TOrderCase> {};

TEST_P(TextOrder, FirstSortsBeforeSecond) {
    const TOrderCase c = GetParam();
    EXPECT_LT(GermanSort::TextKey(Text1252(c.before)), GermanSort::TextKey(Text1252(c.after)))
        << c.before << " / " << c.after;
}

// Muller, Müller, Mullerin shows an umlaut ranking as its base letter, with the umlaut deciding
// only an otherwise equal pair; anna before Berta shows case does not decide; the empty string
// precedes any letter.
INSTANTIATE_TEST_SUITE_P(GermanReader, TextOrder,
                         ::testing::Values(TOrderCase{"Ärmel", "Zimmermann"}, TOrderCase{"Çelik", "Zimmermann"},
                                           TOrderCase{"von Bergen", "Zimmermann"}, TOrderCase{"Anna", "Ärmel"},
                                           TOrderCase{"Ärmel", "Berta"}, TOrderCase{"Otto", "Özlem"},
                                           TOrderCase{"Özlem", "Paul"}, TOrderCase{"Muller", "Müller"},
                                           TOrderCase{"Müller", "Mullerin"}, TOrderCase{"anna", "Berta"},
                                           TOrderCase{"Strasse", "Straßer"}, TOrderCase{"Ubel", "Übel"},
                                           TOrderCase{"", "A"}, TOrderCase{"Max", "Maximilian"}));

struct TDateCase {
    const char *before;
    const char *after;
};

class DateOrder : public ::testing::TestWithParam<TDateCase> {};

TEST_P(DateOrder, EarlierSortsFirst) {
    const TDateCase c = GetParam();
    EXPECT_LT(GermanSort::DateKey(c.before), GermanSort::DateKey(c.after)) << c.before << " / " << c.after;
}

// The year outweighs day and month (01.02.1970 before 02.01.1971); a blank or empty date sorts
// before any real date, and a date with only its year sorts before a full date of that year.
INSTANTIATE_TEST_SUITE_P(Chronological, DateOrder,
                         ::testing::Values(TDateCase{"03.10.1955", "01.01.1965"}, TDateCase{"01.01.1965", "02.02.2002"},
                                           TDateCase{"31.12.1964", "01.01.1965"}, TDateCase{"01.02.1970", "02.01.1971"},
                                           TDateCase{"  .  .    ", "01.01.0001"}, TDateCase{"", "01.01.1900"},
                                           TDateCase{"  .  .1970", "01.01.1970"}));

TEST(NumberOrder, ByValue) {
    // Plain string order would put 10 before 5 and 9; the expected result follows value, with the
    // empty entry first.
    std::vector<std::string> numbers{"9", "472", "10", "", "33", "5"};
    std::sort(numbers.begin(), numbers.end(),
              [](const auto &a, const auto &b) { return GermanSort::NumberKey(a) < GermanSort::NumberKey(b); });
    EXPECT_EQ(numbers, (std::vector<std::string>{"", "5", "9", "10", "33", "472"}));
}

} // namespace
