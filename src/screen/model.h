// The screen's operations as they act on the model: the grid, the print
// position and the region. The outputs that keep the screen in the model
// (the terminal and memory) take their text operations from here; each
// operation tells the output when it is done.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Every screen operation on the model starts here. The first one of the
// run does the scroll left pending at start; clears, writes and line ends
// also hide the cursor until the end.
void begin_operation(Screen& screen, bool hides_cursor);

// Every screen operation on the model ends here. The draw pace: once per
// this many operations the output gets a moment to draw; at millions of
// names a second that is still many times per drawing interval, and the
// clock it looks at is not read for every name.
inline constexpr int kOperationsPerDraw = 256;
void end_operation(Screen& screen);

void model_show_text(Screen& screen, core::TextView text);
void model_end_line(Screen& screen);
void model_show_line(Screen& screen, core::TextView text);
// Holds back a line of glyphs, shown from the region's bottom row, first
// column, for an output that draws frames (terminal_show_line): its text
// and line end count as two operations, so that frames go on being drawn
// between them.
void hold_line_back(Screen& screen, core::TextView text);
// The same for `count` lines one after the other, each of at most
// kHeldLinesBlock bytes, its CR LF after it in `texts`, where that many
// bytes from each may be read; the screen's rows are at least that wide,
// and the output's next moment to draw comes at the last line at the
// earliest (before it, holding back each on its own would not reach it).
inline constexpr std::size_t kHeldLinesBlock = 12;
void hold_lines_back(Screen& screen, const char* texts, const std::uint8_t* lengths, std::size_t count);
// Puts the lines held back into the cells; every operation on the model,
// every flush and every change of the terminal does this first.
void settle_lines(Screen& screen);
void model_tab_to_column(Screen& screen, int column);
void model_set_text_region(Screen& screen, int top, int bottom);

// A byte of console text as the console writes it at its cursor: a glyph
// into the cell there, in that cell's colours, wrapping past the last
// column the console has (console_columns); CR to column 1; LF to the next row, and on the last row the whole
// screen moves up by one.
void model_console_byte(Screen& screen, std::uint8_t byte);

}  // namespace screen
