// Tests where the fatal error report and the key prompt land on the
// terminal, in which colours, and what the end gives back.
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
    EXPECT_EQ(screen.outcome.exit_status, 14);
    EXPECT_EQ(screen.row_text(4), "NAME10.TXT");
    EXPECT_EQ(screen.row_text(24), "NAME30.TXT");
    EXPECT_EQ(screen.row_text(25), "");
    EXPECT_EQ(screen.row_text(26), "Out of string space in module NAMEPIK  at address 0F3C:0182");
    EXPECT_EQ(screen.row_text(27), "");
    EXPECT_EQ(screen.row_text(28), "Hit any key to return to system");
    EXPECT_EQ(screen.row_text(29), "");
    // The cursor ends below the prompt, where the shell cannot write over it.
    EXPECT_EQ(screen.cursor_row, 29);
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

constexpr Colours kBanner = {14, 1}, kBright = {15, 0}, kGrey = {7, 0}, kTerminalDefault = {-1, -1};

// The shell's next prompt and command go on the row after the prompt, so
// the report stays to be read.
TEST(TerminalEnd, ALineTypedAfterTheEndOnATallTerminalLeavesTheReport) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));
    TerminalRun run;
    run.rows = 43;
    run.columns = 132;
    run.args = {"SRC.TXT"};
    run.shown_after = "$ hello\r\n";
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 14);

    std::string banner = banner_line();
    while (banner.back() == ' ') banner.pop_back();
    std::vector<std::string> rows = {banner, "", std::string(34, ' ') + "Working..."};
    for (int n = 10; n <= 30; ++n) rows.push_back("NAME" + std::to_string(n) + ".TXT");
    rows.push_back("");
    rows.push_back("Out of string space in module NAMEPIK  at address 0F3C:0182");
    rows.push_back("");
    rows.push_back("Hit any key to return to system");
    rows.push_back("$ hello");
    rows.resize(43);
    EXPECT_EQ(screen_differences(screen, rows,
                                 [](int row, int column) {
                                     if (row == 1) return column <= 79 ? kBanner : kGrey;
                                     if (row == 3) return column <= 44 ? kBright : kGrey;
                                     // Names 10 to 22 went on rows the clear had left.
                                     if (row >= 4 && row <= 16) return column <= 10 ? kBright : kGrey;
                                     if (row >= 17 && row <= 25) return kBright;
                                     if (row == 29 && column <= 7) return kTerminalDefault;
                                     return kGrey;
                                 }),
              "");
    EXPECT_EQ(screen.cursor_row, 30);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_TRUE(screen.modes_as_found);
}

// A name holding 0Bh sends the print position back up to the first row of
// the names, so the report and the prompt land on rows that hold a name in
// bright white and the clear's light grey after it.
TEST(TerminalEnd, ReportAndPromptTakeEachCellsColours) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(5) + bytes("AB\x0b" "C.TXT\r\n") + std::string(40000, 'z'));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 14);

    std::string banner = banner_line();
    while (banner.back() == ' ') banner.pop_back();
    std::vector<std::string> rows = {banner,
                                     "",
                                     std::string(34, ' ') + "Working...",
                                     "C.TXT.TXT",
                                     "NAME2.TXT",
                                     "Out of string space in module NAMEPIK  at address 0F3C:0182",
                                     "NAME4.TXT",
                                     "Hit any key to return to system",
                                     "AB"};
    rows.resize(25);
    EXPECT_EQ(screen_differences(screen, rows,
                                 [](int row, int column) {
                                     if (row == 1) return column <= 79 ? kBanner : kGrey;
                                     if (row == 3) return column <= 44 ? kBright : kGrey;
                                     if (row >= 4 && row <= 8) return column <= 9 ? kBright : kGrey;
                                     if (row == 9) return column <= 2 ? kBright : kGrey;
                                     return kGrey;
                                 }),
              "");
    EXPECT_EQ(screen.cursor_row, 9);
    EXPECT_TRUE(screen.modes_as_found);
}

}  // namespace
}  // namespace e2e
