/*
 * Follows the command tail from the argument array to the two paths: the platform joins the
 * arguments into a raw tail, command_tail trims and raises it, and split_command_tail divides it.
 * Each step is checked on literal input, and the length test also passes the first step's result
 * to the second.
 */
#include "namepik/command_tail.h"

#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace namepik {
namespace {

using core::Text;

TEST(RawCommandTail, ArgumentsJoinedByBlanksThenCarriageReturn) {
    const char* none[] = {"namepik"};
    EXPECT_EQ(platform::raw_command_tail(1, none), "\r");
    const char* two[] = {"namepik", "a.txt", "b.lst"};
    EXPECT_EQ(platform::raw_command_tail(3, two), " a.txt b.lst\r");
    // A quoted argument's own blanks go through unchanged, so one argument can hold both paths.
    const char* quoted[] = {"namepik", "A.TXT  B.LST "};
    EXPECT_EQ(platform::raw_command_tail(2, quoted), " A.TXT  B.LST \r");
}

TEST(RawCommandTail, KeepsAtMost126BytesBeforeTheCarriageReturn) {
    std::string long_argument(200, 'X');
    const char* argv[] = {"namepik", long_argument.c_str()};
    Text tail = platform::raw_command_tail(2, argv);
    // The joining blank counts towards the limit: 1 blank and 125 of the 200 X make 126, and the
    // CR makes 127.
    ASSERT_EQ(tail.size(), 127u);
    EXPECT_EQ(tail.substr(0, 2), " X");
    EXPECT_EQ(tail.back(), '\r');
    EXPECT_EQ(command_tail(tail), std::string(125, 'X'));
}

// The case with a NUL gives its length, 7, since a Text built from the bare literal would end at
// the NUL and never test the cut.
TEST(CommandTail, Cases) {
    struct Case {
        Text raw, tail;
    } cases[] = {
        {"\r", ""},
        {"    \r", ""},
        {" a.txt\r", "A.TXT"},
        {"   a.txt b.lst\r", "A.TXT B.LST"},
        {" A.TXT  \r", "A.TXT  "},                    // trailing blanks stay
        {" \tA.TXT\r", "\tA.TXT"},                    // only blanks are skipped
        {Text(" ab\0cd\r", 7), "AB"},                 // a NUL ends the tail
        {" ab\rcd\r", "AB"},
        {" z{`\xe4\xe1\xff\r", "Z{`\xe4\xe1\xff"},    // only a-z are raised
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(command_tail(c.raw), c.tail) << c.raw;
}

TEST(SplitCommandTail, Cases) {
    struct Case {
        Text tail, source, list;
    } cases[] = {
        {"A.TXT", "A.TXT", "BADFILES.LST"},
        {"A.TXT B.LST", "A.TXT ", "B.LST"},
        {"A.TXT  B.LST", "A.TXT ", " B.LST"},
        {"A.TXT B.LST C", "A.TXT ", "B.LST C"},
        {"A.TXT ", "A.TXT ", ""},
        {"A.TXT  ", "A.TXT ", " "},
        {"A.TXT\tB.LST", "A.TXT\tB.LST", "BADFILES.LST"},  // tabs do not split
        {"README B.LST", "README ", "B.LST"},
        {"X", "X", "BADFILES.LST"},
    };
    for (const Case& c : cases) {
        // Where there is a blank, the two paths joined give the tail back. "A.TXT " splits at 6 of
        // 6 characters, so its list path is empty and not the default name.
        SplitTail split = split_command_tail(c.tail);
        EXPECT_EQ(split.source_path, c.source) << c.tail;
        EXPECT_EQ(split.list_path, c.list) << c.tail;
    }
}

}  // namespace
}  // namespace namepik
