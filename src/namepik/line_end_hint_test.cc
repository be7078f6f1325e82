#include "namepik/line_end_hint.h"

#include <gtest/gtest.h>

#include <string>

namespace namepik {
namespace {

// The hint for a raw command tail: the listing as it was typed, then the
// conversion with its name as the shell takes it (Linux's slashes, the
// drive dropped, quoted where a byte means something to the shell).
std::string hint(const std::string& shown, const std::string& word) {
    return "namepik: " + shown + ": lines end with LF alone, but a listing's end with CR LF.\n" +
           "namepik: convert it: sed -i 's/$/\\r/' " + word + "  or  unix2dos " + word + "\n";
}

TEST(LineEndHint, NamesTheListingAsTypedAndGivesTheConversion) {
    struct Case {
        std::string raw_tail, shown, word;
    };
    const Case cases[] = {
        {" list.txt\r", "list.txt", "list.txt"},
        {" List.Txt OUT.LST\r", "List.Txt", "List.Txt"},
        {"   a.txt\r", "a.txt", "a.txt"},
        {" sub\\list.txt\r", "sub\\list.txt", "sub/list.txt"},
        {" C:\\TMP\\L.TXT b.lst\r", "C:\\TMP\\L.TXT", "/TMP/L.TXT"},
        {" c:list.txt\r", "c:list.txt", "list.txt"},
        {" it's.txt\r", "it's.txt", "'it'\\''s.txt'"},
        {" $HOME.TXT\r", "$HOME.TXT", "'$HOME.TXT'"},
        {" /tmp/x-1_2.txt\r", "/tmp/x-1_2.txt", "/tmp/x-1_2.txt"},
        {std::string(" A.TXT\0B", 8), "A.TXT", "A.TXT"},
    };
    for (const Case& c : cases) EXPECT_EQ(line_end_hint(c.raw_tail), hint(c.shown, c.word)) << c.raw_tail;
}

// Standard error is often the terminal: a name's control bytes, DEL and
// bytes from 80h up (C1 controls on an 8-bit terminal) never reach it as
// themselves, and the word still names the file for a shell.
TEST(LineEndHint, WritesEveryByteThatCouldActAsAnEscape) {
    struct Case {
        std::string raw_tail, shown, word;
    };
    const Case cases[] = {
        {" A\x1b]0;T.TXT\r", "A\\x1b]0;T.TXT", "$'A\\x1b]0;T.TXT'"},
        {" A\x9b" "2J.TXT\r", "A\\x9b2J.TXT", "$'A\\x9b2J.TXT'"},
        {" \xc3\xa9t\x7f'.TXT\r", "\\xc3\\xa9t\\x7f'.TXT", "$'\\xc3\\xa9t\\x7f\\'.TXT'"},
        {" A\x07\\B\\C.TXT\r", "A\\x07\\B\\C.TXT", "$'A\\x07/B/C.TXT'"},
    };
    for (const Case& c : cases) EXPECT_EQ(line_end_hint(c.raw_tail), hint(c.shown, c.word)) << c.raw_tail;
}

}  // namespace
}  // namespace namepik
