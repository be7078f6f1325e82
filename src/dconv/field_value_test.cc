#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dconv/dconv.h"

namespace {

using dconv::field_value;

struct Case {
    std::string field;
    float value;
};

void expect_values(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) EXPECT_EQ(field_value(c->field), c->value) << '"' << c->field << '"';
}

TEST(FieldValue, ReadsTwoCharacterFields) {
    const Case cases[] = {
        {"07", 7},  {" 7", 7},  {"7 ", 7},   {"7-", 7},   {"-7", -7}, {"+7", 7}, {"1.", 1},
        {".5", 0.5f}, {"1E", 1}, {"ab", 0},  {"--", 0},   {"&7", 7},  {"&H", 0}, {"\t7", 7},
        {"\n7", 7}, {"7\r", 7}, {"- ", 0},   {"+.", 0},   {"..", 0},  {"&8", 0}, {"&O", 0},
        {"7!", 7},  {"7#", 7},  {"7%", 7},   {"7&", 7},   {"E5", 0},  {"", 0},   {"0 ", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

TEST(FieldValue, ReadsOtherBases) {
    const Case cases[] = {
        {"&H1F", 31},  {"&h1f", 31},  {"&hFfx", 255}, {"&O17", 15}, {"&o17", 15}, {"&17", 15},
        {"&178", 15},  {"  &H10", 16}, {"&H 1", 0},    {"-&H1", 0},  {"&HG", 0},   {"&", 0},
        {"&HFFFFFFFF", 4294967296.0f},  // rounded to single precision
    };
    expect_values(std::begin(cases), std::end(cases));
}

TEST(FieldValue, ReadsDecimalNumbers) {
    const Case cases[] = {
        {"1 2", 12},      {"- 7", -7},        {"1\r\n2", 12},    {"1.5.3", 1.5f}, {"1E+2", 100},
        {"1e-2", 0.01f},  {"2D3", 2000},      {"2d 3", 2000},    {"1E2E3", 100},  {"0.25E1", 2.5f},
        {"000012.5", 12.5f}, {".000125E3", 0.125f}, {"-0", 0},   {"12x3", 12},    {"1+2", 1},
        {"  -.5", -0.5f}, {"16777217", 16777216.0f},
        // A carriage return counts as a blank only once the number has begun.
        {"\r7", 0},
    };
    expect_values(std::begin(cases), std::end(cases));
}

// Values beyond single precision are well defined: rounded as the hardware
// would, infinities past the largest single, zero below the smallest.
TEST(FieldValue, KeepsHugeAndTinyValuesDefined) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float largest = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"1E99", infinity},
        {"-1D99", -infinity},
        {"1E999999999999999999999999", infinity},
        {"1E-99", 0},
        {"1E-999999999999999999999999", 0},
        {"0E999999999999", 0},
        {"3.4028235E38", largest},  // above the largest single, rounds to it
        {"3.4028236E38", infinity},
        {"1.4E-45", std::numeric_limits<float>::denorm_min()},
        {"&H" + std::string(40, 'F'), infinity},
        {"&" + std::string(50, '7'), infinity},
        {"1" + std::string(60, '0'), infinity},
        {"." + std::string(60, '0') + "1E61", 1},
    };
    expect_values(std::begin(cases), std::end(cases));
}

// The value is the exact value of the digits rounded once to single
// precision. Going through double first rounds twice, and a number just
// past halfway between two singles would land on the halfway point and go
// to the even one below.
TEST(FieldValue, RoundsTheExactValueOnce) {
    const Case cases[] = {
        {"16777217.000000000001", 16777218.0f},
        {"10424037085118726145", 0x1.21533ep+63f},
        {"&H1000001000000001", 0x1.000002p+60f},
        {"&O100000001000000000001", 0x1.000002p+60f},
        {"&100000001000000000001", 0x1.000002p+60f},
        {"&H1000001000000000", 0x1p+60f},  // exactly halfway: to the even one
    };
    expect_values(std::begin(cases), std::end(cases));
}

}  // namespace
