#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using numbers::number_text;

struct Case {
    float value;
    const char* text;
};

TEST(NumberText, ShowsValuesInFixedAndExponentForm) {
    const Case cases[] = {
        {0.0f, " 0"},
        {1.0f, " 1"},
        {123.0f, " 123"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},
        {10000004.0f, " 1E+07"},
        {10000005.0f, " 1.000001E+07"},
        {16777216.0f, " 1.677722E+07"},
        {1234567.5f, " 1234568"},
        {-5.0f, "-5"},
        {0.5f, " .5"},
        {0.0000001f, " .0000001"},
        {0.00000001f, " 1E-08"},
        {0.01234567f, " 1.234567E-02"},
        {-0.0f, " 0"},
        {-1234.5f, "-1234.5"},
        {100.0f, " 100"},
        {1000000.0f, " 1000000"},
        {3.25f, " 3.25"},
        {std::numeric_limits<float>::max(), " 3.402823E+38"},
        {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
        {std::numeric_limits<float>::min(), " 1.175494E-38"},
    };
    for (const Case& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

// Exact halves round up, where rounding the binary value to nearest-even
// (as printf does) would round down: the digits decide, not the binary value.
TEST(NumberText, RoundsExactHalvesUp) {
    const Case cases[] = {
        {10000005.0f, " 1.000001E+07"},
        {1234566.5f, " 1234567"},
        {123456.25f, " 123456.3"},
        {4.0703125f, " 4.070313"},
        {-4.0703125f, "-4.070313"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << c.value;
        char nearest_even[32];
        std::snprintf(nearest_even, sizeof nearest_even, "%.7G", static_cast<double>(c.value));
        EXPECT_NE(std::string(c.text).substr(1), nearest_even) << "not a tie case: " << c.value;
    }
}

// 0.01 in single precision is 0.0099999997764...: the rounding carries through
// seven nines and the value gains a digit place.
TEST(NumberText, CarriesThroughNines) {
    const Case cases[] = {
        {std::bit_cast<float>(0x3C23D70Au), " .01"},
        {std::bit_cast<float>(0x322BCC77u), " 1E-08"},   // 9.99999994E-09
        {std::bit_cast<float>(0x5BB1A2BCu), " 1E+17"},   // 9.99999984E+16
        {std::bit_cast<float>(0x7CF0BDC2u), " 1E+37"},   // 9.99999993E+36
        {std::bit_cast<float>(0x02081CEAu), " 1E-37"},   // 9.99999991E-38
        {9999999.5f, " 1E+07"},                          // not exact: 10000000
    };
    for (const Case& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;
}

TEST(NumberText, ShowsInfinitiesAndNans) {
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {infinity, " 1.#INF"},
        {-infinity, "-1.#INF"},
        {std::bit_cast<float>(0xFFC00000u), "-1.#IND"},  // the default NaN
        {std::bit_cast<float>(0x7FC00000u), " 1.#NAN"},
        {std::bit_cast<float>(0xFFC00001u), "-1.#NAN"},
        {std::bit_cast<float>(0x7F800001u), " 1.#NAN"},  // signalling
        {std::bit_cast<float>(0xFFFFFFFFu), "-1.#NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_text(c.value), c.text) << std::hex << std::bit_cast<std::uint32_t>(c.value);
    }
}

// Works out the expected text another way: from |v|'s first sixteen decimal
// digits as a whole number and the exponent e (|v| = 0.d1...d16... * 10^e), it
// rounds in whole numbers and inserts a point.
std::string oracle_text(bool negative, std::uint64_t first_sixteen, int e) {
    const std::uint64_t first_eight = first_sixteen / 100'000'000;
    std::uint64_t whole = first_eight / 10 + (first_eight % 10 >= 5 ? 1 : 0);
    int k = e - 7;  // |v| is about whole * 10^k
    while (whole % 10 == 0) {
        whole /= 10;
        ++k;
    }
    std::string digits = std::to_string(whole);
    const int n = static_cast<int>(digits.size());
    const int exponent = k + n;

    std::string body;
    if (k > 7 || k < -7 || exponent > 7) {
        if (n > 1) digits.insert(1, ".");
        char power[16];
        std::snprintf(power, sizeof power, "E%+03d", exponent - 1);
        body = digits + power;
    } else if (k >= 0) {
        body = digits + std::string(static_cast<std::size_t>(k), '0');
    } else {
        if (n < -k) digits.insert(0, static_cast<std::size_t>(-k - n), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(-k), ".");
        body = digits;
    }
    return (negative ? "-" : " ") + body;
}

std::string oracle_for_whole(std::uint32_t n) {
    if (n == 0) return " 0";
    int e = 0;
    std::uint64_t first_sixteen = n;
    for (std::uint32_t rest = n; rest != 0; rest /= 10) ++e;
    for (int place = e; place < 16; ++place) first_sixteen *= 10;
    return oracle_text(false, first_sixteen, e);
}

// Every digit of the double comes from the library's exact printing: a float
// has at most 112 significant digits, so 121 leave the last ones zero and
// nothing was rounded.
std::string oracle_for(float value) {
    if (value == 0) return " 0";
    char printed[160];
    const auto end = std::to_chars(printed, printed + sizeof printed, std::fabs(static_cast<double>(value)),
                                   std::chars_format::scientific, 120)
                         .ptr;
    const std::string text(printed, end);
    const std::size_t exponent_at = text.find('e');
    EXPECT_EQ(text.substr(exponent_at - 9, 9), "000000000") << "printing rounded: " << text;
    const std::string sixteen = text.substr(0, 1) + text.substr(2, 15);
    const int e = std::stoi(text.substr(exponent_at + 1)) + 1;
    return oracle_text(value < 0, std::stoull(sixteen), e);
}

TEST(NumberText, MatchesTheOracleForEveryWholeNumberUpTo2Pow24) {
    int failures = 0;
    for (std::uint32_t n = 0; n <= 16'777'216; ++n) {
        const std::string text = number_text(static_cast<float>(n));
        if (text != oracle_for_whole(n) && ++failures <= 10) {
            ADD_FAILURE() << n << ": " << text << " expected " << oracle_for_whole(n);
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(NumberText, OracleAgreesWithItselfOnWholeNumbers) {
    for (std::uint32_t n : {0u, 1u, 9u, 10u, 1234567u, 9999999u, 10000005u, 16777215u}) {
        EXPECT_EQ(oracle_for(static_cast<float>(n)), oracle_for_whole(n)) << n;
    }
}

// Returns some floats from every binary exponent, subnormals included, of
// both signs, and the floats around every power of ten, where digits carry
// and forms change.
std::vector<float> sample_values() {
    std::vector<float> values;
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::uint32_t> any_mantissa(0, 0x7FFFFF);
    for (std::uint32_t biased = 0; biased <= 254; ++biased) {
        std::vector<std::uint32_t> mantissas = {0, 1, 2, 0x400000, 0x7FFFFE, 0x7FFFFF};
        for (int i = 0; i < 600; ++i) mantissas.push_back(any_mantissa(random));
        for (std::uint32_t mantissa : mantissas) {
            const std::uint32_t bits = biased << 23 | mantissa;
            values.push_back(std::bit_cast<float>(bits));
            values.push_back(std::bit_cast<float>(bits | 0x80000000u));
        }
    }
    for (int power = -45; power <= 38; ++power) {
        const auto near = std::bit_cast<std::uint32_t>(static_cast<float>(std::pow(10.0, power)));
        for (std::uint32_t bits = near < 8 ? 0 : near - 8; bits <= near + 8; ++bits) {
            if (bits <= 0x7F7FFFFFu) values.push_back(std::bit_cast<float>(bits));
        }
    }
    // Adds consecutive floats just above 4, where exact halves are common.
    for (std::uint32_t bits = 0x40800000u; bits < 0x40800000u + 100'000; ++bits) {
        values.push_back(std::bit_cast<float>(bits));
    }
    return values;
}

TEST(NumberText, MatchesTheOracleOverAllExponents) {
    int failures = 0;
    for (float value : sample_values()) {
        const std::string text = number_text(value);
        if (text != oracle_for(value) && ++failures <= 10) {
            ADD_FAILURE() << std::hex << std::bit_cast<std::uint32_t>(value) << ": " << text << " expected "
                          << oracle_for(value);
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
