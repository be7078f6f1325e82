// Fuzzes the date module. Checks a field's value against a plain reading of
// the number rules, rounded exactly to single precision by the C library,
// and the date routine's answer: "0" and the table untouched for a text that
// is no date, else the day number's digits with only entry 3 of the table set.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dconv/dconv.h"
#include "fuzz_support.h"

namespace {

using fuzz::check;
using fuzz::shown;

bool is_digit_of(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0' < base;
    if (base == 16) return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    return false;
}

// Reads "&H..." and "&O..." through a hexadecimal text that strtof rounds
// exactly.
float based_reference(std::string_view digits, int base) {
    std::string bits;  // binary digits, most significant first
    for (char c : digits) {
        if (!is_digit_of(c, base)) break;
        int value = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        int width = base == 16 ? 4 : 3;
        for (int bit = width - 1; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    }
    if (bits.empty()) return 0;
    while (bits.size() % 4 != 0) bits.insert(0, "0");
    std::string hex = "0x";
    for (std::size_t at = 0; at < bits.size(); at += 4) hex += "0123456789abcdef"[std::stoi(bits.substr(at, 4), nullptr, 2)];
    return std::strtof(hex.c_str(), nullptr);
}

// Reads a decimal number: sign, digits with one period, E or D and an
// exponent; passes blanks, tabs, CRs and LFs once the number has begun.
float decimal_reference(std::string_view text) {
    std::size_t at = 0;
    bool begun = false;
    auto peek = [&]() -> char {
        if (begun)
            while (at < text.size() && std::strchr(" \t\r\n", text[at]) && text[at] != '\0') ++at;
        return at < text.size() ? text[at] : '\0';
    };
    std::string number;
    if (char c = peek(); c == '+' || c == '-') {
        number += c;
        ++at;
        begun = true;
    }
    bool any_digit = false, point = false;
    for (char c = peek(); (c >= '0' && c <= '9') || (c == '.' && !point); c = peek()) {
        begun = true;
        number += c;
        any_digit |= c != '.';
        point |= c == '.';
        ++at;
    }
    if (!any_digit) return 0;
    if (char c = peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        ++at;
        std::string exponent = "+";
        if (char s = peek(); s == '+' || s == '-') {
            exponent[0] = s;
            ++at;
        }
        std::string digits;
        for (char d = peek(); d >= '0' && d <= '9'; d = peek()) {
            if (!(digits.empty() && d == '0')) digits += d;
            ++at;
        }
        // Caps the exponent far past any single either way.
        if (digits.size() > 9) digits = "999999999";
        number += "e" + exponent + (digits.empty() ? "0" : digits);
    }
    return std::strtof(number.c_str(), nullptr);
}

float field_reference(std::string_view field) {
    std::size_t start = field.find_first_not_of(std::string_view(" \t\n", 3));
    std::string_view text = start == std::string_view::npos ? std::string_view() : field.substr(start);
    if (text.empty() || text[0] != '&') return decimal_reference(text);
    if (text.size() > 1 && (text[1] == 'H' || text[1] == 'h')) return based_reference(text.substr(2), 16);
    if (text.size() > 1 && (text[1] == 'O' || text[1] == 'o')) return based_reference(text.substr(2), 8);
    return based_reference(text.substr(1), 8);
}

std::string described(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g (%a)", static_cast<double>(value), static_cast<double>(value));
    return text;
}

void check_date(std::string_view date_text, dconv::MonthTable table) {
    const dconv::MonthTable before = table;
    core::Text text(date_text);
    dconv::date_to_day_number(text, table);
    const std::string about = shown(date_text) + " gave " + shown(text);

    bool accepted = date_text.size() == 10 && date_text[2] == '-' && date_text[5] == '-';
    float month = 0, day = 0, year = 0;
    if (accepted) {
        month = dconv::field_value(date_text.substr(0, 2));
        day = dconv::field_value(date_text.substr(3, 2));
        year = dconv::field_value(date_text.substr(8, 2));
        accepted = month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 0 && year <= 99;
    }
    if (!accepted) {
        check(text == "0" && table == before, "a text that is no date: " + about);
        return;
    }
    dconv::MonthTable expected_table = before;
    expected_table[3] = std::floor(year / 4.0) == year / 4.0 ? 60 : 59;
    check(table == expected_table, "only entry 3 changes: " + about);
    const double days = (365.25 * year + day) + expected_table[static_cast<std::size_t>(month)] +
                        (static_cast<double>(0.01f) * month + static_cast<double>(-0.03f));
    const long day_number = static_cast<long>(std::floor(days));
    check(text == std::to_string(std::labs(day_number)), "day number: " + about);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    dconv::MonthTable table{};
    for (std::int16_t& entry : table) entry = static_cast<std::int16_t>(input.in_range(0, 65535) - 32768);
    const std::string field = input.rest();

    const float value = dconv::field_value(field);
    const float expected = field_reference(field);
    check(value == expected || (std::isnan(value) && std::isnan(expected)),
          shown(field) + " gave " + described(value) + ", expected " + described(expected));

    // Checks the same bytes as a date text, and as the start of one.
    check_date(field, table);
    check_date(std::string_view(field).substr(0, 10), table);
    return 0;
}
