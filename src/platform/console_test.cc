// Tests what the environment says of the terminal.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/console.h"

namespace platform {
namespace {

// Whether NO_COLOR is empty decides, not what it says: "no" switches the colours off just as "1"
// does, and "" leaves them on. An unset TERM and an empty one both give the name "".
TEST(TerminalKind, TermAndNoColorAsTheConventionsHaveThem) {
    struct Case {
        const char* term;      // nullptr: not set
        const char* no_color;  // nullptr: not set
        const char* name;
        bool colours;
    } cases[] = {
        {"xterm-256color", nullptr, "xterm-256color", true},
        {"screen", "", "screen", true},
        {"tmux-256color", "1", "tmux-256color", false},
        {"linux", "no", "linux", false},
        {"dumb", nullptr, "dumb", true},
        {"", nullptr, "", true},
        {nullptr, "1", "", false},
    };
    for (const Case& c : cases) {
        if (c.term) setenv("TERM", c.term, 1);
        else unsetenv("TERM");
        if (c.no_color) setenv("NO_COLOR", c.no_color, 1);
        else unsetenv("NO_COLOR");
        // The environment is read at each call, so both variables have to be in place before this
        // one.
        TerminalKind kind = terminal_kind();
        EXPECT_EQ(kind.name, c.name) << (c.term ? c.term : "(unset)");
        EXPECT_EQ(kind.colours, c.colours) << (c.no_color ? c.no_color : "(unset)");
    }
}

}  // namespace
}  // namespace platform
