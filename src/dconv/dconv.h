// DCONV, the date module, turns a month-day-year date text into the text
// of a day number counted from the start of the century. It holds no
// state; the caller owns the date text and the month table.
#pragma once

#include <array>
#include <cstdint>

#include "core/text.h"

namespace dconv {

// Holds the days each month adds to the day numbers of its dates, by month
// number: entries 1 to 12 are used, entry 0 never.
using MonthTable = std::array<std::int16_t, 13>;

// Replaces `date` with its day number's digits, or with "0" when it is no
// date. A date is ten characters, month-day-year with "-" third and sixth,
// as in 06-01-1993; only the year's last two characters count. An accepted
// date sets entry 3 of the table to 60 when the year is divisible by 4, and
// to 59 otherwise; no other entry is written, and a rejected date leaves
// the table as it was. Never fails.
void date_to_day_number(core::Text& date, MonthTable& month_table);

// Returns the value of a field text in single precision. It skips leading
// blanks, tabs and line feeds, then reads "&H" hexadecimal, "&O" or "&"
// octal, or else a decimal number with optional sign, one period and an E
// or D exponent. Whatever does not fit ends the number; no digit gives 0.
// A magnitude beyond single precision gives an infinity, one too small 0.
float field_value(core::TextView field);

}  // namespace dconv
