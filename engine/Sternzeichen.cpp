/*
 * Finds a birthday's zodiac sign in a table of month-and-day spans and builds the sign's name and
 * day range from the pair of entries that make up that sign. A month and day that no row covers,
 * such as 30.02., leave both strings empty.
 */
#include "engine/Sternzeichen.h"

#include <cstdio>

#include "util/Cp1252.h"

namespace {

struct TSign {
    int month;
    int from;
    int to;
    const char *name; // UTF-8 source text
};

// Each pair starts at an even index with the earlier month, so Steinbock starts in December;
// 29.02. is accepted in any year.
constexpr TSign kSigns[] = {
    {12, 22, 31, "Steinbock"}, {1, 1, 20, "Steinbock"}, {1, 21, 31, "Wassermann"}, {2, 1, 19, "Wassermann"},
    {2, 20, 29, "Fische"},     {3, 1, 20, "Fische"},    {3, 21, 31, "Widder"},     {4, 1, 20, "Widder"},
    {4, 21, 30, "Stier"},      {5, 1, 20, "Stier"},     {5, 21, 31, "Zwillinge"},  {6, 1, 21, "Zwillinge"},
    {6, 22, 30, "Krebs"},      {7, 1, 22, "Krebs"},     {7, 23, 31, "Löwe"},       {8, 1, 23, "Löwe"},
    {8, 24, 31, "Jungfrau"},   {9, 1, 23, "Jungfrau"},  {9, 24, 30, "Waage"},      {10, 1, 23, "Waage"},
    {10, 24, 31, "Skorpion"},  {11, 1, 22, "Skorpion"}, {11, 23, 30, "Schütze"},   {12, 1, 21, "Schütze"},
};

FString DayAndMonth(int day, int month) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.", day, month);
    return FString(text);
}

} // namespace

TSternzeichen::TSternzeichen(int month, int day) {
    constexpr size_t count = sizeof kSigns / sizeof kSigns[0];
    for (size_t i = 0; i < count; ++i) {
        const TSign &sign = kSigns[i];
        if (sign.month == month && sign.from <= day && day <= sign.to) {
            m_name = L1252(sign.name);
            // Each sign has two entries in a row: the end of one month, the start of the next.
            const TSign &first = kSigns[i & ~size_t{1}];
            const TSign &last = kSigns[i | 1];
            m_range = DayAndMonth(first.from, first.month);
            m_range += FString(" bis ");
            m_range += DayAndMonth(last.to, last.month);
            return;
        }
    }
}
