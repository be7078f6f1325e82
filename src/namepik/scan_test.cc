#include "namepik/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "namepik/driver.h"
#include "numbers/number_text.h"

namespace namepik {
namespace {

using core::Text;

// Writes the name rule out whole, as the tests' reference: the line up to
// three characters past its first period (the whole line when shorter).
// kept_name_length gives the kept length alone from the first 12 bytes.
core::TextView extract_candidate_name(core::TextView line) {
    return core::first_chars(line, core::find_first(line, ".") + 3);
}

bool kept(core::TextView candidate) {
    return candidate.size() >= kShortestName && candidate.size() <= kLongestName;
}

TEST(CandidateName, Cases) {
    struct Case {
        Text line, candidate;
        bool is_kept;
    } cases[] = {
        {"COMMAND.COM   47845  04-09-91", "COMMAND.COM", true},
        {"README  1024", "REA", false},                 // no period
        {"", "", false},
        {"README.TXT  1024", "README.TXT", true},
        {".BAT FILE", ".BAT", true},                    // period at position 1
        {"ABCDEFGH.TXT", "ABCDEFGH.TXT", true},         // period at 9: 12 long
        {"ABCDEFGHI.TXT", "ABCDEFGHI.TXT", false},      // period at 10: 13 long
        {"ABCDEFGHI.T", "ABCDEFGHI.T", true},           // ends within 3 of the period
        {"A.BC", "A.BC", true},
        {"A.B", "A.B", false},
        {"A.C  123", "A.C  ", true},                    // trailing blanks kept
        {"   A.TXT", "   A.TXT", true},
        {"         A.TXT", "         A.TXT", false},    // nine leading blanks: 14
        {"C:\\DOS\\FORMAT.COM", "C:\\DOS\\FORMAT.COM", false},
        {"   C:\\DOS\\FORMAT.COM  infected", "   C:\\DOS\\FORMAT.COM", false},
        {"A.B.C.D", "A.B.C", true},                     // only the first period counts
        {"\nY.TXT", "\nY.TXT", true},                   // control bytes count
        {"X.", "X.", false},
        {"ABCDEFGHIJK.", "ABCDEFGHIJK.", true},         // 12, period at the end
        {"ABCDEFGHIJKL.", "ABCDEFGHIJKL.", false},      // 13
        {"\xe4\xe1.\x81\x82\x83", "\xe4\xe1.\x81\x82\x83", true},
    };
    for (const Case& c : cases) {
        core::TextView candidate = extract_candidate_name(c.line);
        EXPECT_EQ(Text(candidate), c.candidate) << c.line;
        EXPECT_EQ(kept(candidate), c.is_kept) << c.line;
        EXPECT_EQ(kept_name_length(c.line), c.is_kept ? c.candidate.size() : 0) << c.line;
    }
}

// Checks that looking for the period in the first 12 bytes keeps exactly
// the names the whole rule keeps, on lines up to 20 long over period, blank
// and letter, so that every place of a first and second period and end is met.
TEST(CandidateName, KeptLengthAgreesWithTheWholeRule) {
    const char alphabet[] = {'.', ' ', 'X'};
    for (std::size_t length = 0; length <= 20; ++length) {
        std::size_t lines = 1;
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 9); ++i) lines *= 3;
        for (std::size_t number = 0; number < lines; ++number) {
            Text line(length, 'T');
            std::size_t digits = number;
            for (std::size_t i = 0; i < std::min<std::size_t>(length, 9); ++i, digits /= 3)
                line[i] = alphabet[digits % 3];
            for (std::size_t period = 9; period < length; ++period) {  // and one period further in
                Text further = line;
                further[period] = '.';
                core::TextView candidate = extract_candidate_name(further);
                ASSERT_EQ(kept_name_length(further), kept(candidate) ? candidate.size() : 0) << further;
            }
            core::TextView candidate = extract_candidate_name(line);
            ASSERT_EQ(kept_name_length(line), kept(candidate) ? candidate.size() : 0) << line;
        }
    }
}

TEST(CandidateName, KeptExactlyWhenThePeriodIsAtOneToNine) {
    for (std::size_t period = 1; period <= 20; ++period) {
        Text line(period - 1, 'N');
        line += ".EXT  trailing";
        EXPECT_EQ(kept(extract_candidate_name(line)), period <= 9) << period;
    }
}

// Checks that the count goes on past 16,777,216, where single precision
// stops adding one, and that the summary shows the nearest single-precision
// value, which up to there is the count itself.
TEST(ProcessedCount, CountsOnPastTwoToTheTwentyFourAndShowsTheNearestSingle) {
    struct Case {
        std::uint64_t count;
        const char* shown;
    } cases[] = {
        {0, " 0"},
        {1, " 1"},
        {9999999, " 9999999"},
        {10000000, " 1E+07"},
        {16777215, " 1.677722E+07"},
        {16777216, " 1.677722E+07"},
        {16777226, " 1.677723E+07"},
        {27682528, " 2.768253E+07"},
        {50000000, " 5E+07"},
        {(std::uint64_t{1} << 40) + 1, " 1.099512E+12"},
    };
    for (const Case& c : cases) EXPECT_EQ(numbers::number_text(shown_count(c.count)), c.shown) << c.count;
    ProcessedCount count = 16777216;
    ++count;
    EXPECT_EQ(count, 16777217u);
    // Ties go to the even neighbour, as the hardware rounds.
    EXPECT_EQ(shown_count(16777217), 16777216.0f);
    EXPECT_EQ(shown_count(16777219), 16777220.0f);
}

}  // namespace
}  // namespace namepik
