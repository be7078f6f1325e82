#include "dconv/dconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using dconv::date_to_day_number;
using dconv::MonthTable;

// Holds the days before each month of a common year; the routine sets entry 3.
constexpr MonthTable kCommonYearTable = {0, 0, 31, 1234, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kUntouched = 1234;

struct Case {
    const char* date;
    const char* result;
    int entry_3;  // kUntouched when the date is rejected
};

TEST(DateToDayNumber, ConvertsAndRejectsDates) {
    const Case cases[] = {
        {"01-01-1900", "0", 60},  // V = 0.98: the same text as a rejection
        {"12-31-1999", "36524", 59},
        {"01-01-1993", "33969", 59},
        {"01-01-1996", "35064", 60},
        {"02-29-1996", "35123", 60},
        {"03-01-1996", "35125", 60},
        {"03-01-1993", "34028", 59},
        {"01-01-2000", "0", 60},  // the century is not looked at
        {"02-31-1993", "34030", 59},  // no month-length check
        {"01-01-19.5", "183", 59},  // Y = 0.5
        {" 3- 1-xx96", "35125", 60},
        {"&3-&1-19&4", "1522", 60},
        {"1-01-1993", "0", kUntouched},
        {"01-01-19933", "0", kUntouched},
        {"", "0", kUntouched},
        {"01/01/1993", "0", kUntouched},
        {"01-01/1993", "0", kUntouched},
        {"13-01-1993", "0", kUntouched},
        {"00-10-1993", "0", kUntouched},
        {"01-32-1993", "0", kUntouched},
        {"01-00-1993", "0", kUntouched},
        {"01-01-19-5", "0", kUntouched},
        {".5-01-1993", "0", kUntouched},
        {"ab-cd-efgh", "0", kUntouched},
    };
    for (const Case& c : cases) {
        MonthTable table = kCommonYearTable;
        std::string date = c.date;
        date_to_day_number(date, table);
        EXPECT_EQ(date, c.result) << c.date;
        MonthTable expected_table = kCommonYearTable;
        expected_table[3] = static_cast<std::int16_t>(c.entry_3);
        EXPECT_EQ(table, expected_table) << c.date;
    }
}

TEST(DateToDayNumber, DropsTheSignOfANegativeDayNumber) {
    MonthTable table = kCommonYearTable;
    table[1] = -100;
    std::string date = "01-01-1900";  // V = -99.02, floor -100
    date_to_day_number(date, table);
    EXPECT_EQ(date, "100");
}

// R = 365 Y + floor(Y / 4) + D + entry M, less 1 in January and February of
// a year divisible by 4, and the text holds the digits of |R|. The test
// checks every valid date, with a common table and one of extreme entries.
TEST(DateToDayNumber, FollowsTheClosedFormulaForEveryDate) {
    const MonthTable extreme = {0, -32768, 32767, 0, -1, 1, -400, 400, -32000, 32000, -37000 / 2, 7, -7};
    for (const MonthTable& start : {kCommonYearTable, extreme}) {
        for (int year = 0; year <= 99; ++year) {
            for (int month = 1; month <= 12; ++month) {
                for (int day = 1; day <= 31; ++day) {
                    MonthTable table = start;
                    char date[16];
                    std::snprintf(date, sizeof date, "%02d-%02d-19%02d", month, day, year);
                    std::string text = date;
                    date_to_day_number(text, table);

                    const bool leap = year % 4 == 0;
                    const int entry = month == 3 ? (leap ? 60 : 59) : start[month];
                    const int r = 365 * year + year / 4 + day + entry - (leap && month <= 2 ? 1 : 0);
                    ASSERT_EQ(text, std::to_string(std::abs(r))) << date;

                    MonthTable expected = start;
                    expected[3] = static_cast<std::int16_t>(leap ? 60 : 59);
                    ASSERT_EQ(table, expected) << date;
                }
            }
        }
    }
}

}  // namespace
