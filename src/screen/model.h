// Applies the screen operations to the model: grid, print position, region.
// The outputs that hold the screen in the model (terminal, memory) take their
// text operations here; each operation tells the output when it is done.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Starts every screen operation on the model. The run's first operation
// does the scroll left pending at start; clears, writes and line ends also
// hide the cursor until the end.
void begin_operation(Screen& screen, bool hides_cursor);

// Ends every screen operation on the model. The output gets a moment to
// draw once per this many operations (the draw pace): at millions of names
// a second that is still many times per drawing interval, and its clock is
// not read for every name.
inline constexpr int kOperationsPerDraw = 256;
void end_operation(Screen& screen);

void model_show_text(Screen& screen, core::TextView text);
void model_end_line(Screen& screen);
void model_show_line(Screen& screen, core::TextView text);
// Holds back a line of glyphs, shown from the region's bottom row, first
// column, for an output that draws frames (terminal_show_line). Its text
// and line end count as two operations, so frames go on being drawn between.
void hold_line_back(Screen& screen, core::TextView text);
// Holds back `count` lines that follow one another in `texts`, each of at
// most kHeldLinesBlock bytes with its CR LF after it. That many bytes from
// each must be readable, and the rows are at least that wide. The output's
// next moment to draw comes at the last line at the earliest, so the caller
// passes no more lines than would reach the draw pace one by one.
inline constexpr std::size_t kHeldLinesBlock = 12;
void hold_lines_back(Screen& screen, const char* texts, const std::uint8_t* lengths, std::size_t count);
// Puts the lines held back into the cells; every operation on the model,
// every flush and every change of the terminal does this first.
void settle_lines(Screen& screen);
void model_tab_to_column(Screen& screen, int column);
void model_set_text_region(Screen& screen, int top, int bottom);

// Writes a byte of console text at the console's cursor as the console
// does. A glyph goes into the cell there, in its colours, wrapping past
// the console's last column (console_columns); CR goes to column 1; LF
// goes to the next row, and on the last row moves the whole screen up.
void model_console_byte(Screen& screen, std::uint8_t byte);

}  // namespace screen
