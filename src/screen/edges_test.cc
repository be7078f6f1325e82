// Tests the byte rule, line ends, the fit rule and tabs where they meet the
// edges of the row, the region and the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/test_support.h"

namespace screen {
namespace {

using testing::found_at;
using testing::Position;
using testing::position;
using testing::row_text;
using testing::start_dotted;

// Describes a script on a dotted screen: sets the region, puts the print
// position where the case says and writes the text; then checks the
// position and the rows.
struct EdgeCase {
    // Also the last part of the generated test's name, so gtest needs it unique and made of
    // letters, digits and underscores only.
    const char* name;
    int region_top, region_bottom;
    // The start may lie outside the region, as row 25 does with region 1 to 24.
    int row, column;
    std::string text;
    Position after;
    // Rows not listed are not compared; an empty list checks the position alone.
    std::vector<std::pair<int, std::string>> rows;  // row, its text
};

// gtest finds this by argument-dependent lookup, so it has to stay in EdgeCase's namespace; a
// failure then shows the case's name instead of its raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class Edges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(Edges, ByteRuleAtTheEdges) {
    const EdgeCase& c = GetParam();
    Screen screen;
    start_dotted(screen, found_at(10));
    // Column 1 of each row gets its own letter, A on row 1 to Y on row 25, so that a scroll shows:
    // one line up, and row 4 reads E instead of D.
    for (int row = 1; row <= 25; ++row) screen.cells[cell_index(screen, row, 1)].byte = static_cast<std::uint8_t>('A' + row - 1);
    set_text_region(screen, c.region_top, c.region_bottom);
    // Set after the region, so that the case's start holds whatever set_text_region does to the
    // print position.
    screen.row = c.row;
    screen.column = c.column;
    show_text(screen, c.text);
    EXPECT_EQ(position(screen), c.after);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(screen, row), text) << "row " << row;
}

// The rest of an untouched row, after its letter in column 1.
const std::string kDots79(79, '.');
// Fills the row from column 1 and leaves the column at 81.
const std::string kFull(80, 'x');

// The numbers are region top and bottom, then start row and column. In the line feed case, region
// 1 to 24 scrolls although the position is on row 25: B moves up to row 1, X to row 23, Q lands on
// the emptied row 24, and row 25 keeps its Y. A tab at column 81 counts from column 1 of the next
// row, so its eight blanks cover the K there and X stands in column 9. The moves at an edge expect
// the position unchanged, except where the region has a row to go to.
INSTANTIATE_TEST_SUITE_P(
    Screen, Edges,
    ::testing::Values(
        EdgeCase{"TabOnFullRowGoesOnToTheNextRow", 4, 25, 10, 1, kFull + "\tX", {11, 10},
                 {{10, kFull}, {11, std::string(8, ' ') + "X" + std::string(71, '.')}}},
        EdgeCase{"TabOnFullBottomRowScrollsTheRegion", 4, 25, 25, 1, kFull + "\t", {25, 9}, {{24, kFull}, {25, ""}}},
        EdgeCase{"BellOnFullRowStaysThere", 4, 25, 10, 1, kFull + "\a", {10, 81}, {{11, "K" + kDots79}}},
        EdgeCase{"RightOnFullRowInsideRegion", 4, 25, 10, 1, kFull + "\x1c", {11, 1}, {}},
        EdgeCase{"RightOnFullRowOnRegionBottom", 4, 25, 25, 1, kFull + "\x1c", {25, 81}, {}},
        EdgeCase{"RightOnBottomRowOutsideRegion", 1, 24, 25, 80, "\x1c", {25, 80}, {}},
        EdgeCase{"LeftAtColumn1BelowRegionTop", 4, 25, 5, 1, "\x1d", {4, 80}, {}},
        EdgeCase{"LeftAtColumn1OnBottomRowOutsideRegion", 1, 24, 25, 1, "\x1d", {25, 1}, {}},
        EdgeCase{"LeftAtColumn1AboveRegion", 4, 25, 3, 1, "\x1d", {3, 1}, {}},
        EdgeCase{"UpOnBottomRowOutsideRegion", 1, 24, 25, 5, "\x1e", {25, 5}, {}},
        EdgeCase{"UpOnRowBelowRegionTop", 4, 25, 5, 5, "\x1e", {4, 5}, {}},
        EdgeCase{"DownOnRegionBottomAboveBottomRow", 1, 24, 24, 5, "\x1f", {24, 5}, {}},
        EdgeCase{"DownAboveRegion", 4, 25, 2, 5, "\x1f", {2, 5}, {}},
        EdgeCase{"DownFromFullRow", 4, 25, 10, 1, kFull + "\x1f", {11, 81}, {}},
        EdgeCase{"VerticalTabFromOutsideRegion", 4, 20, 23, 9, "\vZ", {4, 2}, {{4, "Z" + kDots79}}},
        EdgeCase{"LineFeedOnBottomRowOutsideRegionScrollsRowsAbove", 1, 24, 25, 3, "\nQ", {24, 2},
                 {{1, "B" + kDots79}, {23, "X" + kDots79}, {24, "Q"}, {25, "Y" + kDots79}}},
        EdgeCase{"CarriageReturnOnFullRowIsOneLineEnd", 4, 25, 10, 1, kFull + "\rQ", {11, 2}, {{11, "Q" + kDots79}}},
        EdgeCase{"GlyphOnFullBottomRowScrollsTheRegion", 4, 25, 25, 1, kFull + "\x1b", {25, 2},
                 {{3, "C" + kDots79}, {4, "E" + kDots79}, {24, kFull}, {25, "\x1b"}}},
        EdgeCase{"FormFeedOutsideRegionGoesToRegionTop", 5, 20, 23, 9, "\fZ", {5, 2},
                 {{4, "D" + kDots79}, {5, "Z"}, {21, "U" + kDots79}, {25, ""}}}),
    [](const ::testing::TestParamInfo<EdgeCase>& param_info) { return std::string(param_info.param.name); });

TEST(ScreenFit, EmptyTextOnAFullRowStaysThere) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    screen.column = 81;
    show_text(screen, "");
    EXPECT_EQ(position(screen), (Position{10, 81}));
    // The full row still owes its line end, and this is the one: row 11, not 12.
    end_line(screen);
    EXPECT_EQ(position(screen), (Position{11, 1}));
}

// A text that does not fit in the rest of the row starts on the next one, unless it already starts
// at column 1. At column 80 one character fits, two do not.
TEST(ScreenFit, LongTextsAtColumn1AndAfterIt) {
    struct Case {
        int column;
        std::size_t length;
        Position starts_at;
    } cases[] = {
        {1, 256, {10, 1}},
        {1, 300, {10, 1}},
        {2, 255, {11, 1}},
        {80, 1, {10, 80}},
        {80, 2, {11, 1}},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_dotted(screen, found_at(10, c.column));
        show_text(screen, std::string(c.length, 'x'));
        EXPECT_EQ(cell_at(screen, c.starts_at.row, c.starts_at.column).byte, 'x') << c.column << " " << c.length;
        // Column 1 has no cell to its left; elsewhere the dot there shows that nothing was written
        // earlier.
        if (c.starts_at.column > 1) {
            EXPECT_EQ(cell_at(screen, c.starts_at.row, c.starts_at.column - 1).byte, '.') << c.column << " " << c.length;
        }
    }
}

// Columns wrap by 80 (160 gives 80, 161 gives 1) and those below 1 count as 1. A target left of
// the position lies on the next row: from 81, column 80 is on row 11.
TEST(ScreenTab, ColumnsOutsideTheRow) {
    struct Case {
        int from, n;
        Position after;
    } cases[] = {
        {3, -5, {11, 1}}, {1, 0, {10, 1}}, {81, 80, {11, 80}}, {1, 160, {10, 80}}, {1, 161, {10, 1}}, {81, 1, {11, 1}},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10));
        screen.column = c.from;
        tab_to_column(screen, c.n);
        EXPECT_EQ(position(screen), c.after) << c.from << " " << c.n;
    }
}

TEST(ScreenStart, RegionAsFirstOperationDoesThePendingScroll) {
    Screen screen;
    start_dotted(screen, found_at(25, 1));
    screen.cells[cell_index(screen, 1, 1)].byte = 'T';
    screen.cells[cell_index(screen, 2, 1)].byte = 'U';
    // The owed scroll moves rows 1 to 24, not the new region: U reaches row 1, row 24 empties and
    // row 25 stays.
    set_text_region(screen, 4, 25);
    EXPECT_TRUE(screen.used);
    EXPECT_FALSE(screen.pending_scroll);
    EXPECT_FALSE(screen.cursor_hidden);
    EXPECT_EQ(cell_at(screen, 1, 1).byte, 'U');
    EXPECT_EQ(row_text(screen, 24), "");
    EXPECT_EQ(row_text(screen, 25), std::string(80, '.'));
}

TEST(ScreenStart, RedirectedTextsLeaveThePendingScrollForTheFirstScreenOperation) {
    Screen screen;
    ScreenStart found = found_at(25, 1);
    found.redirected = true;
    start_dotted(screen, found);
    show_line(screen, "usage");
    tab_to_column(screen, 10);
    end_line(screen);
    set_text_region(screen, 4, 25);  // does nothing at all
    EXPECT_FALSE(screen.used);
    EXPECT_TRUE(screen.pending_scroll);
    EXPECT_EQ(row_text(screen, 24), std::string(80, '.'));
    // The first operation here that counts as using the screen, even when redirected; it settles
    // the owed scroll too.
    clear_screen(screen);
    EXPECT_TRUE(screen.used);
    EXPECT_FALSE(screen.pending_scroll);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(screen, row), "") << row;
    EXPECT_EQ(position(screen), (Position{1, 1}));
}

TEST(ScreenEnd, NeverUsedScreenIsLeftAsFound) {
    for (bool redirected : {false, true}) {
        Screen screen;
        ScreenStart found = found_at(25, 7);
        found.redirected = redirected;
        start_dotted(screen, found);
        end_screen(screen);
        EXPECT_EQ(row_text(screen, 24), std::string(80, '.'));
        // Found on row 25, the position is kept as row 24 with the same column, though the scroll
        // was never made.
        EXPECT_EQ(position(screen), (Position{24, 7}));
        EXPECT_FALSE(screen.cursor_hidden);
    }
}

}  // namespace
}  // namespace screen
