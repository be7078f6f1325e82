#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fatal.h"
#include "core/short_text.h"

namespace core {
namespace {

// Checks both low-byte tests against the plain rule: every size, one byte
// at every place, at, just under and far from the limit, and bytes past
// the size, which must not count.
TEST(ShortText, LowBytesFoundWhereTheyStandAndNowhereElse) {
    for (unsigned limit : {0x20u, 0x1Bu, 0x80u}) {
        for (std::size_t size = 0; size <= kShortTextMost; ++size) {
            for (std::size_t place = 0; place < kShortTextMost; ++place) {
                // The comparison must be strict and unsigned: limit - 1 counts, limit does not,
                // and FFh would look negative as a signed char.
                for (unsigned byte : {0u, limit - 1, limit, 0xFFu}) {
                    std::string bytes(kShortTextMost, '\xC1');  // above every limit
                    bytes[place] = static_cast<char>(byte);
                    // With size 5, a low byte at place 4 counts and one at place 5 does not.
                    bool expected = place < size && byte < limit;
                    ASSERT_EQ(block_has_byte_below(bytes.data(), size, limit), expected)
                        << "limit " << limit << " size " << size << " place " << place << " byte " << byte;
                    if (is_short_text(size)) {
                        ASSERT_EQ(short_text_has_byte_below(TextView(bytes.data(), size), limit), expected)
                            << "limit " << limit << " size " << size << " place " << place << " byte " << byte;
                    }
                }
            }
        }
    }
}

TEST(TextHelpers, FindFirst) {
    struct Case {
        TextView text, pattern;
        std::size_t position;
    } cases[] = {
        {"A.TXT", ".", 2}, {".BAT", ".", 1}, {"A.B.C", ".", 2}, {"README", ".", 0},
        {"", ".", 0},      {"", "", 0},      {"X", "", 1},      {"AB AB", "B A", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(find_first(c.text, c.pattern), c.position) << c.text;
}

TEST(TextHelpers, FirstAndLastChars) {
    EXPECT_EQ(first_chars("ABCDE", 0), "");
    EXPECT_EQ(first_chars("ABCDE", 2), "AB");
    EXPECT_EQ(first_chars("ABCDE", 5), "ABCDE");
    EXPECT_EQ(first_chars("ABCDE", 99), "ABCDE");
    EXPECT_EQ(last_chars("ABCDE", 0), "");
    EXPECT_EQ(last_chars("ABCDE", 2), "DE");
    EXPECT_EQ(last_chars("ABCDE", 99), "ABCDE");
    // The explicit length keeps the zero byte and what follows; a view made from the bare literal
    // would stop after "A".
    EXPECT_EQ(text_length(TextView("A\0B", 3)), 3u);
}

// Gives 0 when the claim fits, else the reason carried by the exception.
int end_reason_of(TextMemory& memory, std::size_t n) {
    try {
        claim_text(memory, n);
    } catch (const ProgramEnd& end) {
        return end.end_reason;
    }
    return 0;
}

TEST(TextMemory, ClaimsUntilFullThenOutOfStringSpace) {
    TextMemory memory;
    memory.capacity = 100;
    EXPECT_EQ(end_reason_of(memory, 60), 0);
    EXPECT_EQ(text_room(memory), 40u);
    // With 60 of 100 in use, 41 is one too many. The next claim of exactly 40 fits only because
    // the refused one left in_use unchanged.
    EXPECT_EQ(end_reason_of(memory, 41), error_message_code(kOutOfStringSpace));
    EXPECT_EQ(end_reason_of(memory, 40), 0);
    EXPECT_EQ(text_room(memory), 0u);
}

TEST(TextMemory, NoTextHoldsMoreThanItsLimit) {
    TextMemory memory;
    EXPECT_LT(memory.capacity, 64u * 1024u);
    EXPECT_EQ(text_room(memory), kTextMaxLength);
    // 32768 bytes would fit into the empty memory of 61440, so the limit on a single text alone
    // refuses this claim.
    EXPECT_EQ(end_reason_of(memory, kTextMaxLength + 1), error_message_code(kOutOfStringSpace));
}

}  // namespace
}  // namespace core
