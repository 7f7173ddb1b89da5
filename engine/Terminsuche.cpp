/*
 * Computes a date's digit-sum chain and golden triangle, converts between dates and a day count,
 * and searches a range of dates for those that meet a wish. Search first rejects a bad range or an
 * impossible triangle through the same refusal functions a caller can show. It then walks the
 * range with a TWalker that moves one day at a time and sums again only the day, month or year
 * group that changed. Each day becomes a TTermin, and Meets keeps it or not by weekday bit, chain
 * end and triangle code.
 */
#include "engine/Terminsuche.h"

#include <cstdio>

#include "engine/FormatedText.h"

namespace {

// Zero and negative numbers give 0; 1960 gives 16.
int DigitSumOf(int n) {
    int sum = 0;
    for (; n > 0; n /= 10)
        sum += n % 10;
    return sum;
}

// The full reduction to one digit (0 stays 0).
int Reduced(int n) {
    // Uses the mod 9 rule instead of repeated digit sums: 29 gives 1 + 28 % 9 = 2, and 18 gives 9,
    // not 0.
    return n <= 0 ? 0 : 1 + (n - 1) % 9;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Packs the three digits into one number, 4, 9, 4 into 494, so it can be compared with
// WishedTriangle.
int TriangleCode(const TDatumZahlen &numbers) {
    return numbers.triangle[0] * 100 + numbers.triangle[1] * 10 + numbers.triangle[2];
}

// The numbers of a date, kept up as the date moves on by one day: only the group that changed
// is summed again.
class TWalker {
public:
    explicit TWalker(const TDatum &date) : m_date(date), m_weekday(Datum::Weekday(date)) {
        m_daySum = DigitSumOf(date.day);
        m_monthSum = DigitSumOf(date.month);
        m_yearSum = DigitSumOf(date.year);
    }

    const TDatum &Date() const { return m_date; }
    int WeekdayNow() const { return m_weekday; }
    // Adding the three group sums gives the digit sum of all eight digits: 29.11.1960 gives 11 + 2
    // + 16 = 29. Each group is reduced to one digit before the triangle is formed, and the third
    // digit comes from the first two.
    TDatumZahlen Numbers() const {
        TDatumZahlen n;
        n.sum = m_daySum + m_monthSum + m_yearSum;
        const int a = Reduced(m_daySum), b = Reduced(m_monthSum), c = Reduced(m_yearSum);
        n.triangle[0] = static_cast<uint8_t>(ReducedPair(a, b));
        n.triangle[1] = static_cast<uint8_t>(ReducedPair(b, c));
        n.triangle[2] = static_cast<uint8_t>(ReducedPair(n.triangle[0], n.triangle[1]));
        return n;
    }

    // The weekday always moves on; within a month only the day sum changes. On the first of a
    // month the day sum is 1 without counting, and the year sum is summed again only when December
    // rolls over.
    void Next() {
        m_weekday = m_weekday == 6 ? 0 : m_weekday + 1;
        if (m_date.day < Datum::DaysInMonth(m_date.month, m_date.year)) {
            ++m_date.day;
            m_daySum = DigitSumOf(m_date.day);
            return;
        }
        m_date.day = 1;
        m_daySum = 1;
        if (m_date.month < 12) {
            ++m_date.month;
        } else {
            m_date.month = 1;
            ++m_date.year;
            m_yearSum = DigitSumOf(m_date.year);
        }
        m_monthSum = DigitSumOf(m_date.month);
    }

private:
    TDatum m_date;
    int m_weekday;
    int m_daySum = 0, m_monthSum = 0, m_yearSum = 0;
};

// Gives -1 for a text that is not three long, which no TriangleCode (0 to 999) equals. Digits are
// not checked here, because Search refuses such triangles before it calls Meets.
int WishedTriangle(const std::string &triangle) {
    if (triangle.size() != 3)
        return -1;
    return (triangle[0] - '0') * 100 + (triangle[1] - '0') * 10 + (triangle[2] - '0');
}

} // namespace

namespace Datum {

bool IsValid(const TDatum &date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.month, date.year);
}

int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The civil-from-days and days-from-civil algorithms (eras of 400 years).
int64_t DayNumber(const TDatum &date) {
    // Counts years from March, so the leap day is the last day of the year and mp 0 is March. For
    // 01.01.1970: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DayNumber: it takes apart the same March-based era, year of era and day of year,
// then shifts month and year back to a January start.
TDatum FromDayNumber(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {day, month, static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0))};
}

// Day 0 is a Thursday, weekday 3 in this numbering, hence the + 3. In C++ the remainder of a
// negative day count is negative, so it is lifted by 7.
int Weekday(const TDatum &date) {
    // 01.01.1970 was a Thursday.
    const int64_t w = (DayNumber(date) + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

const char *WeekdayName(int weekday) {
    static const char *const kNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return weekday >= 0 && weekday < 7 ? kNames[weekday] : "";
}

int WeekdayOf(const std::string &name) {
    for (int w = 0; w < 7; ++w)
        if (name == WeekdayName(w))
            return w;
    return -1;
}

// Reads exactly two, two and four digits at fixed places, so "1.1.2000" is refused. date is
// written only when the parsed day exists.
bool Parse(const std::string &text, TDatum &date) {
    if (text.size() != 10 || text[2] != '.' || text[5] != '.')
        return false;
    int values[3] = {0, 0, 0};
    const int starts[3] = {0, 3, 6}, lengths[3] = {2, 2, 4};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < lengths[g]; ++i) {
            const char c = text[static_cast<size_t>(starts[g] + i)];
            if (c < '0' || c > '9')
                return false;
            values[g] = values[g] * 10 + (c - '0');
        }
    const TDatum parsed{values[0], values[1], values[2]};
    if (!IsValid(parsed))
        return false;
    date = parsed;
    return true;
}

std::string Format(const TDatum &date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day, date.month, date.year);
    return text;
}

// Only 29 February needs the adjustment: 29.02.2024 plus one year gives 28.02.2025.
TDatum AddYears(const TDatum &date, int years) {
    TDatum later{date.day, date.month, date.year + years};
    if (later.month == 2 && later.day == 29 && !IsLeap(later.year))
        later.day = 28;
    return later;
}

} // namespace Datum

// Matches the last link of Chain, because a digit sum keeps the remainder mod 9.
int TDatumZahlen::ChainEnd() const {
    return Reduced(sum);
}

std::string TDatumZahlen::Chain() const {
    std::string chain = std::to_string(sum);
    // Sums the digits until one digit is left: 29 gives "29 / 11 / 2", and a sum of 9 or less
    // stays a single number.
    for (int part = sum; part > 9;) {
        part = DigitSumOf(part);
        chain += " / ";
        chain += std::to_string(part);
    }
    return chain;
}

std::string TDatumZahlen::GoldenTriangle() const {
    return {static_cast<char>('0' + triangle[0]), static_cast<char>('0' + triangle[1]),
            static_cast<char>('0' + triangle[2])};
}

TDatumZahlen DateNumbers(const TDatum &date) {
    return TWalker(date).Numbers();
}

namespace Terminsuche {

// The checks run in order: the form first, so the digit arithmetic below only sees 0 to 9, then
// zeros, then whether the lower digit fits the two upper ones.
std::string TriangleRefusal(const std::string &triangle) {
    if (triangle.size() != 3 || triangle.find_first_not_of("0123456789") != std::string::npos)
        return "Das Goldene Dreieck hat drei Ziffern, z. B. 494.";
    const int x = triangle[0] - '0', y = triangle[1] - '0', z = triangle[2] - '0';
    if (x == 0 || y == 0 || z == 0)
        return "Kein Datum hat eine 0 im Goldenen Dreieck: Tag, Monat und Jahr ergeben je eine Ziffer von 1 bis 9, "
               "und so auch ihre Summen.";
    if (ReducedPair(x, y) != z) {
        std::string why = "Kein Datum hat das Goldene Dreieck ";
        why += FormatTriangle(FString(triangle.c_str())).View();
        why += ": die untere Ziffer ist die Quersumme der beiden oberen (";
        why += std::to_string(x) + " + " + std::to_string(y) + " ergibt ";
        why += std::to_string(ReducedPair(x, y));
        why += ").";
        return why;
    }
    return {};
}

std::string RangeRefusal(const TDatum &from, const TDatum &to) {
    if (!Datum::IsValid(from) || !Datum::IsValid(to))
        return "Ein Datum gibt es nicht (Jahre 0001 bis 9999, Tage, die der Monat hat).";
    if (Datum::DayNumber(to) < Datum::DayNumber(from))
        return "Der Zeitraum endet vor seinem Anfang.";
    // The end limit goes through AddYears, so a start on 29 February is measured against 28
    // February 1000 years later.
    if (Datum::DayNumber(to) > Datum::DayNumber(Datum::AddYears(from, kMaxYears)))
        return "Der Zeitraum ist länger als 1.000 Jahre.";
    return {};
}

// The weekday is a bit index into the wish mask, bit 0 Monday. A target of 0 or an empty triangle
// lets any date pass that test.
bool Meets(const TTermin &termin, const TTerminWunsch &wish) {
    if (!(wish.weekdays & (1u << termin.weekday)))
        return false;
    if (wish.target != 0 && termin.numbers.ChainEnd() != wish.target)
        return false;
    return wish.triangle.empty() || TriangleCode(termin.numbers) == WishedTriangle(wish.triangle);
}

std::vector<TTermin> Search(const TDatum &from, const TDatum &to, const TTerminWunsch &wish) {
    std::vector<TTermin> found;
    if (!RangeRefusal(from, to).empty() || (!wish.triangle.empty() && !TriangleRefusal(wish.triangle).empty()))
        return found;
    const int64_t days = Datum::DayNumber(to) - Datum::DayNumber(from) + 1;
    // Without a wish every day is listed; a wish keeps about one day in nine.
    found.reserve(static_cast<size_t>(wish.target == 0 && wish.triangle.empty() ? days : days / 8 + 16));
    TWalker walker(from);
    // walker.Next runs after each day in the loop header, so the walker's date is always i days
    // after from; the + 1 above includes both ends.
    for (int64_t i = 0; i < days; ++i, walker.Next()) {
        const TTermin termin{walker.Date(), walker.WeekdayNow(), walker.Numbers()};
        if (Meets(termin, wish))
            found.push_back(termin);
    }
    return found;
}

} // namespace Terminsuche
