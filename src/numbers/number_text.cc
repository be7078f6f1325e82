// Writes a number from the exact decimal digits of its value, cut to
// sixteen and rounded half up to seven, in fixed or exponent form.
#include "numbers/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace numbers {
namespace {

constexpr std::size_t kDigitsTaken = 16;
constexpr std::size_t kDigitsShown = 7;
// Beyond this many places either side of the point the exponent form is used.
constexpr int kFixedReach = 7;

// Holds a positive number as 0.d1 d2 ... dn times 10^exponent, d1 not 0,
// in the characters '0' to '9'.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Multiplies the whole number written in digits by a factor below 2^32.
void multiply_digits(std::string& digits, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
        const std::uint64_t product = static_cast<std::uint64_t>(*place - '0') * factor + carry;
        *place = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    if (carry != 0) digits.insert(0, std::to_string(carry));
}

// Multiplies by base^count, a dozen factors at a time.
void multiply_by_power(std::string& digits, std::uint64_t base, int count) {
    constexpr int kFactorsAtOnce = 12;  // 5^12 and 2^12 stay below 2^32
    for (; count > 0; count -= kFactorsAtOnce) {
        std::uint64_t factor = 1;
        for (int i = 0; i < std::min(count, kFactorsAtOnce); ++i) factor *= base;
        multiply_digits(digits, factor);
    }
}

// Returns every decimal digit of a positive finite float, none rounded. The
// float is m * 2^q for whole m, which for q < 0 is m * 5^-q / 10^-q: a product
// of whole numbers either way, done one decimal digit at a time. Widening to
// double changes nothing, so these are the double's digits too.
Decimal exact_decimal(float magnitude) {
    int binary_exponent = 0;
    const float fraction = std::frexp(magnitude, &binary_exponent);
    auto whole = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    int power_of_two = binary_exponent - 24;
    while (whole % 2 == 0) {
        whole /= 2;
        ++power_of_two;
    }

    Decimal exact;
    exact.digits = std::to_string(whole);
    if (power_of_two >= 0) {
        multiply_by_power(exact.digits, 2, power_of_two);
        exact.exponent = static_cast<int>(exact.digits.size());
    } else {
        multiply_by_power(exact.digits, 5, -power_of_two);
        exact.exponent = static_cast<int>(exact.digits.size()) + power_of_two;
    }
    return exact;
}

// Rounds to at most seven digits, half up on the first sixteen, and drops
// Rounds to at most seven digits, half up on the first sixteen, and drops
// trailing zeros. Only the eighth digit decides and those past the sixteenth
// are never read, so a value is rounded once, on its own digits, never on a
// rounded form.
Decimal shown_digits(const Decimal& exact) {
    Decimal shown = exact;
    if (shown.digits.size() > kDigitsTaken) shown.digits.resize(kDigitsTaken);
    const bool round_up = shown.digits.size() > kDigitsShown && shown.digits[kDigitsShown] >= '5';
    if (shown.digits.size() > kDigitsShown) shown.digits.resize(kDigitsShown);

    if (round_up) {
        std::size_t place = shown.digits.size();
        while (place > 0 && shown.digits[place - 1] == '9') {
            shown.digits[place - 1] = '0';
            --place;
        }
        if (place == 0) {
            shown.digits = "1";
            ++shown.exponent;
        } else {
            ++shown.digits[place - 1];
        }
    }
    shown.digits.erase(shown.digits.find_last_not_of('0') + 1);
    return shown;
}

// Writes d1[.d2...]E+xx, the exponent that of d1.d2..., in two digits or more.
core::Text exponent_form(const Decimal& shown) {
    core::Text text(1, shown.digits[0]);
    if (shown.digits.size() > 1) {
        text += '.';
        text.append(shown.digits, 1);
    }
    const int power = shown.exponent - 1;
    text += 'E';
    text += power < 0 ? '-' : '+';
    const std::string magnitude = std::to_string(std::abs(power));
    if (magnitude.size() < 2) text += '0';
    text += magnitude;
    return text;
}

// Writes plain digits with the point where it falls and no "0" before it.
core::Text fixed_form(const Decimal& shown) {
    const int count = static_cast<int>(shown.digits.size());
    if (shown.exponent <= 0) {
        return "." + core::Text(static_cast<std::size_t>(-shown.exponent), '0') + shown.digits;
    }
    if (shown.exponent >= count) {
        return shown.digits + core::Text(static_cast<std::size_t>(shown.exponent - count), '0');
    }
    const auto whole_places = static_cast<std::size_t>(shown.exponent);
    return shown.digits.substr(0, whole_places) + "." + shown.digits.substr(whole_places);
}

// Returns the digits of an infinity or NaN: with its sign place, "1#INF" and
// the like show as digits with the point after the first.
core::Text not_a_number_digits(float value) {
    if (std::isinf(value)) return "1#INF";
    // The FPU's default NaN has the sign and only the top mantissa bit set.
    if (std::bit_cast<std::uint32_t>(value) == 0xFFC00000u) return "1#IND";
    return "1#NAN";
}

}  // namespace

core::Text number_text(float value) {
    // -0 compares equal to 0 and is not negative: it shows as " 0".
    const bool negative = std::isnan(value) ? std::signbit(value) : value < 0;
    core::Text text(1, negative ? '-' : ' ');

    if (!std::isfinite(value)) {
        return text + fixed_form(Decimal{not_a_number_digits(value), 1});
    }
    if (value == 0) return text + "0";

    const Decimal shown = shown_digits(exact_decimal(std::fabs(value)));
    const int places_after = shown.exponent - static_cast<int>(shown.digits.size());
    if (std::abs(places_after) > kFixedReach || shown.exponent > kFixedReach) {
        return text + exponent_form(shown);
    }
    return text + fixed_form(shown);
}

}  // namespace numbers
