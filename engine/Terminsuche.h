#pragma once

// The numbers of a calendar date, as the chart's date rows and the date pyramid give them, and
// the search of a range of dates for a wished chain end, golden triangle and weekdays.
//   range + wish -> SearchDates (day by day, numbers kept up as the date moves on) -> dates

#include <cstdint>
#include <string>
#include <vector>

#include "util/HashList.h"

// A day of the Gregorian calendar (also before its introduction), years 1 to 9999.
struct TDatum {
    int day = 1, month = 1, year = 1;
    bool operator==(const TDatum &) const = default;
};

namespace Datum {

bool IsValid(const TDatum &date);
int DaysInMonth(int month, int year);
// Days counted from 01.01.1970 (negative before it).
int64_t DayNumber(const TDatum &date);
TDatum FromDayNumber(int64_t days);
// 0 Monday to 6 Sunday.
int Weekday(const TDatum &date);
// "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So".
const char *WeekdayName(int weekday);
// The weekday of a name of WeekdayName, or -1.
int WeekdayOf(const std::string &name);
// "TT.MM.JJJJ": exactly that form and a day that exists; false for anything else.
bool Parse(const std::string &text, TDatum &date);
std::string Format(const TDatum &date);
// The same day so many years later; 29 February becomes 28 February in a common year.
TDatum AddYears(const TDatum &date, int years);

} // namespace Datum

// A date's numbers: the Quersumme of all eight digits with its one-step reductions, and the
// golden triangle of the day, month and year each reduced to one digit.
struct TDatumZahlen {
    int sum = 0;           // all eight digits added up
    uint8_t triangle[3]{}; // the golden triangle's digits

    int ChainEnd() const;
    // "29 / 11 / 2", as the chart's Quersumme column shows it.
    std::string Chain() const;
    // "494", the code; FormatTriangle gives "4 / 9 / 4".
    std::string GoldenTriangle() const;
};

TDatumZahlen DateNumbers(const TDatum &date);

struct TTerminWunsch {
    int target = 0;          // the wished chain end, 1 to 9; 0 for any
    std::string triangle;    // three digits, or empty for any
    uint8_t weekdays = 0x7F; // bit 0 Monday to bit 6 Sunday
};

struct TTermin {
    TDatum date;
    int weekday = 0; // 0 Monday to 6 Sunday
    TDatumZahlen numbers;
};

namespace Terminsuche {

// The longest range searched: its end at most this many years after its start.
constexpr int kMaxYears = 1000;

// Why no date can have this golden triangle (German, UTF-8), or empty when some date can.
std::string TriangleRefusal(const std::string &triangle);
// Why the range cannot be searched (German, UTF-8), or empty.
std::string RangeRefusal(const TDatum &from, const TDatum &to);
bool Meets(const TTermin &termin, const TTerminWunsch &wish);

// Every date from from to to (both included) that meets the wish, in date order. An invalid
// range or an impossible triangle gives none.
std::vector<TTermin> Search(const TDatum &from, const TDatum &to, const TTerminWunsch &wish);

} // namespace Terminsuche
