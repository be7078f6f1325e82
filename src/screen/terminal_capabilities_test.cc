// Tests reading capabilities from a terminal's entry: the installed entries
// the drawing knows, and entries compiled with tic into a scratch database
// for what no installed entry has.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "screen/terminal_capabilities.h"
#include "support/scratch.h"

namespace screen {
namespace {

TEST(Capabilities, WhatCanBeDrawnOn) {
    for (const char* name : {"xterm", "xterm-256color", "linux", "screen", "tmux-256color", "vt100", "xterm-mono"})
        EXPECT_TRUE(can_draw_screen(read_capabilities(name))) << name;
    for (const char* name : {"dumb", "", "no-such-terminal"}) EXPECT_FALSE(can_draw_screen(read_capabilities(name))) << name;
    TerminalCapabilities vt100 = read_capabilities("vt100");
    EXPECT_EQ(vt100.cursor_address.find("$<"), std::string::npos);  // padding taken out
    EXPECT_EQ(vt100.colours, 0);
    EXPECT_EQ(vt100.cursor_invisible, "");
}

// Makes a scratch terminal database: entries written as terminfo source,
// compiled with tic and read through TERMINFO while the test runs.
class CompiledEntries : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("tic -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tic, which compiles the test entries, is not installed";
        folder_ = scratch::make_folder("ti");
        if (const char* old = std::getenv("TERMINFO")) old_terminfo_ = old;
        setenv("TERMINFO", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (old_terminfo_) setenv("TERMINFO", old_terminfo_->c_str(), 1);
        else unsetenv("TERMINFO");
        if (!folder_.empty()) scratch::remove_tree(folder_);
    }

    // Compiles one entry named name with the capabilities given (terminfo
    // source, comma-separated) besides those every drawable entry has.
    void compile(const std::string& name, const std::string& capabilities) {
        std::string source = folder_ + "/" + name + ".src";
        std::ofstream(source) << name << "|a test entry,\n"
                              << "\tcup=\\E[%i%p1%d;%p2%dH, csr=\\E[%i%p1%d;%p2%dr, ind=\\n, cr=\\r, sgr0=\\E[m,\n"
                              << "\t" << capabilities << ",\n";
        std::string command = "tic -o '" + folder_ + "' '" + source + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string folder_;
    std::optional<std::string> old_terminfo_;
};

// Checks that the line-drawing map is used only where the entry can switch
// the set on and off; with only one, the terminal could be left in it.
TEST_F(CompiledEntries, LineDrawingNeedsBothSwitches) {
    const std::string map = "acsc=``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    struct Case {
        const char* name;
        std::string capabilities;
        bool map_kept;
    } cases[] = {
        {"np-both", "smacs=\\E(0, rmacs=\\E(B, " + map, true},
        {"np-on-only", "smacs=\\E(0, " + map, false},
        {"np-off-only", "rmacs=\\E(B, " + map, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        compile(c.name, c.capabilities);
        TerminalCapabilities caps = read_capabilities(c.name);
        ASSERT_TRUE(caps.found);
        EXPECT_TRUE(can_draw_screen(caps));
        EXPECT_EQ(caps.line_drawing_map.empty(), !c.map_kept);
    }
}

// Checks that each capability lands in its own member with its padding taken
// out; the entry gives every one a value no other has.
TEST_F(CompiledEntries, EachCapabilityInItsOwnMember) {
    using Caps = TerminalCapabilities;
    struct Case {
        const char* source;  // as tic reads it
        std::string Caps::*member;
        const char* read;
    } cases[] = {
        {"el=\\E[K$<3>", &Caps::erase_line, "\x1b[K"},
        {"setaf=\\E[3%p1%dm", &Caps::foreground, "\x1b[3%p1%dm"},
        {"setab=\\E[4%p1%dm", &Caps::background, "\x1b[4%p1%dm"},
        {"bold=\\E[1m", &Caps::bold, "\x1b[1m"},
        {"blink=\\E[5m", &Caps::blink, "\x1b[5m"},
        {"rev=\\E[7m", &Caps::reverse, "\x1b[7m"},
        {"civis=\\E[?25l", &Caps::cursor_invisible, "\x1b[?25l"},
        {"cnorm=\\E[?25h", &Caps::cursor_normal, "\x1b[?25h"},
        {"smacs=\\E(0", &Caps::line_drawing_on, "\x1b(0"},
        {"rmacs=\\E(B", &Caps::line_drawing_off, "\x1b(B"},
        {"enacs=\\E)0", &Caps::line_drawing_enable, "\x1b)0"},
        {"acsc=``aaqq", &Caps::line_drawing_map, "``aaqq"},
        {"u7=\\E[6n", &Caps::cursor_query, "\x1b[6n"},
        {"bel=^G", &Caps::bell, "\a"},
    };
    std::string source = "colors#16";
    for (const Case& c : cases) source += std::string(", ") + c.source;
    compile("np-every", source);
    TerminalCapabilities caps = read_capabilities("np-every");
    ASSERT_TRUE(caps.found);
    for (const Case& c : cases) EXPECT_EQ(caps.*c.member, c.read) << c.source;
    EXPECT_EQ(caps.cursor_address, "\x1b[%i%p1%d;%p2%dH");
    EXPECT_EQ(caps.scroll_region, "\x1b[%i%p1%d;%p2%dr");
    EXPECT_EQ(caps.scroll_forward, "\n");
    EXPECT_EQ(caps.carriage_return, "\r");
    EXPECT_EQ(caps.attributes_off, "\x1b[m");
    EXPECT_EQ(caps.colours, 16);
}

}  // namespace
}  // namespace screen
