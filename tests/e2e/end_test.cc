// Where the fatal error report and the key prompt land on the terminal, in
// which colours, and what the end gives back.
#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {


// Below the region's last row the console's line ends move the cursor on
// while the print position stays: the prompt must not land on the report.
TEST(TerminalEnd, ReportAndPromptOnATallerTerminalFollowEachOther) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));
    TerminalRun run;
    run.rows = 30;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(screen.row_text(4), "NAME10.TXT");
    EXPECT_EQ(screen.row_text(24), "NAME30.TXT");
    EXPECT_EQ(screen.row_text(25), "");
    EXPECT_EQ(screen.row_text(26), "Out of string space in module NAMEPIK  at address 0F3C:0182");
    EXPECT_EQ(screen.row_text(27), "");
    EXPECT_EQ(screen.row_text(28), "Hit any key to return to system");
    EXPECT_EQ(screen.row_text(29), "");
    // The cursor comes back at the print position, as at every end.
    EXPECT_EQ(screen.cursor_row, 25);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_TRUE(screen.cursor_visible);
}

// The report and the prompt take the colours of the cells they are written
// into: light grey on black where the clear left the rows, bright white on
// black where the region scrolled in its rows.
TEST(TerminalEnd, ReportTakesTheColoursOfItsCells) {
    const Colours grey = {7, 0}, bright = {15, 0};
    {
        ScratchDir dir;
        TerminalRun run;
        run.args = {"NONE.TXT"};
        TerminalScreen screen = run_in_terminal(dir, run);
        ASSERT_EQ(screen.row_text(5).substr(0, 14), "File not found");
        for (int column : {1, 14, 54}) EXPECT_EQ(colours_at(screen, 5, column), grey) << column;
        for (int column : {1, 31}) EXPECT_EQ(colours_at(screen, 7, column), grey) << column;
    }
    {
        ScratchDir dir;
        dir.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));
        TerminalRun run;
        run.args = {"SRC.TXT"};
        TerminalScreen screen = run_in_terminal(dir, run);
        ASSERT_EQ(screen.row_text(22).substr(0, 19), "Out of string space");
        for (int column : {1, 19}) EXPECT_EQ(colours_at(screen, 22, column), bright) << column;
        EXPECT_EQ(colours_at(screen, 24, 1), bright);
    }
}

}  // namespace
}  // namespace e2e
