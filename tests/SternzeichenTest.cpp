/*
 * Checks the German sign name that TSternzeichen gives on both sides of several boundaries, and
 * that impossible days or months give an empty name.
 */
#include <gtest/gtest.h>

#include "engine/Sternzeichen.h"
#include "util/Cp1252.h"

struct SignCase {
    int day, month;
    const char *name; // UTF-8
};

TEST(TSternzeichen, SignBoundaries) {
    const SignCase cases[] = {
        {20, 1, "Steinbock"}, {21, 1, "Wassermann"}, {1, 2, "Wassermann"}, {19, 2, "Wassermann"}, {20, 2, "Fische"},
        {29, 2, "Fische"},    {21, 6, "Zwillinge"},  {22, 6, "Krebs"},     {23, 10, "Waage"},     {24, 10, "Skorpion"},
        {21, 12, "Schütze"},  {22, 12, "Steinbock"}, {23, 7, "Löwe"},      {23, 8, "Löwe"},       {31, 12, "Steinbock"},
        {1, 1, "Steinbock"},  {31, 4, ""},           {30, 2, ""},          {31, 2, ""},           {1, 13, ""},
        {0, 5, ""},           {15, 0, ""},
    };
    // The constructor takes the month first, then the day; expected names are converted to code
    // page 1252 with L1252 before comparing.
    for (const auto &c : cases)
        EXPECT_TRUE(TSternzeichen(c.month, c.day).Name() == L1252(c.name))
            << c.day << "." << c.month << " expected " << c.name;
}
