// Reads a date field's value as the program reads numbers typed as text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "dconv/dconv.h"

namespace dconv {
namespace {

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_inner_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// Returns the digit's value in base 8 or 16, or -1 when c is no digit of it.
int digit_in_base(char c, int base) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    return digit < base ? digit : -1;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Reads the digits of "&H1F", "&O17" or "&17" up to the first that is not of
// the base. It holds the leading digits whole in 64 bits and notes only
// whether the rest are nonzero: all that rounding once to single precision
// needs.
float based_value(core::TextView digits, int base) {
    const int bits_per_digit = base == 16 ? 4 : 3;
    constexpr std::uint64_t kRoomForAnotherDigit = std::uint64_t{1} << 58;
    std::uint64_t leading = 0;
    int dropped_digits = 0;
    bool dropped_nonzero = false;
    for (char c : digits) {
        const int digit = digit_in_base(c, base);
        if (digit < 0) break;
        if (leading < kRoomForAnotherDigit) {
            leading = leading * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        } else {
            ++dropped_digits;
            dropped_nonzero |= digit != 0;
        }
    }
    // With at least 59 bits held, a dropped nonzero part only has to tip a
    // value that stands exactly halfway; the lowest bit does that.
    const float kept = static_cast<float>(leading | (dropped_nonzero ? 1u : 0u));
    if (dropped_digits > 64) return kInfinity;  // far past 2^128
    return std::ldexp(kept, dropped_digits * bits_per_digit);
}

// Reads a decimal number, [sign] digits with at most one period [E or D
// [sign] digits], skipping blanks inside. The library's reading rounds the
// digits once, straight to single precision, after the exponent is reduced
// to a range it can hold.
float decimal_value(core::TextView text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    } else if (at == text.size() || !(is_decimal_digit(text[at]) || text[at] == '.')) {
        return 0;  // a carriage return before the number is no blank inside it
    }
    // Returns the next byte not a blank inside the number, '\0' at the end.
    const auto next = [&]() {
        while (at < text.size() && is_inner_blank(text[at])) ++at;
        return at < text.size() ? text[at] : '\0';
    };

    std::string significant;          // digits from the first that is not 0
    std::int64_t point_exponent = 0;  // value = 0.significant * 10^point_exponent
    bool seen_point = false;
    for (char c = next(); is_decimal_digit(c) || (c == '.' && !seen_point); c = next()) {
        if (c == '.') {
            seen_point = true;
        } else if (significant.empty() && c == '0') {
            if (seen_point) --point_exponent;
        } else {
            significant += c;
            if (!seen_point) ++point_exponent;
        }
        ++at;
    }

    // The limit lies far beyond any float and stops the sum from overflowing.
    constexpr std::int64_t kExponentLimit = 1'000'000'000;
    std::int64_t exponent = 0;
    const char letter = next();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        ++at;
        bool exponent_negative = false;
        if (const char sign = next(); sign == '+' || sign == '-') {
            exponent_negative = sign == '-';
            ++at;
        }
        for (char c = next(); is_decimal_digit(c); c = next()) {
            if (exponent < kExponentLimit) exponent = exponent * 10 + (c - '0');
            ++at;
        }
        if (exponent_negative) exponent = -exponent;
    }
    // What follows the number, a "!", "#", "%" or "&" included, is left.

    if (significant.empty()) return 0;
    const std::int64_t decimal_exponent = point_exponent + exponent;
    const float sign = negative ? -1.0f : 1.0f;
    if (decimal_exponent > 40) return sign * kInfinity;  // at least 10^39
    if (decimal_exponent < -46) return sign * 0.0f;      // below 10^-47

    const std::string reduced = "0." + significant + "e" + std::to_string(decimal_exponent);
    float magnitude = 0;
    if (std::from_chars(reduced.data(), reduced.data() + reduced.size(), magnitude).ec != std::errc())
        magnitude = decimal_exponent > 0 ? kInfinity : 0.0f;  // beyond the largest, or below half the least
    return sign * magnitude;
}

}  // namespace

float field_value(core::TextView field) {
    std::size_t start = 0;
    while (start < field.size() && is_leading_blank(field[start])) ++start;
    const core::TextView text = field.substr(start);

    if (text.empty() || text[0] != '&') return decimal_value(text);
    if (text.size() > 1 && (text[1] == 'H' || text[1] == 'h')) return based_value(text.substr(2), 16);
    if (text.size() > 1 && (text[1] == 'O' || text[1] == 'o')) return based_value(text.substr(2), 8);
    return based_value(text.substr(1), 8);
}

}  // namespace dconv
