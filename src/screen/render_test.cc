// Tests the terminal drawing: fed to a terminal emulator (libvterm), it must
// show the grid's glyphs, colours and cursor and leave alone what the program
// never wrote. Also tests the looks of PC attributes at 256, 8 and no colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" {
#include <vterm.h>
}

#include "platform/testing/fake_sys.h"
#include "screen/testing/terminal_reading.h"
#include "screen/terminal_drawing.h"
#include "screen/test_support.h"

namespace screen {
namespace {

using testing::found_at;
using testing::lay_out_scan_screen;

struct Emulated {
    std::uint32_t glyph;
    int foreground, background;  // PC colours; -1 the terminal's default
    bool blink;
};

class Rendered : public ::testing::Test {
protected:
    void SetUp() override {
        fake_sys::reset();
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override {
        if (vt_) vterm_free(vt_);
        std::fclose(file_);
    }

    // Starts the program with the cursor on cursor_row, after the terminal
    // has shown `shown` (sequences of its own).
    void start(int cursor_row, int rows = 25, const std::string& shown = "", int columns = 80) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        vts_ = vterm_obtain_screen(vt_);
        static VTermScreenCallbacks callbacks = {};
        callbacks.settermprop = [](VTermProp property, VTermValue* value, void* user) {
            if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Rendered*>(user)->cursor_visible_ = value->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(vts_, &callbacks, this);
        vterm_screen_reset(vts_, 1);
        feed(shown + "\x1b[" + std::to_string(cursor_row) + ";1H");
        ScreenStart found = found_at(cursor_row, 1, rows, columns);
        found.terminal = true;
        start_screen_with(screen_, found);
        screen_.console.output_handle = fileno(file_);
    }

    void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // Resizes the terminal and tells the screen.
    void resize(int rows, int columns) {
        take_output();
        vterm_set_size(vt_, rows, columns);
        resize_screen(screen_, rows, columns);
    }

    // Returns what the renderer wrote since the last call, fed to the emulator.
    std::string take_output() {
        std::string bytes;
        char buffer[8192];
        for (;;) {
            ssize_t got = pread(fileno(file_), buffer, sizeof buffer, read_);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            read_ += got;
        }
        feed(bytes);
        return bytes;
    }

    std::string flush() {
        flush_screen(screen_);
        return take_output();
    }

    Emulated at(int row, int column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(vts_, VTermPos{row - 1, column - 1}, &cell);
        auto pc = [](const VTermColor& colour, bool default_colour) {
            if (default_colour) return -1;
            if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
            return testing::pc_colour_of_ansi(colour.indexed.idx);
        };
        return {cell.chars[0], pc(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
                pc(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)), cell.attrs.blink != 0};
    }

    std::string row_text(int row) {
        std::string text;
        int rows = 0, columns = 0;
        vterm_get_size(vt_, &rows, &columns);
        for (int column = 1; column <= columns; ++column) {
            std::uint32_t glyph = at(row, column).glyph;
            text += glyph < 0x80 && glyph != 0 ? static_cast<char>(glyph) : (glyph == 0 ? ' ' : '?');
        }
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    testing::Position cursor() {
        VTermPos position;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return {position.row + 1, position.col + 1};
    }

    // Checks that every cell the program set shows as the grid has it.
    void expect_terminal_shows_grid() {
        for (int row = 1; row <= screen_.rows; ++row) {
            for (int column = 1; column <= screen_.columns; ++column) {
                if (!set_by_program(screen_, row, column)) continue;
                const Cell& cell = cell_at(screen_, row, column);
                Emulated shown = at(row, column);
                ASSERT_EQ(shown.glyph, testing::glyph_of(cell.byte)) << row << "," << column;
                ASSERT_EQ(shown.foreground, cell.attribute & 0x0f) << row << "," << column;
                ASSERT_EQ(shown.background, (cell.attribute >> 4) & 0x07) << row << "," << column;
                ASSERT_EQ(shown.blink, (cell.attribute & 0x80) != 0) << row << "," << column;
            }
        }
        EXPECT_EQ(cursor(), (testing::Position{screen_.row, std::min(screen_.column, screen_.columns)}));
    }

    Screen screen_;
    VTerm* vt_ = nullptr;
    VTermScreen* vts_ = nullptr;
    bool cursor_visible_ = true;
    std::FILE* file_ = nullptr;
    off_t read_ = 0;
};

std::string shell_lines(int count) {
    std::string shown;
    for (int row = 1; row <= count; ++row)
        shown += "\x1b[" + std::to_string(row) + ";1Hshell line " + std::to_string(row);
    return shown;
}

TEST_F(Rendered, EveryByteShowsItsGlyph) {
    start(10);
    show_text(screen_, "x");  // the screen is in use
    for (int byte = 0; byte < 256; ++byte) {
        std::size_t at = cell_index(screen_, 1 + byte / 64, 1 + byte % 64);
        screen_.cells[at] = Cell{static_cast<std::uint8_t>(byte), 0x07};
        screen_.set_by_program[at] = 1;
    }
    screen_.terminal.changed = true;
    std::string out = flush();
    expect_terminal_shows_grid();
    // Checks a few glyphs against the code page itself.
    EXPECT_EQ(at(1, 1).glyph, U' ');
    EXPECT_EQ(at(1, 2).glyph, U'\u263A');
    EXPECT_EQ(at(1, 28).glyph, U'\u2190');      // 1Bh
    EXPECT_EQ(at(2, 64).glyph, U'\u2302');      // 7Fh
    EXPECT_EQ(at(3, 49).glyph, U'\u2591');      // B0h
    EXPECT_EQ(at(4, 34).glyph, U'\u00DF');      // E1h
    EXPECT_EQ(at(4, 64).glyph, U'\u00A0');      // FFh
    for (char byte : out) EXPECT_TRUE(byte == '\x1b' || static_cast<unsigned char>(byte) >= 0x20) << int(byte);
}

TEST_F(Rendered, EveryAttributeShowsItsColoursAndBlink) {
    start(10);
    set_colours(screen_, 7, 0);
    for (int attribute = 0; attribute < 256; ++attribute) {
        std::size_t at = cell_index(screen_, 1 + attribute / 64, 1 + attribute % 64);
        screen_.cells[at] = Cell{'A', static_cast<std::uint8_t>(attribute)};
        screen_.set_by_program[at] = 1;
    }
    screen_.terminal.changed = true;
    show_text(screen_, "");
    flush();
    expect_terminal_shows_grid();
}

TEST_F(Rendered, EscapeBytesInNamesAreShownNotObeyed) {
    start(25, 25, shell_lines(25));
    lay_out_scan_screen(screen_);
    show_line(screen_, "\x1b[2J.COM");
    show_line(screen_, "\x1b]0;X\a.A");
    show_line(screen_, "\x1b" "c\x9b" "1m");
    std::string out = flush();
    expect_terminal_shows_grid();
    EXPECT_EQ(row_text(3), std::string(34, ' ') + "Working...");
    EXPECT_EQ(at(4, 1).glyph, U'\u2190');
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_NE(out.find('\a'), std::string::npos);
}

TEST_F(Rendered, UsageFromBottomRowScrollsTheTerminalsOwnRows) {
    start(25, 25, shell_lines(25));
    show_line(screen_, "NAMEPIK V1.0");
    show_line(screen_, "USAGE");
    show_line(screen_, "where");
    end_screen(screen_);
    take_output();
    EXPECT_EQ(row_text(1), "shell line 5");
    EXPECT_EQ(row_text(20), "shell line 24");
    EXPECT_EQ(row_text(21), "NAMEPIK V1.0");
    EXPECT_EQ(row_text(23), "where");
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_text(25), "shell line 25");
    EXPECT_EQ(cursor(), (testing::Position{24, 1}));
    EXPECT_TRUE(cursor_visible_);
}

TEST_F(Rendered, UsageMidScreenWritesOnlyItsOwnCells) {
    start(10, 25, shell_lines(12));
    show_line(screen_, "NAMEPIK");
    end_screen(screen_);
    take_output();
    EXPECT_EQ(row_text(9), "shell line 9");
    EXPECT_EQ(row_text(10), "NAMEPIKine 10");  // a line end writes nothing
    EXPECT_EQ(row_text(11), "shell line 11");
    EXPECT_EQ(cursor(), (testing::Position{11, 1}));
}

TEST_F(Rendered, RegionScrollsAreSentAsScrolls) {
    start(25);
    lay_out_scan_screen(screen_);
    for (int i = 1; i <= 22; ++i) show_line(screen_, "NAME" + std::to_string(i));
    flush();
    expect_terminal_shows_grid();
    // Ten more names make the terminal scroll; rows already on it are not
    // sent again.
    for (int i = 23; i <= 32; ++i) show_line(screen_, "NAME" + std::to_string(i));
    std::string out = flush();
    expect_terminal_shows_grid();
    EXPECT_NE(out.find("\x1b[4;25r"), std::string::npos);
    EXPECT_EQ(out.find("NAME15"), std::string::npos);
    EXPECT_EQ(row_text(4), "NAME12");
    EXPECT_EQ(row_text(24), "NAME32");
    EXPECT_EQ(row_text(1), std::string(79, 'B'));
}

TEST_F(Rendered, DrawingGoesOutWhileNamesGoByWithoutAFlush) {
    start(25);
    lay_out_scan_screen(screen_);
    flush();
    // Waits past the drawing interval, then shows names enough for more than
    // one moment to draw.
    usleep(100 * 1000);
    for (int i = 1; i <= 200; ++i) show_line(screen_, "NAME" + std::to_string(i));
    std::string out = take_output();
    EXPECT_NE(out.find("NAME"), std::string::npos);
    flush();
    expect_terminal_shows_grid();
}

// Checks the draw pace: right after a write, names that go by faster than
// the drawing interval are gathered, not written as they come.
TEST_F(Rendered, NoDrawingGoesOutSoonerThanTheIntervalAfterTheLast) {
    start(25);
    lay_out_scan_screen(screen_);
    flush();
    fake_sys::reset();
    for (int i = 1; i <= 300; ++i) show_line(screen_, "NAME" + std::to_string(i));
    EXPECT_EQ(fake_sys::write_sizes(fileno(file_)).size(), 0u);
    flush();
    EXPECT_EQ(fake_sys::write_sizes(fileno(file_)).size(), 1u);
    expect_terminal_shows_grid();
}

TEST_F(Rendered, NothingChangedSendsNothing) {
    start(10);
    lay_out_scan_screen(screen_);
    show_line(screen_, "NAME.TXT");
    flush();
    EXPECT_EQ(flush(), "");
    show_text(screen_, "X");
    std::string out = flush();
    EXPECT_LT(out.size(), 24u) << out;
    expect_terminal_shows_grid();
}

// Checks that a listing full of bells rings at most once per frame written
// while the model still counts every one.
TEST_F(Rendered, BellsRingAtMostOncePerFrame) {
    start(25);
    lay_out_scan_screen(screen_);
    fake_sys::reset();
    for (int i = 0; i < 5000; ++i) show_line(screen_, "\a\a\a\a.COM");
    std::string out = flush();
    EXPECT_EQ(screen_.bells_rung, 20000);
    std::size_t bells = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\a'));
    EXPECT_GE(bells, 1u);
    EXPECT_LE(bells, fake_sys::write_sizes(fileno(file_)).size());
    expect_terminal_shows_grid();
}

TEST_F(Rendered, EveryFlushIsOneWrite) {
    start(25);
    lay_out_scan_screen(screen_);
    for (int i = 1; i <= 40; ++i) show_line(screen_, "NAME" + std::to_string(i) + "\tX\a");
    fake_sys::reset();
    flush();
    EXPECT_EQ(fake_sys::write_sizes(fileno(file_)).size(), 1u);
    expect_terminal_shows_grid();
}

TEST_F(Rendered, ControlBytesInNamesMatchTheGrid) {
    start(25);
    lay_out_scan_screen(screen_);
    const char* names[] = {"A\tB.COM", "AB\nCD.X", "AB\n\rCD.X", "\x01\x08\x1a.\x80\x7f\xff", "X\v.Y", "P\x1c\x1d\x1e\x1fQ",
                           "Z\f.W"};
    for (int round = 0; round < 4; ++round)
        for (const char* name : names) show_line(screen_, name);
    flush();
    expect_terminal_shows_grid();
    EXPECT_EQ(row_text(2), "");
}

TEST_F(Rendered, ReportAfterFlushScrollsWholeTerminalAndIsNotDrawnOver) {
    start(25);
    lay_out_scan_screen(screen_);
    for (int i = 1; i <= 30; ++i) show_line(screen_, "NAME" + std::to_string(i) + ".TXT");
    // Writes the fatal report as the console does, byte by byte.
    for (const char* part : {"\r\n", "Out of string space\r\n", "\r\n", "Hit any key\r\n"})
        show_console_text(screen_, part);
    end_screen(screen_);
    take_output();
    EXPECT_EQ(row_text(22), "Out of string space");
    EXPECT_EQ(row_text(24), "Hit any key");
    EXPECT_EQ(row_text(1), "NAME11.TXT");
    EXPECT_EQ(cursor(), (testing::Position{25, 1}));
    EXPECT_TRUE(cursor_visible_);
}

TEST_F(Rendered, EndGivesTheWholeScreenBackInDefaultColours) {
    start(10, 25, shell_lines(25));
    lay_out_scan_screen(screen_);
    show_line(screen_, "NAME.TXT");
    end_screen(screen_);
    take_output();
    EXPECT_TRUE(cursor_visible_);
    EXPECT_EQ(cursor(), (testing::Position{5, 1}));
    // After the program, text has default colours, and a line feed on the
    // last row scrolls the whole screen, banner included.
    feed("\x1b[25;1HY\n");
    EXPECT_EQ(at(24, 1).foreground, -1);
    EXPECT_EQ(at(24, 1).background, -1);
    EXPECT_EQ(row_text(24), "Y");
    EXPECT_EQ(row_text(2), std::string(34, ' ') + "Working...");
    EXPECT_EQ(row_text(1), "");
}

TEST_F(Rendered, WriteCutOffBySignalIsFollowedByAFullRedraw) {
    start(10);
    lay_out_scan_screen(screen_);
    show_line(screen_, "NAME.TXT");
    flush();
    // Acts as if the last write was cut off part way: the terminal holds
    // something else, with another region and colours.
    feed("\x1b[2J\x1b[5;10r\x1b[31;45m\x1b[?25h");
    screen_.terminal.write_in_progress = true;
    show_line(screen_, "MORE.TXT");
    flush();
    expect_terminal_shows_grid();
    EXPECT_FALSE(cursor_visible_);
    EXPECT_EQ(row_text(1), std::string(79, 'B'));
}

TEST_F(Rendered, NewSizeDrawsTheModelAgainInPlaceWithoutAClear) {
    for (int columns : {80, 100}) {
        SCOPED_TRACE(columns);
        if (vt_) vterm_free(vt_);
        start(10, 25, shell_lines(25));
        lay_out_scan_screen(screen_);
        for (int i = 1; i <= 30; ++i) show_line(screen_, "NAME" + std::to_string(i));
        flush();
        vterm_set_size(vt_, 25, columns);
        // Someone else wrote over the terminal, with a region and colours
        // of their own, also right of the grid.
        feed("\x1b[2J\x1b[5;10r\x1b[31;45mjunk\x1b[20;1Hjunk\x1b[3;85Hjunk\x1b[24;90Hjunk");
        screen_.output->take_new_size(screen_, 25, columns);
        std::string redrawn = flush();
        expect_terminal_shows_grid();
        EXPECT_EQ(redrawn.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(redrawn.find("\x1b[J"), std::string::npos);
        EXPECT_EQ(row_text(1), std::string(79, 'B'));
        EXPECT_EQ(row_text(3), std::string(34, ' ') + "Working...");
        EXPECT_EQ(row_text(24), "NAME30");
        // Right of the grid, the terminal shows its own blank in its own colours.
        for (int column = 81; column <= columns; ++column) {
            Emulated shown = at(24, column);
            EXPECT_TRUE(shown.glyph == 0 || shown.glyph == ' ') << column;
            EXPECT_EQ(shown.foreground, -1) << column;
            EXPECT_EQ(shown.background, -1) << column;
        }
        EXPECT_FALSE(cursor_visible_);
    }
}

// Checks that a new size before the program writes anything leaves the
// terminal's own text as it is, as in the usage run.
TEST_F(Rendered, NewSizeBeforeTheFirstOperationLeavesTheTerminalAlone) {
    start(10, 25, shell_lines(25));
    resize_screen(screen_, 25, 80);
    show_line(screen_, "NAMEPIK V1.0");
    flush();
    EXPECT_EQ(row_text(1), "shell line 1");
    EXPECT_EQ(row_text(10), "NAMEPIK V1.00");  // only its own cells: the shell's last "0" stays
    EXPECT_EQ(row_text(11), "shell line 11");
}

TEST_F(Rendered, ReleasedTerminalIsGivenBackAndTakenAgainInFull) {
    start(10, 25, shell_lines(25));
    show_line(screen_, "NAMEPIK");
    screen_.output->release(screen_);
    take_output();
    EXPECT_TRUE(cursor_visible_);
    EXPECT_EQ(cursor(), (testing::Position{11, 1}));
    EXPECT_EQ(row_text(10), "NAMEPIKine 10");
    // The shell writes while the program is stopped.
    feed("\x1b[2J\x1b[1;1H$ fg");
    screen_.output->take_again(screen_);
    show_line(screen_, "MORE");
    std::string redrawn = flush();
    expect_terminal_shows_grid();
    // The redraw goes over in place with no clear; the row the program never
    // wrote holds what the shell wrote there.
    EXPECT_EQ(redrawn.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(redrawn.find("\x1b[J"), std::string::npos);
    EXPECT_EQ(row_text(1), "$ fg");
    EXPECT_EQ(row_text(10), "NAMEPIK");
    EXPECT_EQ(row_text(11), "MORE");
    EXPECT_FALSE(cursor_visible_);
}

TEST_F(Rendered, CursorHiddenFromFirstWriteOnly) {
    start(10);
    set_colours(screen_, 15, 0);
    flush();
    EXPECT_TRUE(cursor_visible_);
    show_text(screen_, "x");
    flush();
    EXPECT_FALSE(cursor_visible_);
    end_screen(screen_);
    take_output();
    EXPECT_TRUE(cursor_visible_);
}

TEST_F(Rendered, CursorIsPlacedAgainAfterAGlyphThatMayBeDrawnWide) {
    start(10);
    show_text(screen_, "A");
    flush();
    show_text(screen_, "\xe4");
    std::string out = flush();
    // Some terminals draw the sigma two cells wide: the cursor cannot be
    // taken to stand in column 3 after it.
    EXPECT_NE(out.find("\u03a3\x1b[10;3H"), std::string::npos) << out;
    expect_terminal_shows_grid();
}

TEST_F(Rendered, NeverUsedScreenSendsNothing) {
    start(10);
    flush();
    end_screen(screen_);
    EXPECT_EQ(take_output(), "");
}

TEST_F(Rendered, ShortTerminalScrollsRegionFourToItsLastRow) {
    start(24, 24, shell_lines(24));
    lay_out_scan_screen(screen_);
    for (int i = 1; i <= 25; ++i) show_line(screen_, "NAME" + std::to_string(i));
    flush();
    expect_terminal_shows_grid();
    EXPECT_EQ(row_text(4), "NAME6");
    EXPECT_EQ(row_text(23), "NAME25");
    EXPECT_EQ(cursor(), (testing::Position{24, 1}));
}

TEST_F(Rendered, GiveBackWithoutDrawingShowsCursorAndResetsRegion) {
    start(10);
    lay_out_scan_screen(screen_);
    show_line(screen_, "NAME.TXT");
    flush();
    EXPECT_FALSE(cursor_visible_);
    give_back_terminal(screen_);
    take_output();
    EXPECT_TRUE(cursor_visible_);
    EXPECT_EQ(cursor(), (testing::Position{5, 1}));
}

// Checks that console text filling the last column, which leaves the
// console's cursor past it, does not make the drawing look at a cell there.
TEST_F(Rendered, ConsoleTextThatFillsTheLastColumn) {
    start(1, 2, "", 5);
    show_line(screen_, "x");
    show_console_text(screen_, "aaaaaaaaaa");
    take_output();
    EXPECT_EQ(row_text(1), "aaaaa");
    EXPECT_EQ(row_text(2), "aaaaa");
    EXPECT_EQ(cursor(), (testing::Position{2, 5}));
    end_screen(screen_);
    take_output();
    EXPECT_EQ(cursor(), (testing::Position{2, 5}));
    EXPECT_TRUE(cursor_visible_);
}

// Checks that on a terminal narrower than the screen, console text wraps
// where the terminal wraps it, and the screen holds it there too.
TEST_F(Rendered, ConsoleTextWrapsAtTheWidthOfANarrowerTerminal) {
    start(1);
    for (const char* name : {"NAME0.TXT", "NAME1.TXT", "NAME2.TXT"}) show_line(screen_, name);
    show_text(screen_, "\x0b");
    resize(25, 40);
    std::string letters;
    for (int i = 0; i < 60; ++i) letters += static_cast<char>('a' + i % 26);
    show_console_text(screen_, letters + "\r\n");
    show_console_text(screen_, "next");
    end_screen(screen_);
    take_output();
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(row_text(row), testing::row_text(screen_, row)) << row;
    EXPECT_EQ(row_text(1), letters.substr(0, 40));
    EXPECT_EQ(row_text(2), letters.substr(40));
    EXPECT_EQ(row_text(3), "next2.TXT");
    EXPECT_EQ(cursor(), (testing::Position{3, 5}));
}

Terminal terminal_of(const char* name, bool colour_wanted = true) {
    Terminal terminal;
    terminal.capabilities = read_capabilities(name);
    choose_looks(terminal, colour_wanted);
    return terminal;
}

TEST(Looks, ByTheNumberOfColoursTheEntryHas) {
    Terminal many = terminal_of("xterm-256color");
    EXPECT_EQ(many.looks[0x1e], (AttributeLook{11, 4, 0}));  // yellow on blue: bright yellow
    EXPECT_EQ(many.looks[0x87], (AttributeLook{7, 0, AttributeLook::kBlink}));
    Terminal eight = terminal_of("linux");
    EXPECT_EQ(eight.looks[0x1e], (AttributeLook{3, 4, AttributeLook::kBold}));
    EXPECT_EQ(eight.looks[0x07], (AttributeLook{7, 0, 0}));
    for (Terminal mono : {terminal_of("xterm-mono"), terminal_of("xterm-256color", false)}) {
        EXPECT_EQ(mono.looks[0x07], AttributeLook{});
        EXPECT_EQ(mono.looks[0x0f], (AttributeLook{-1, -1, AttributeLook::kBold}));
        EXPECT_EQ(mono.looks[0x1e], (AttributeLook{-1, -1, AttributeLook::kBold}));  // yellow is the lighter
        EXPECT_EQ(mono.looks[0x70], (AttributeLook{-1, -1, AttributeLook::kReverse}));
        for (const AttributeLook& look : mono.looks) EXPECT_EQ(look.foreground, -1);
    }
    // A direct-colour entry's colours past 8 are red-green-blue values, not
    // the palette's bright ones, so it gets the 8-colour looks.
    Terminal direct = terminal_of("xterm-direct");
    if (direct.capabilities.found) {
        EXPECT_EQ(direct.looks[0x1e], (AttributeLook{3, 4, AttributeLook::kBold}));
    }
    // vt100 has no colours, and no bold or blink is lost where it has them.
    Terminal vt100 = terminal_of("vt100");
    EXPECT_EQ(vt100.looks[0x8f], (AttributeLook{-1, -1, AttributeLook::kBold | AttributeLook::kBlink}));
}

}  // namespace
}  // namespace screen
