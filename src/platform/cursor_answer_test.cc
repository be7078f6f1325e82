// Tests finding the cursor answer among other bytes, one byte at a time.
#include <gtest/gtest.h>

#include <string>

#include "platform/cursor_answer.h"

namespace platform {
namespace {

TEST(CursorAnswerReader, FindsTheAnswerAndWhereItEnds) {
    struct Case {
        std::string bytes;
        int ends_at;  // index of the byte that ends the answer; -1 none
        int row, column;
        bool within_at_end;  // what has come may still begin an answer
    } cases[] = {
        {"\x1b[24;1R", 6, 24, 1, false},
        {"\x1b[1;80Rls", 6, 1, 80, false},
        {"ab\x1b[3;4R", 7, 3, 4, false},
        {"\x1b\x1b[3;4R", 6, 3, 4, false},       // ESC typed just before it
        {"\x1b[A\x1b[3;4R", 8, 3, 4, false},     // an arrow key before it
        {"\x1b[12;", -1, 0, 0, true},             // the rest still on its way
        {"\x1b", -1, 0, 0, true},
        {"\x1b[A", -1, 0, 0, false},              // an arrow key alone
        {"\x1b[;1R", -1, 0, 0, false},            // no row
        {"\x1b[1;R", -1, 0, 0, false},            // no column
        {"\x1b[0;0R", -1, 0, 0, false},
        {"[1;1R", -1, 0, 0, false},               // no ESC: typed, not answered
        {"\x1b[1;1X", -1, 0, 0, false},
        {"\x1b[1;2;3R", -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        CursorAnswerReader reader;
        int ended = -1;
        for (std::size_t at = 0; at < c.bytes.size() && ended < 0; ++at)
            if (reader.take(static_cast<unsigned char>(c.bytes[at]))) ended = static_cast<int>(at);
        std::string shown;
        for (char byte : c.bytes) shown += byte == '\x1b' ? std::string("ESC") : std::string(1, byte);
        EXPECT_EQ(ended, c.ends_at) << shown;
        if (ended >= 0) {
            EXPECT_EQ(reader.row, c.row) << shown;
            EXPECT_EQ(reader.column, c.column) << shown;
        } else {
            EXPECT_EQ(reader.within_answer(), c.within_at_end) << shown;
        }
    }
}

}  // namespace
}  // namespace platform
