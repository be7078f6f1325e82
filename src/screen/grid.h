// Holds the grid's own rules: cells, line ends, scrolls and what each byte
// does when written on the screen. The screen operations build on these;
// they work on the grid only and tell the output what changed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Tells whether a byte is a control byte, obeyed instead of shown.
constexpr bool is_control_byte(std::uint8_t byte) {
    // The mask holds one bit each for 07h, 09h to 0Dh and 1Ch to 1Fh.
    return byte < 0x20 && ((0xf0003e80u >> byte) & 1u) != 0;
}

// Tab stops stand at columns 1, 9, 17, ... (one more than a multiple of
// 8), on the grid and in the redirected stream's output column alike.
constexpr bool is_tab_stop(int column) { return (column - 1) % 8 == 0; }
constexpr int next_tab_stop(int column) { return ((column - 1) / 8 + 1) * 8 + 1; }

// Makes a grid of the screen's size; what the terminal shows in it is unknown.
void start_grid(Screen& screen);

// Tells whether a text starts on the next row: it is longer than the room
// left on the row, and the row is not empty.
constexpr bool needs_line_end_first(std::size_t length, int column, int room) {
    bool longer = length >= 256 || room < 0 || length > static_cast<std::size_t>(room);
    return longer && column != 1;
}

// Blanks every cell of rows first to last in the attribute.
void blank_rows(Screen& screen, int first, int last, std::uint8_t attribute);

// Moves rows top + 1 to bottom up by one and blanks row bottom. The cells
// stay where they are stored: the rows' ring turns instead.
void scroll_up(Screen& screen, int top, int bottom, std::uint8_t attribute);

// Marks the cells of rows first to last as not the program's: what the
// terminal shows there is not known.
void forget_rows(Screen& screen, int first, int last);

// Stores every row in screen order again, each cell's set_by_program mark
// exact, for code that works on the cells' storage as a whole; such code
// holds Screen::StoredRow true or makes it claim nothing.
void store_rows_in_order(Screen& screen);

// Moves every row up by one, as console output past the last row does,
// and marks the last row not known.
void scroll_whole_screen(Screen& screen);

// Returns where console text goes on from: where it left the cursor, or at
// first the print position.
void console_cursor(const Screen& screen, int* row, int* column);

// Returns the colours console text takes in a cell: the cell's own, or
// light grey on black where the program has not set it.
std::uint8_t console_attribute(const Screen& screen, int row, int column);

// Puts a byte of console text into the cell, whose colours stay.
void put_console_glyph(Screen& screen, int row, int column, std::uint8_t byte);

// Moves to column 1 of the next row, scrolling the region on its bottom row.
void line_end(Screen& screen);

// Puts a printable byte at the print position, after a line end on a full row.
void put_glyph(Screen& screen, std::uint8_t byte);

// Puts one byte by the byte rule: a glyph shown, or a control byte obeyed.
void put_byte(Screen& screen, std::uint8_t byte);

// Puts every byte of the text in order; a run of glyphs that fits on the
// row goes into the cells in one pass.
void put_text(Screen& screen, core::TextView text);

}  // namespace screen
