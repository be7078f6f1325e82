// Turns a month-day-year text into the text of its day number.
#include "dconv/dconv.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "numbers/number_text.h"

namespace dconv {
namespace {

constexpr std::size_t kDateLength = 10;
constexpr double kDaysPerYear = 365.25;

// The month term below uses these single-precision constants widened to
// double. With them 3 * 0.01 - 0.03 is exactly 0, so March adds nothing,
// January and February take off a little, later months add a little, and
// the term never reaches a quarter day.
constexpr float kHundredth = 0.01f;
constexpr float kMinusThreeHundredths = -0.03f;
static_assert(std::bit_cast<std::uint32_t>(kHundredth) == 0x3C23D70Au);
static_assert(std::bit_cast<std::uint32_t>(kMinusThreeHundredths) == 0xBCF5C28Fu);

struct Date {
    float month = 0;
    float day = 0;
    float year = 0;  // the last two digits of the year
};

// Reads the fields of a valid date text, or nothing. It checks range only:
// the day is not compared with the length of its month.
std::optional<Date> read_date(core::TextView text) {
    if (text.size() != kDateLength || text[2] != '-' || text[5] != '-') return std::nullopt;
    Date date;
    date.month = field_value(text.substr(0, 2));
    if (date.month < 1 || date.month > 12) return std::nullopt;
    date.day = field_value(text.substr(3, 2));
    if (date.day < 1 || date.day > 31) return std::nullopt;
    date.year = field_value(text.substr(8, 2));
    if (date.year < 0 || date.year > 99) return std::nullopt;
    return date;
}

// Returns the digits of an accepted date's day number and sets entry 3.
core::Text day_number_text(const Date& date, MonthTable& month_table) {
    const double month = date.month;
    const double day = date.day;
    const double year = date.year;
    const bool leap_year = std::floor(year / 4) == year / 4;
    month_table[3] = leap_year ? 60 : 59;

    // A two-character month from 1 to 12 is always whole.
    const auto month_number = static_cast<std::size_t>(date.month);
    // Every step is exact in double. The quarter days of 365.25 * year and
    // the month term make the floor come out one lower in January and
    // February of a leap year.
    const double days = (kDaysPerYear * year + day) + month_table[month_number] +
                        (static_cast<double>(kHundredth) * month + static_cast<double>(kMinusThreeHundredths));
    const auto day_number = static_cast<float>(std::floor(days));

    // Dropping the sign place shows a negative day number as its digits.
    return numbers::number_text(day_number).substr(1);
}

}  // namespace

void date_to_day_number(core::Text& text, MonthTable& month_table) {
    const std::optional<Date> date = read_date(text);
    text = date ? day_number_text(*date, month_table) : core::Text("0");
}

}  // namespace dconv
