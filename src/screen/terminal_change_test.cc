// Tests how the model follows a terminal that changes under it, and how it
// holds console text.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/test_support.h"

namespace screen {
namespace {

using testing::attribute_at;
using testing::found_at;
using testing::lay_out_scan_screen;
using testing::Position;
using testing::position;
using testing::row_text;

std::string name(int n) { return "NAME" + std::to_string(n) + ".TXT"; }

void show_names(Screen& screen, int first, int last) {
    for (int n = first; n <= last; ++n) show_line(screen, name(n));
}

struct ResizeCase {
    const char* name;
    int names;               // shown on the scan screen before
    std::vector<int> sizes;  // the terminal's row counts, one after the other
    Position after;
    int region_bottom;
    std::vector<std::pair<int, std::string>> rows;  // row, its text
    int blank_from = 0;                             // rows from here on are blanks in 0Fh
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class Resized : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(Resized, ModelKeepsTheRowsAboveThePrintPosition) {
    const ResizeCase& c = GetParam();
    Screen screen;
    start_screen_with(screen, found_at(25));
    lay_out_scan_screen(screen);
    show_names(screen, 1, c.names);
    for (int rows : c.sizes) resize_screen(screen, rows, 80);
    EXPECT_EQ(screen.rows, c.sizes.back());
    EXPECT_EQ(position(screen), c.after);
    EXPECT_EQ(screen.region_top, 4);
    EXPECT_EQ(screen.region_bottom, c.region_bottom);
    EXPECT_EQ(row_text(screen, 1), std::string(79, 'B'));
    EXPECT_EQ(row_text(screen, 3), std::string(34, ' ') + "Working...");
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(screen, row), text) << "row " << row;
    if (c.blank_from > 0) {
        for (int row = c.blank_from; row <= screen.rows; ++row) {
            EXPECT_EQ(row_text(screen, row), "") << "row " << row;
            EXPECT_EQ(attribute_at(screen, row, 80), 0x0f) << "row " << row;
        }
    }
    // The names go on where the print position is, in the new region.
    show_line(screen, "NEXT.TXT");
    EXPECT_EQ(row_text(screen, std::min(c.after.row, c.region_bottom - 1)), "NEXT.TXT");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Resized,
    ::testing::Values(
        ResizeCase{"ShrunkBelowThePrintPosition", 30, {20}, {20, 1}, 20, {{4, name(15)}, {19, name(30)}, {20, ""}}},
        ResizeCase{"ShrunkBelowTheNamesOnly", 3, {20}, {7, 1}, 20, {{4, name(1)}, {6, name(3)}, {7, ""}}},
        ResizeCase{"Grown", 30, {30}, {25, 1}, 25, {{4, name(10)}, {24, name(30)}}, 25},
        ResizeCase{"ShrunkAndGrownBack", 30, {20, 25}, {20, 1}, 25, {{4, name(15)}, {19, name(30)}}, 20},
        ResizeCase{"ShrunkTwice", 30, {22, 20}, {20, 1}, 20, {{4, name(15)}, {19, name(30)}}}),
    [](const ::testing::TestParamInfo<ResizeCase>& case_info) { return std::string(case_info.param.name); });

TEST(Resized, StartRegionIsEveryRowAboveTheLast) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    resize_screen(screen, 20, 80);
    EXPECT_EQ(screen.region_top, 1);
    EXPECT_EQ(screen.region_bottom, 19);
    EXPECT_EQ(position(screen), (Position{10, 1}));
    resize_screen(screen, 8, 80);
    EXPECT_EQ(screen.region_bottom, 7);
    EXPECT_EQ(position(screen), (Position{7, 1}));
    EXPECT_TRUE(screen.pending_scroll);
}

TEST(Resized, TinyTerminalKeepsAGridThatWorks) {
    for (int rows : {0, 1, 2, 3}) {
        Screen screen;
        start_screen_with(screen, found_at(25));
        lay_out_scan_screen(screen);
        show_names(screen, 1, 30);
        resize_screen(screen, rows, 80);
        // A terminal that reports no rows has told nothing: the grid stays.
        if (rows == 0) {
            EXPECT_EQ(screen.rows, 25);
        }
        EXPECT_GE(screen.rows, 2) << rows;
        EXPECT_LE(screen.region_bottom, screen.rows) << rows;
        EXPECT_LE(screen.row, screen.rows) << rows;
        show_names(screen, 31, 40);
        resize_screen(screen, 25, 80);
        show_names(screen, 41, 50);
        EXPECT_EQ(row_text(screen, screen.row - 1), name(50)) << rows;
    }
}

// Checks that console text lands on the model's cells in their own colours
// and moves the whole screen up from the last row; the print position
// follows only its line ends.
TEST(ConsoleText, TakesEachCellsColours) {
    Screen screen;
    start_screen_with(screen, found_at(25));
    screen.console.output_handle = open("/dev/null", O_WRONLY);
    lay_out_scan_screen(screen);
    show_line(screen, "BRIGHT");
    screen.row = 3;
    show_console_text(screen, "\r\nxxxxxxxxxx\r\n");
    EXPECT_EQ(row_text(screen, 4), "xxxxxxxxxx");
    for (int column = 1; column <= 10; ++column)
        EXPECT_EQ(attribute_at(screen, 4, column), column <= 6 ? 0x0f : 0x07) << column;
    EXPECT_EQ(position(screen), (Position{5, 1}));
    close(screen.console.output_handle);
}

TEST(ConsoleText, ScrollsTheWholeScreenFromTheLastRow) {
    Screen screen;
    start_screen_with(screen, found_at(25));
    screen.console.output_handle = open("/dev/null", O_WRONLY);
    lay_out_scan_screen(screen);
    show_names(screen, 1, 30);
    show_console_text(screen, "\r\nlast\r\n");
    // Banner and the row below it have moved up off the screen; the rows
    // that came in are blank in the colours of the cell the cursor was on.
    EXPECT_EQ(row_text(screen, 1), std::string(34, ' ') + "Working...");
    EXPECT_EQ(row_text(screen, 2), name(10));
    EXPECT_EQ(row_text(screen, 24), "last");
    EXPECT_EQ(row_text(screen, 25), "");
    EXPECT_EQ(attribute_at(screen, 25, 1), 0x0f);
    EXPECT_EQ(position(screen), (Position{25, 1}));
    close(screen.console.output_handle);
}

}  // namespace
}  // namespace screen
