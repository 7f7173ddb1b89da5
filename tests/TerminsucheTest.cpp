/*
 * Tests the date search: DateNumbers for single dates, Terminsuche::Search over ranges with and
 * without a TTerminWunsch filter, the refusal texts for impossible triangles and bad ranges, and
 * Datum parsing. Hand-checked rows and a second computation through TDreiecke and TFormatedText,
 * done by LongWay, serve as the expected values. D parses test dates and records a failure when
 * parsing fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Dreiecke.h"
#include "engine/FormatedText.h"
#include "engine/Terminsuche.h"

namespace {

// A failed parse is reported as a test failure, but D still returns the default TDatum so the
// calling test keeps running.
TDatum D(const char *text) {
    TDatum date;
    EXPECT_TRUE(Datum::Parse(text, date)) << text;
    return date;
}

// A date's numbers the long way: the chart's date row (Quersumme of a pyramid set with the
// digit groups, golden triangle of a formatted text set with them).
struct TLongWay {
    std::string chain, triangle;
};
// LongWay formats the date and feeds the same text, with "." as the separator, to both a TDreiecke
// and a TFormatedText. It returns their Quersumme chain and golden triangle as strings, an
// independent path to compare DateNumbers against.
TLongWay LongWay(const TDatum &date) {
    const FString text(Datum::Format(date).c_str());
    TDreiecke pyramid;
    pyramid.SetDigitGroups(text, FString("."));
    TFormatedText formatted;
    formatted.SetDigitGroups(text, FString("."));
    return {std::string(pyramid.Quersumme().View()), std::string(formatted.GoldenTriangle().View())};
}

} // namespace

// Each row pairs a date with its chain, its three-digit golden triangle, its weekday abbreviation
// and its chain end. The end is the chain's last number, so "29 / 11 / 2" ends in 2. The rows
// include a leap day and the first and last days of the calendar.
TEST(Terminsuche, HandCheckedDatesGiveTheChartRowsNumbers) {
    const struct {
        const char *date, *chain, *triangle, *weekday;
        int end;
    } rows[] = {
        {"29.02.1960", "29 / 11 / 2", "494", "Mo", 2}, {"01.01.2000", "4", "235", "Sa", 4},
        {"31.12.9999", "43 / 7", "731", "Fr", 7},      {"01.01.0001", "3", "224", "Mo", 3},
        {"13.12.2026", "17 / 8", "742", "So", 8},      {"19.09.1999", "47 / 11 / 2", "112", "So", 2},
    };
    for (const auto &row : rows) {
        const TDatum date = D(row.date);
        const TDatumZahlen n = DateNumbers(date);
        EXPECT_EQ(n.Chain(), row.chain) << row.date;
        EXPECT_EQ(n.GoldenTriangle(), row.triangle) << row.date;
        EXPECT_EQ(n.ChainEnd(), row.end) << row.date;
        EXPECT_STREQ(Datum::WeekdayName(Datum::Weekday(date)), row.weekday) << row.date;
        const TLongWay chart = LongWay(date);
        EXPECT_EQ(n.Chain(), chart.chain) << row.date;
        EXPECT_EQ(n.GoldenTriangle(), chart.triangle) << row.date;
    }
    // FormatTriangle spreads a three-digit triangle into the " / " form: "494" for 29.02.1960
    // becomes "4 / 9 / 4".
    EXPECT_EQ(std::string(FormatTriangle(FString(DateNumbers(D("29.02.1960")).GoldenTriangle().c_str())).View()),
              "4 / 9 / 4");
}

// Every day of a leap year, searched without a wish, against the day's numbers one by one.
TEST(Terminsuche, TheSearchOfAYearGivesEveryDaysNumbersAsComputedOneByOne) {
    // An empty wish keeps every day. 2024 is a leap year, so there are 366 results in consecutive
    // day-number order. Each is also checked against LongWay, its stored weekday and a DayNumber
    // to FromDayNumber round trip.
    const std::vector<TTermin> all = Terminsuche::Search(D("01.01.2024"), D("31.12.2024"), {});
    ASSERT_EQ(all.size(), 366u);
    int64_t expectedDay = Datum::DayNumber(D("01.01.2024"));
    for (const TTermin &t : all) {
        ASSERT_EQ(Datum::DayNumber(t.date), expectedDay++);
        const TLongWay chart = LongWay(t.date);
        EXPECT_EQ(t.numbers.Chain(), chart.chain) << Datum::Format(t.date);
        EXPECT_EQ(t.numbers.GoldenTriangle(), chart.triangle) << Datum::Format(t.date);
        EXPECT_EQ(t.weekday, Datum::Weekday(t.date));
        EXPECT_EQ(Datum::FromDayNumber(Datum::DayNumber(t.date)), t.date);
    }
}

// A wish keeps exactly the days that meet it, still in date order, across a year's end.
TEST(Terminsuche, AWishKeepsTheDaysThatMeetIt) {
    const TDatum from = D("15.11.1999"), to = D("15.02.2001");
    // The unfiltered search is the reference, and each wish is applied to it by hand. Target 0 and
    // an empty triangle mean no condition. weekdays is a bit mask tested with 1 << weekday, so
    // 0x7F allows every weekday value from 0 to 6.
    const std::vector<TTermin> all = Terminsuche::Search(from, to, {});
    const TTerminWunsch wishes[] = {{2, "", 0x7F}, {0, "494", 0x7F}, {7, "", 0x01 | 0x40}, {3, "112", 0x7F}};
    for (const TTerminWunsch &wish : wishes) {
        std::vector<std::string> expected, found;
        for (const TTermin &t : all)
            if ((wish.target == 0 || t.numbers.ChainEnd() == wish.target) &&
                (wish.triangle.empty() || t.numbers.GoldenTriangle() == wish.triangle) &&
                (wish.weekdays & (1 << t.weekday)))
                expected.push_back(Datum::Format(t.date));
        for (const TTermin &t : Terminsuche::Search(from, to, wish))
            found.push_back(Datum::Format(t.date));
        // A wish that matched nothing would let the equality check pass trivially, so each wish
        // must match at least one day.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(found, expected) << wish.target << " " << wish.triangle;
    }
}

TEST(Terminsuche, ATriangleNoDateCanHaveIsRefusedWithAReason) {
    // 494 and 999 are accepted. 495 is refused with a reason that states the rule: the lower digit
    // must be the Quersumme of the upper two, and 4 + 9 = 13 reduces to 4. A code with a zero,
    // only two digits or a non-digit is refused too.
    EXPECT_EQ(Terminsuche::TriangleRefusal("494"), "");
    EXPECT_EQ(Terminsuche::TriangleRefusal("999"), "");
    EXPECT_EQ(Terminsuche::TriangleRefusal("495"),
              "Kein Datum hat das Goldene Dreieck 4 / 9 / 5: die untere Ziffer ist die Quersumme der beiden "
              "oberen (4 + 9 ergibt 4).");
    EXPECT_NE(Terminsuche::TriangleRefusal("404").find("0"), std::string::npos);
    EXPECT_NE(Terminsuche::TriangleRefusal("49"), "");
    EXPECT_NE(Terminsuche::TriangleRefusal("4x4"), "");
    // Every possible code occurs within a few years; every refused one never does.
    std::vector<bool> seen(1000);
    for (const TTermin &t : Terminsuche::Search(D("01.01.2000"), D("31.12.2030"), {}))
        seen[static_cast<size_t>(std::stoi(t.numbers.GoldenTriangle()))] = true;
    for (int code = 0; code < 1000; ++code) {
        char text[4];
        std::snprintf(text, sizeof text, "%03d", code);
        EXPECT_EQ(seen[static_cast<size_t>(code)], Terminsuche::TriangleRefusal(text).empty()) << text;
    }
    EXPECT_TRUE(Terminsuche::Search(D("01.01.2000"), D("31.12.2030"), {0, "495", 0x7F}).empty());
}

TEST(Terminsuche, DatesAndRangesOutsideTheCalendarAreRefused) {
    TDatum date;
    // Parse accepts only real calendar dates from year 1 on, written with a two-digit day, a
    // two-digit month, a four-digit year and dots. 1900 has no 29 February, but 2000 does.
    for (const char *bad : {"29.02.1900", "31.04.2020", "00.01.2020", "01.13.2020", "01.01.0000", "1.1.2020",
                            "01-01-2020", "01.01.20201", "aa.bb.cccc"})
        EXPECT_FALSE(Datum::Parse(bad, date)) << bad;
    EXPECT_TRUE(Datum::Parse("29.02.2000", date));
    // RangeRefusal allows at most 1,000 years: from 29.02.2000, an end of 28.02.3000 passes but
    // 01.03.3000 is refused. A reversed range gives an empty search, and a one-day range gives one
    // result.
    EXPECT_EQ(Terminsuche::RangeRefusal(D("02.01.2020"), D("01.01.2020")), "Der Zeitraum endet vor seinem Anfang.");
    EXPECT_EQ(Terminsuche::RangeRefusal(D("29.02.2000"), D("28.02.3000")), "");
    EXPECT_EQ(Terminsuche::RangeRefusal(D("29.02.2000"), D("01.03.3000")), "Der Zeitraum ist länger als 1.000 Jahre.");
    EXPECT_EQ(Terminsuche::Search(D("01.01.2020"), D("01.01.2020"), {}).size(), 1u);
    EXPECT_TRUE(Terminsuche::Search(D("02.01.2020"), D("01.01.2020"), {}).empty());
    // The calendar's last day is searched without running past it.
    EXPECT_EQ(Terminsuche::Search(D("25.12.9999"), D("31.12.9999"), {}).size(), 7u);
}
