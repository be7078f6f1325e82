// Fuzzes the number text of single-precision values against the C
// library's exact digits: sixteen taken, rounded half up to seven, laid out
// in fixed or exponent form. Checks that the text reads back within half a
// unit of its seventh digit.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "numbers/number_text.h"

namespace {

using fuzz::check;

// Returns the text as the rules lay it out, from the exact expansion of |v|.
std::string expected_text(float value) {
    const char sign = std::signbit(value) && value != 0 ? '-' : ' ';
    if (std::isinf(value)) return std::string(1, sign) + "1.#INF";
    if (std::isnan(value)) {
        bool default_nan = std::bit_cast<std::uint32_t>(value) == 0xffc00000u;
        return std::string(1, default_nan ? '-' : sign) + (default_nan ? "1.#IND" : "1.#NAN");
    }
    if (value == 0) return " 0";

    // glibc prints every digit of a double exactly when asked for enough.
    char printed[160];
    std::snprintf(printed, sizeof printed, "%.130e", std::fabs(static_cast<double>(value)));
    std::string all;
    const char* exponent_at = std::strchr(printed, 'e');
    for (const char* c = printed; c != exponent_at; ++c)
        if (*c != '.') all += *c;
    int e = std::atoi(exponent_at + 1) + 1;  // |v| = 0.d1d2... * 10^e

    std::string digits = all.substr(0, 16);
    bool round_up = digits[7] >= '5';
    digits.resize(7);
    if (round_up) {
        int at = 6;
        while (at >= 0 && digits[static_cast<std::size_t>(at)] == '9') digits[static_cast<std::size_t>(at--)] = '0';
        if (at < 0) {
            digits = "1";
            ++e;
        } else {
            ++digits[static_cast<std::size_t>(at)];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());
    const int k = e - n;

    std::string text(1, sign);
    if (std::abs(k) > 7 || e > 7) {
        text += digits[0];
        if (n > 1) text += "." + digits.substr(1);
        int shown_exponent = e - 1;
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "E%c%02d", shown_exponent < 0 ? '-' : '+', std::abs(shown_exponent));
        return text + exponent;
    }
    if (e >= 1) {
        text += digits.substr(0, static_cast<std::size_t>(std::min(e, n)));
        if (e > n) text += std::string(static_cast<std::size_t>(e - n), '0');
        if (n > e) text += "." + digits.substr(static_cast<std::size_t>(e));
        return text;
    }
    return text + "." + std::string(static_cast<std::size_t>(-e), '0') + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    const float value = std::bit_cast<float>(bits);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", bits);

    const std::string text = numbers::number_text(value);
    const std::string expected = expected_text(value);
    check(text == expected, std::string("bits ") + hex + ": " + fuzz::shown(text) + ", expected " +
                                fuzz::shown(expected));
    check(text.size() >= 2 && text.size() <= 13, std::string("length, bits ") + hex);

    if (std::isfinite(value)) {
        // The text read back is the value rounded to seven digits.
        double read_back = std::strtod(text.c_str() + 1, nullptr) * (text[0] == '-' ? -1 : 1);
        double exact = value;
        double unit = value == 0 ? 0 : std::pow(10.0, std::floor(std::log10(std::fabs(exact))) - 6);
        check(std::fabs(read_back - exact) <= 0.5 * unit * (1 + 1e-6) + 1e-300,
              std::string("reads back too far off, bits ") + hex + ": " + fuzz::shown(text));
        // Whole numbers below ten million show as their plain digits.
        if (std::fabs(value) < 1e7f && value == std::trunc(value) && value != 0) {
            // Built by appending: GCC 12 wrongly sees an overflow in
            // operator+ of a literal and a string once it is inlined here.
            std::string plain(1, value < 0 ? '-' : ' ');
            plain += std::to_string(static_cast<long>(std::fabs(value)));
            check(text == plain, std::string("whole number, bits ") + hex + ": " + fuzz::shown(text));
        }
    }
    return 0;
}
