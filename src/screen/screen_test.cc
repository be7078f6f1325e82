// Tests what each byte, text and operation does to the grid's cells, their
// attributes and the print position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/grid.h"
#include "screen/test_support.h"

namespace screen {
namespace {

using testing::attribute_at;
using testing::error_of;
using testing::found_at;
using testing::lay_out_scan_screen;
using testing::Position;
using testing::position;
using testing::row_text;
using testing::start_dotted;

// Row 3 shows how far the layout's attributes reach: 34 blanks and the ten letters of "Working..."
// end at column 44, so columns 1 to 44 carry 0x0f and column 45 still has the 0x07 of a plain
// blank. The banner likewise stops one column short, at 79. The expected texts leave off trailing
// blanks, which is why a blank row reads as "".
TEST(ScreenSetUp, LaysOutBannerProgressAndRegion) {
    Screen screen;
    start_dotted(screen, found_at(25));
    lay_out_scan_screen(screen);
    EXPECT_EQ(row_text(screen, 1), std::string(79, 'B'));
    EXPECT_EQ(attribute_at(screen, 1, 79), 0x1e);
    EXPECT_EQ(attribute_at(screen, 1, 80), 0x07);
    EXPECT_EQ(row_text(screen, 2), "");
    EXPECT_EQ(row_text(screen, 3), std::string(34, ' ') + "Working...");
    EXPECT_EQ(attribute_at(screen, 3, 1), 0x0f);
    EXPECT_EQ(attribute_at(screen, 3, 44), 0x0f);
    EXPECT_EQ(attribute_at(screen, 3, 45), 0x07);
    EXPECT_EQ(row_text(screen, 25), "");
    EXPECT_EQ(position(screen), (Position{4, 1}));
    EXPECT_EQ(screen.region_top, 4);
    EXPECT_EQ(screen.region_bottom, 25);
}

// Describes one script per control byte: where the print position goes and
// what the rows show. The region is rows 4 to 25 unless a case says otherwise.
struct ByteCase {
    // Also becomes the test's name through the lambda at the end of the suite, so it must be
    // unique and made of letters, digits or underscores, as GoogleTest requires.
    const char* name;
    int row, column;  // print position before
    std::string text;
    Position after;
    // Left empty by the cases that only move; for those the position alone is checked.
    std::vector<std::pair<int, std::string>> rows;  // row, its text
    int region_top = 4, region_bottom = 25;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ByteCase's namespace.
// Without it a failure would dump the struct's raw bytes instead of the case's name.
void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.name; }

class ControlBytes : public ::testing::TestWithParam<ByteCase> {};

// The clear gives blank rows to compare against. Row and column are then assigned directly, past
// the operations' own rules, because cases start at places such as column 81 or a row outside the
// region. Both assignments must come after set_text_region, which moves the position to the
// region's top.
TEST_P(ControlBytes, MoveAndShowAsTheByteRuleSays) {
    const ByteCase& c = GetParam();
    Screen screen;
    start_screen_with(screen, found_at(10));
    clear_screen(screen);
    set_text_region(screen, c.region_top, c.region_bottom);
    show_line(screen, "");  // row top + 1 from here, if the case does not move
    screen.row = c.row;
    screen.column = c.column;
    show_text(screen, c.text);
    EXPECT_EQ(position(screen), c.after);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(screen, row), text) << "row " << row;
}

// Built byte by byte because a std::string made from a literal would end at its first 0x00, which
// is one of the glyph bytes tested.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text += static_cast<char>(value);
    return text;
}

// Tab columns are 1, 9, 17 and so on: "ABC" leaves the position at 4, the tab blanks 4 to 8, and D
// lands on 9, leaving 10. On a tab column a full eight blanks are written, and from column 80 only
// one fits, ending at 81. LF and CR are each a complete line end, so "\n\r" moves two rows. Left
// and right cross to the neighbouring row only inside the region; at its edge, or outside it, the
// position stays. The last two numbers of DownBelowRegion are its own region, 4 to 20.
INSTANTIATE_TEST_SUITE_P(
    Screen, ControlBytes,
    ::testing::Values(
        ByteCase{"GlyphBytes", 10, 1, bytes({0x00, 0x01, 0x06, 0x08, 0x0e, 0x1a, 0x1b, 0x7f, 0x80, 0xff}), {10, 11},
                 {{10, bytes({0x00, 0x01, 0x06, 0x08, 0x0e, 0x1a, 0x1b, 0x7f, 0x80, 0xff})}}},
        ByteCase{"BellWritesNothing", 10, 3, "A\aB", {10, 5}, {{10, "  AB"}}},
        ByteCase{"TabAfterThree", 10, 1, "ABC\tD", {10, 10}, {{10, "ABC     D"}}},
        ByteCase{"TabOnTabColumnWritesEight", 10, 9, "\tX", {10, 18}, {{10, std::string(16, ' ') + "X"}}},
        ByteCase{"TabFromColumn80EndsOnFullRow", 10, 80, "\t", {10, 81}, {{11, ""}}},
        ByteCase{"LineFeedSplitsTheText", 10, 1, "AB\nCD", {11, 3}, {{10, "AB"}, {11, "CD"}}},
        ByteCase{"CarriageReturnIsAFullLineEnd", 10, 1, "AB\n\rCD", {12, 3}, {{10, "AB"}, {11, ""}, {12, "CD"}}},
        ByteCase{"VerticalTabGoesToRegionTop", 10, 5, "\vXY", {4, 3}, {{4, "XY"}}},
        ByteCase{"FormFeedBlanksRegion", 10, 5, "AB\fXY", {4, 3}, {{4, "XY"}, {10, ""}}},
        ByteCase{"RightAtColumn80InsideRegion", 10, 80, bytes({0x1c}), {11, 1}, {}},
        ByteCase{"RightAtColumn80OnRegionBottom", 25, 80, bytes({0x1c}), {25, 80}, {}},
        ByteCase{"RightAtColumn80AboveRegion", 2, 80, bytes({0x1c}), {2, 80}, {}},
        ByteCase{"RightInsideRow", 10, 5, bytes({0x1c, 0x1c}), {10, 7}, {}},
        ByteCase{"LeftAtColumn1InsideRegion", 10, 1, bytes({0x1d}), {9, 80}, {}},
        ByteCase{"LeftAtColumn1OnRegionTop", 4, 1, bytes({0x1d}), {4, 1}, {}},
        ByteCase{"LeftFromFullRow", 10, 81, bytes({0x1d}), {10, 80}, {}},
        ByteCase{"UpInsideRegion", 10, 7, bytes({0x1e}), {9, 7}, {}},
        ByteCase{"UpOnRegionTop", 4, 7, bytes({0x1e}), {4, 7}, {}},
        ByteCase{"UpAboveRegion", 2, 7, bytes({0x1e}), {2, 7}, {}},
        ByteCase{"DownInsideRegion", 10, 7, bytes({0x1f}), {11, 7}, {}},
        ByteCase{"DownOnRegionBottom", 25, 7, bytes({0x1f}), {25, 7}, {}},
        ByteCase{"DownBelowRegion", 22, 7, bytes({0x1f}), {22, 7}, {}, 4, 20}),
    [](const ::testing::TestParamInfo<ByteCase>& param_info) { return std::string(param_info.param.name); });

// The dots show that a bell writes nothing, not even a blank; on a cleared screen a written blank
// would go unnoticed.
TEST(ScreenBytes, BellRingsAndLeavesCellsAlone) {
    Screen screen;
    start_dotted(screen, found_at(10));
    show_text(screen, "\a\a");
    EXPECT_EQ(screen.bells_rung, 2);
    EXPECT_EQ(row_text(screen, 10), std::string(80, '.'));
    EXPECT_EQ(position(screen), (Position{10, 1}));
}

// Rows 4 and 21 are the neighbours of region 5 to 20 and must keep their dots, while row 25 is
// blanked although it lies outside the region. Colours 14 on 1 give 1 * 16 + 14 = 0x1e, which the
// blanks must carry.
TEST(ScreenBytes, FormFeedBlanksRegionAndBottomRowInCurrentAttribute) {
    Screen screen;
    start_dotted(screen, found_at(10));
    set_text_region(screen, 5, 20);
    set_colours(screen, 14, 1);
    show_text(screen, "\f");
    EXPECT_EQ(row_text(screen, 4), std::string(80, '.'));
    EXPECT_EQ(row_text(screen, 5), "");
    EXPECT_EQ(attribute_at(screen, 20, 80), 0x1e);
    EXPECT_EQ(row_text(screen, 21), std::string(80, '.'));
    EXPECT_EQ(row_text(screen, 25), "");
    EXPECT_EQ(attribute_at(screen, 25, 1), 0x1e);
    EXPECT_EQ(position(screen), (Position{5, 1}));
}

// The room left is 80 - column + 1. A text longer than that starts at column 1 of the next row,
// unless it is already at column 1, where moving down would gain nothing. At column 71 the room is
// 10, so 10 bytes stay and 11 move; at column 81 the room is 0, so even one byte moves.
TEST(ScreenText, FitRuleStartsLongTextOnNextRow) {
    struct Case {
        int column;
        std::size_t length;
        Position starts_at;
    } cases[] = {
        {71, 10, {10, 71}},  // exactly the room left
        {71, 11, {11, 1}},
        {2, 79, {10, 2}},
        {2, 80, {11, 1}},
        {1, 200, {10, 1}},  // at column 1 it wraps instead
        {2, 256, {11, 1}},  // 256 bytes never fit
        {81, 1, {11, 1}},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10));
        screen.column = c.column;
        show_text(screen, std::string(c.length, 'x'));
        // Cells are numbered through the whole grid from 1, so that wrapped texts need no special
        // case. For 200 bytes from row 10, column 1: first is 721 and last is 920, which is row
        // 12, column 40, so the position is {12, 41}. Dividing last - 1 keeps a text that ends on
        // column 80 on its own row, with the position at column 81.
        int first = (c.starts_at.row - 1) * 80 + c.starts_at.column;
        int last = first + static_cast<int>(c.length) - 1;
        EXPECT_EQ(cell_at(screen, c.starts_at.row, c.starts_at.column).byte, 'x') << c.column << " " << c.length;
        EXPECT_EQ(position(screen), (Position{(last - 1) / 80 + 1, (last - 1) % 80 + 2})) << c.column << " " << c.length;
    }
}

// The full row leaves the position at column 81 of row 10, not on row 11. If the wrap happened at
// once, the line end would add an empty row and "b" would land on row 12.
TEST(ScreenText, EightyCharactersThenLineEndTakeOneRow) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    show_line(screen, std::string(80, 'a'));
    show_line(screen, "b");
    EXPECT_EQ(row_text(screen, 10), std::string(80, 'a'));
    EXPECT_EQ(row_text(screen, 11), "b");
    EXPECT_EQ(position(screen), (Position{12, 1}));
}

// The wrap waits for the next glyph: filling column 80 only parks the position at 81.
TEST(ScreenText, WrapsAtColumn81) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    show_text(screen, std::string(80, 'a'));
    EXPECT_EQ(position(screen), (Position{10, 81}));
    show_text(screen, "\x01");  // a glyph on a full row goes to the next one
    EXPECT_EQ(cell_at(screen, 11, 1).byte, 0x01);
    EXPECT_EQ(position(screen), (Position{11, 2}));
}

// The text mixes runs that wrap with a tab, cursor moves, a line feed and an escape byte, which
// counts as a glyph. It is longer than the 51 columns left on row 12, so the two agree only while
// put_text applies no fit rule: a single byte cannot know the length of what follows.
TEST(ScreenText, TextInOnePassGivesTheSameCellsAsByteByByte) {
    std::string text = "NAME\x1b[2J.C\tOM" + std::string(70, 'z') + "\x1fQ\n\x1dR\x1c\x1cS" + std::string(90, 'y');
    Screen whole, byte_by_byte;
    start_screen_with(whole, found_at(12, 30));
    start_screen_with(byte_by_byte, found_at(12, 30));
    put_text(whole, text);
    // The cast keeps bytes above 0x7f from turning negative where char is signed.
    for (char byte : text) put_byte(byte_by_byte, static_cast<std::uint8_t>(byte));
    EXPECT_EQ(position(whole), position(byte_by_byte));
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(whole, row), row_text(byte_by_byte, row)) << row;
}

// Names 1 to 21 fill rows 4 to 24 without a scroll and leave the position on row 25. The summary
// goes there, and its line end makes the only scroll: NAME1 drops out, NAME2 reaches row 4 and the
// summary row 24. show_number puts a blank on both sides of the digits, hence the double blanks
// around 21.
TEST(ScreenScroll, TwentyOneNamesScrollRowsFourToTwentyFive) {
    Screen screen;
    start_screen_with(screen, found_at(25));
    lay_out_scan_screen(screen);
    for (int i = 1; i <= 21; ++i) show_line(screen, "NAME" + std::to_string(i));
    show_text(screen, "All Done!   Processed ");
    show_number(screen, 21.0f);
    show_line(screen, " files(s)");
    EXPECT_EQ(row_text(screen, 1), std::string(79, 'B'));
    EXPECT_EQ(row_text(screen, 3), std::string(34, ' ') + "Working...");
    EXPECT_EQ(row_text(screen, 4), "NAME2");
    EXPECT_EQ(row_text(screen, 23), "NAME21");
    EXPECT_EQ(row_text(screen, 24), "All Done!   Processed  21  files(s)");
    EXPECT_EQ(row_text(screen, 25), "");
    EXPECT_EQ(attribute_at(screen, 25, 1), 0x0f);  // scrolled in with the current colours
    EXPECT_EQ(position(screen), (Position{25, 1}));
}

// Thirty lines scroll the 22-row region nine times, so its rows are stored turned when the region
// changes. Region 1 to 12 overlaps only part of them, so rows must be found in the right order
// across both the old and the new ring.
TEST(ScreenScroll, ScrollsOfAnotherRegionAfterManyScrollsKeepEveryRow) {
    Screen screen;
    start_screen_with(screen, found_at(25));
    lay_out_scan_screen(screen);
    for (int i = 1; i <= 30; ++i) show_line(screen, "N" + std::to_string(i));
    // Rows 4 to 24 hold N10 to N30; now rows 1 to 12 scroll instead, twice.
    set_text_region(screen, 1, 12);
    // Setting a region puts the position on its top row; only a line end on its bottom row
    // scrolls.
    screen.row = 12;
    end_line(screen);
    end_line(screen);
    struct Row {
        int row;
        std::string text;
    } rows[] = {{1, std::string(34, ' ') + "Working..."}, {2, "N10"}, {10, "N18"}, {11, ""}, {12, ""},
                {13, "N19"}, {24, "N30"}, {25, ""}};
    for (const Row& r : rows) EXPECT_EQ(row_text(screen, r.row), r.text) << r.row;
    // Back on rows 4 to 25, the rows moved by both regions stay in order.
    set_text_region(screen, 4, 25);
    // One more scroll, now of rows 4 to 25: N13 moves from row 5 to 4 and N19 from 13 to 12, while
    // N11 on row 3 is outside the region and stays.
    screen.row = 25;
    end_line(screen);
    struct Row after[] = {{3, "N11"}, {4, "N13"}, {9, "N18"}, {10, ""}, {12, "N19"}, {23, "N30"}, {24, ""}};
    for (const Row& r : after) EXPECT_EQ(row_text(screen, r.row), r.text) << r.row;
}

// Checks that blanking, which reaches only as far as a row was written since
// its last blank, changes nothing: random work on two screens, one with every
// row marked as perhaps written in full before each operation, must leave
// the same cells, attributes and set-by-program marks.
TEST(ScreenScroll, BlankingOnlyTheWrittenCellsGivesTheSameGrid) {
    // The narrow width makes the random texts wrap often, so rows are filled and scrolled in many
    // more ways than at 80 columns.
    for (int columns : {80, 10}) {
        Screen quick, full;
        start_screen_with(quick, found_at(25, 1, 25, columns));
        start_screen_with(full, found_at(25, 1, 25, columns));
        const char pieces[] = {'A', 'b', '7', ' ', '\t', '\n', '\r', '\v', '\f', '\x1c', '\x1d', '\x1e', '\x1f', '\xb0'};
        unsigned seed = 12345;
        // A linear congruential generator with a fixed seed, so a failing step comes back on the
        // next run. The upper half of the state is used because the low bits of such a generator
        // repeat after short periods.
        auto next = [&seed](unsigned below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % below;
        };
        for (int step = 0; step < 3000; ++step) {
            // Claiming more columns written than there were is harmless to the stored row's rule;
            // it only forces the next blank to cover the full width. That makes this screen the
            // reference for the quick one.
            for (Screen::StoredRow& row : full.stored_rows) row.written = full.columns;
            unsigned what = next(20);
            std::string text;
            int length = static_cast<int>(next(30));
            // About one byte in four comes from pieces, the rest are x. The text is drawn before
            // the loop over the screens, so both get the same one.
            for (int i = 0; i < length; ++i) text += next(4) == 0 ? pieces[next(sizeof pieces)] : 'x';
            for (Screen* screen : {&quick, &full}) {
                // The arguments come from step and stay valid: foreground 13 to 15, background 0
                // to 4, region top 1 to 7 and bottom 22 to 25. Tab targets run from 0 to 89, so
                // they also fall below column 1 and past the width. The other 16 values of what
                // show a line.
                if (what == 0) set_colours(*screen, 15 - step % 3, step % 5);
                else if (what == 1) set_text_region(*screen, 1 + step % 7, 25 - step % 4);
                else if (what == 2) tab_to_column(*screen, step % 90);
                else if (what == 3) clear_screen(*screen);
                else show_line(*screen, text);
            }
            // Compared after each step and with ASSERT, so the test stops at the operation that
            // first made the screens differ rather than at a later effect of it.
            ASSERT_EQ(position(quick), position(full)) << columns << " " << step;
            for (int row = 1; row <= 25; ++row) {
                for (int column = 1; column <= columns; ++column) {
                    ASSERT_EQ(cell_at(quick, row, column).byte, cell_at(full, row, column).byte) << step;
                    ASSERT_EQ(attribute_at(quick, row, column), attribute_at(full, row, column)) << step;
                    ASSERT_EQ(set_by_program(quick, row, column), set_by_program(full, row, column)) << step;
                }
            }
        }
    }
}

// The one row is both top and bottom of the region, so the line end scrolls a region of height
// one: nothing moves up and the text just written is blanked.
TEST(ScreenScroll, SingleRowRegionIsBlankedOnLineEnd) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    set_text_region(screen, 7, 7);
    show_line(screen, "abc");
    EXPECT_EQ(row_text(screen, 7), "");
    EXPECT_EQ(position(screen), (Position{7, 1}));
}

// Below the region a line end steps down without scrolling until the last row. From row 25 it goes
// back to row 20 and scrolls rows 4 to 20, so "X", outside them, stays where it was written.
TEST(ScreenScroll, LineEndBelowRegionWalksDownThenBackToRegionBottom) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    set_text_region(screen, 4, 20);
    screen.row = 24;
    end_line(screen);
    EXPECT_EQ(screen.row, 25);
    show_line(screen, "X");  // line end on row 25 goes to the region's bottom row and scrolls
    EXPECT_EQ(row_text(screen, 25), "X");
    EXPECT_EQ(screen.row, 20);
}

// Start puts the position on row 24 and owes one scroll, which the first operation makes before it
// writes. With the three line ends that is four scrolls of rows 1 to 24: row 1 goes from A to E, X
// climbs from row 24 to 20, and the usage lines end on rows 21 to 23. Row 25 is outside the region
// and keeps its Y.
TEST(ScreenStart, CursorOnBottomRowScrollsOnFirstOperation) {
    Screen screen;
    start_dotted(screen, found_at(25, 1));
    // Gives each row its own letter, A for row 1 to Y for row 25, so that the number of scrolls
    // can be read off column 1.
    for (int row = 1; row <= 25; ++row) screen.cells[cell_index(screen, row, 1)].byte = static_cast<std::uint8_t>('A' + row - 1);
    EXPECT_TRUE(screen.pending_scroll);
    EXPECT_EQ(position(screen), (Position{24, 1}));
    show_line(screen, "usage 1");
    show_line(screen, "usage 2");
    show_line(screen, "usage 3");
    EXPECT_EQ(cell_at(screen, 1, 1).byte, 'E');  // one scroll, then three
    EXPECT_EQ(cell_at(screen, 20, 1).byte, 'X');
    EXPECT_EQ(row_text(screen, 21), "usage 1");
    EXPECT_EQ(row_text(screen, 23), "usage 3");
    EXPECT_EQ(row_text(screen, 24), "");
    EXPECT_EQ(attribute_at(screen, 24, 1), 0x07);
    EXPECT_EQ(row_text(screen, 25), "Y" + std::string(79, '.'));
    EXPECT_EQ(position(screen), (Position{24, 1}));
}

// The dots after each word show that a line end does not blank the rest of its row.
TEST(ScreenStart, CursorAboveBottomRowScrollsNothing) {
    Screen screen;
    start_dotted(screen, found_at(10, 1));
    show_line(screen, "one");
    show_line(screen, "two");
    show_line(screen, "three");
    EXPECT_EQ(row_text(screen, 9), std::string(80, '.'));
    EXPECT_EQ(row_text(screen, 10), "one" + std::string(77, '.'));
    EXPECT_EQ(row_text(screen, 12), "three" + std::string(75, '.'));
    EXPECT_EQ(position(screen), (Position{13, 1}));
}

// The blank row 24 shows that the owed scroll was really made, not just cancelled. The cursor
// stays visible because nothing has been cleared, written or ended yet.
TEST(ScreenStart, SetColoursAloneCountsAsFirstOperation) {
    Screen screen;
    start_dotted(screen, found_at(25, 3));
    set_colours(screen, 15, 0);
    EXPECT_FALSE(screen.pending_scroll);
    EXPECT_TRUE(screen.used);
    EXPECT_FALSE(screen.cursor_hidden);
    EXPECT_EQ(row_text(screen, 24), "");
}

// The attribute is the foreground's low four bits, the background's low three bits shifted left by
// four, and 0x80 for a foreground of 16 or more. So 2 on 9 gives 0x10 + 2 = 0x12, and 31 on 15
// gives 0x80 + 0x70 + 0x0f = 0xff. A negative third value marks a refused pair, which must leave
// the attribute as it was. 256 is there because it would pass as 0 if it were cut to a byte before
// the check.
TEST(ScreenColours, AttributeOrError5) {
    struct Case {
        int foreground, background, attribute_or_error;
    } cases[] = {
        {7, 0, 0x07}, {14, 1, 0x1e}, {15, 0, 0x0f}, {16, 0, 0x80}, {31, 15, 0xff}, {2, 9, 0x12},
        {-1, 0, -5}, {32, 0, -5}, {0, 16, -5}, {0, -1, -5}, {256, 0, -5}, {0, 256, -5},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10));
        int error = error_of([&] { set_colours(screen, c.foreground, c.background); });
        if (c.attribute_or_error < 0) {
            EXPECT_EQ(error, 5) << c.foreground << "," << c.background;
            EXPECT_EQ(screen.attribute, 0x07);
        } else {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(screen.attribute, c.attribute_or_error) << c.foreground << "," << c.background;
        }
    }
}

// Each cell keeps the attribute it was written with, so a colour change affects only later writes.
TEST(ScreenColours, NewAttributeNeverRecoloursCells) {
    Screen screen;
    start_screen_with(screen, found_at(10));
    show_text(screen, "ab");
    set_colours(screen, 14, 1);
    show_text(screen, "c");
    EXPECT_EQ(attribute_at(screen, 10, 2), 0x07);
    EXPECT_EQ(attribute_at(screen, 10, 3), 0x1e);
}

// A region needs 1 <= top <= bottom <= 25. An accepted one moves the position to column 1 of its
// top row; a refused one leaves both the starting region and the position alone.
TEST(ScreenRegion, LimitsAndError5) {
    struct Case {
        int top, bottom, error;
    } cases[] = {{4, 25, 0}, {1, 1, 0}, {25, 25, 0}, {0, 25, 5}, {5, 4, 5}, {1, 26, 5}, {-3, 10, 5}};
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10, 7));
        EXPECT_EQ(error_of([&] { set_text_region(screen, c.top, c.bottom); }), c.error) << c.top << "," << c.bottom;
        if (c.error == 0) {
            EXPECT_EQ(screen.region_top, c.top);
            EXPECT_EQ(screen.region_bottom, c.bottom);
            EXPECT_EQ(position(screen), (Position{c.top, 1}));
        } else {
            EXPECT_EQ(screen.region_bottom, 24);
            EXPECT_EQ(position(screen), (Position{10, 7}));
        }
    }
}

// Bottom row 25 is accepted on a screen of 24 rows and cut to 24, not refused. Rows 4 to 23 take
// the first 20 names; the other five each scroll once, which leaves N6 on row 4 and N25 on row 23.
TEST(ScreenRegion, ShorterScreenEndsRegionOnItsLastRow) {
    Screen screen;
    start_screen_with(screen, found_at(10, 1, 24));
    set_text_region(screen, 4, 25);
    EXPECT_EQ(screen.region_bottom, 24);
    for (int i = 1; i <= 25; ++i) show_line(screen, "N" + std::to_string(i));
    EXPECT_EQ(row_text(screen, 4), "N6");
    EXPECT_EQ(row_text(screen, 23), "N25");
    EXPECT_EQ(position(screen), (Position{24, 1}));
}

// A target below 1 counts as column 1, and one above 80 is taken round the width: 81 becomes 1 and
// 85 becomes 5. If the position is already past the target, a line end comes first, so going from
// 40 to 35 lands on row 11 after 34 new blanks.
TEST(ScreenTab, TargetColumnAndLineEnd) {
    struct Case {
        int from, n;
        Position after;
        int blanks;
    } cases[] = {
        {1, 35, {10, 35}, 34}, {35, 35, {10, 35}, 0}, {40, 35, {11, 35}, 34},
        {5, 0, {11, 1}, 0},    {1, -7, {10, 1}, 0},   {1, 81, {10, 1}, 0},    {1, 85, {10, 5}, 4},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_dotted(screen, found_at(10, c.from));
        set_colours(screen, 15, 0);
        tab_to_column(screen, c.n);
        EXPECT_EQ(position(screen), c.after) << c.from << " " << c.n;
        int blanks = 0;
        // On the dotted screen a blank cell is one the tab wrote, so the count shows that it
        // writes up to the target and no further.
        for (int column = 1; column <= 80; ++column)
            if (cell_at(screen, c.after.row, column).byte == ' ') ++blanks;
        EXPECT_EQ(blanks, c.blanks) << c.from << " " << c.n;
        if (c.blanks > 0) {
            EXPECT_EQ(attribute_at(screen, c.after.row, c.after.column - 1), 0x0f);
        }
    }
}

// The starting region is rows 1 to 24; row 25 is blank too because a clear includes the bottom
// row.
TEST(ScreenClear, BlanksRegionAndBottomRowAndHomes) {
    Screen screen;
    start_dotted(screen, found_at(10, 7));
    clear_screen(screen);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(screen, row), "") << row;
    EXPECT_EQ(position(screen), (Position{1, 1}));
    EXPECT_TRUE(screen.cursor_hidden);
}

// Numbers show at most seven significant digits, with a blank before and after. 16777216 has
// eight, so it is rounded to 1.677722E+07; it is also the point from which a float can no longer
// count up by one.
TEST(ScreenNumber, SummaryLines) {
    struct Case {
        float count;
        const char* line;
    } cases[] = {
        {0.0f, "All Done!   Processed  0  files(s)"},
        {123.0f, "All Done!   Processed  123  files(s)"},
        {10000000.0f, "All Done!   Processed  1E+07  files(s)"},
        {16777216.0f, "All Done!   Processed  1.677722E+07  files(s)"},
    };
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10));
        show_text(screen, "All Done!   Processed ");
        show_number(screen, c.count);
        show_line(screen, " files(s)");
        EXPECT_EQ(row_text(screen, 10), c.line);
    }
}

// The trailing blank counts towards the fit, and the position ends after it, at column 6, although
// the expected row text leaves it off.
TEST(ScreenNumber, NumberThatDoesNotFitStartsNextRow) {
    Screen screen;
    start_screen_with(screen, found_at(10, 78));
    show_number(screen, 123.0f);  // " 123 " needs five places, three are left
    EXPECT_EQ(row_text(screen, 11), " 123");
    EXPECT_EQ(position(screen), (Position{11, 6}));
}

// Unlike set_text_region, ending the screen resets the region without moving the position, which
// stays on the row after the last line.
TEST(ScreenEnd, RegionAndColoursGoBackAndCellsStay) {
    Screen screen;
    start_screen_with(screen, found_at(25));
    lay_out_scan_screen(screen);
    show_line(screen, "NAME.TXT");
    end_screen(screen);
    EXPECT_EQ(screen.region_top, 1);
    EXPECT_EQ(screen.region_bottom, 24);
    EXPECT_EQ(screen.attribute, 0x07);
    EXPECT_EQ(row_text(screen, 4), "NAME.TXT");
    EXPECT_EQ(attribute_at(screen, 4, 1), 0x0f);
    EXPECT_EQ(position(screen), (Position{5, 1}));
}

// Inside the region, or below it but above the last row, the position goes down one row. On the
// region's bottom row it stays there, and from row 25 below region 1 to 24 it returns to 24. Where
// end_line would scroll, this only moves the position.
TEST(ScreenConsole, ReportLineEndsMoveThePrintPositionWithoutScrolling) {
    struct Case {
        int region_top, region_bottom, row;
        int after;
    } cases[] = {{4, 25, 10, 11}, {4, 25, 25, 25}, {1, 24, 24, 24}, {1, 24, 25, 24}, {4, 20, 22, 23}};
    for (const Case& c : cases) {
        Screen screen;
        start_screen_with(screen, found_at(10));
        set_text_region(screen, c.region_top, c.region_bottom);
        show_text(screen, "xy");
        screen.row = c.row;
        follow_console_line_end(screen);
        EXPECT_EQ(position(screen), (Position{c.after, 1})) << c.row;
        EXPECT_EQ(row_text(screen, c.region_top), "xy");  // nothing scrolled
    }
}

}  // namespace
}  // namespace screen
