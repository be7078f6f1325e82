// What the environment says of the terminal.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/console.h"

namespace platform {
namespace {

TEST(TerminalKind, TermAndNoColorAsTheConventionsHaveThem) {
    struct Case {
        const char* term;      // nullptr: not set
        const char* no_color;  // nullptr: not set
        bool plain_text, colours;
    } cases[] = {
        {"xterm-256color", nullptr, false, true},
        {"screen", "", false, true},
        {"tmux-256color", "1", false, false},
        {"linux", "no", false, false},
        {"dumb", nullptr, true, true},
        {"", nullptr, true, true},
        {nullptr, "1", true, false},
        {"dumber", nullptr, false, true},
    };
    for (const Case& c : cases) {
        if (c.term) setenv("TERM", c.term, 1);
        else unsetenv("TERM");
        if (c.no_color) setenv("NO_COLOR", c.no_color, 1);
        else unsetenv("NO_COLOR");
        TerminalKind kind = terminal_kind();
        EXPECT_EQ(kind.plain_text, c.plain_text) << (c.term ? c.term : "(unset)");
        EXPECT_EQ(kind.colours, c.colours) << (c.no_color ? c.no_color : "(unset)");
    }
}

}  // namespace
}  // namespace platform
