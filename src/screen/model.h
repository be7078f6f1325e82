// The screen's operations as they act on the model: the grid, the print
// position and the region. The outputs that keep the screen in the model
// (the terminal and memory) take their text operations from here; each
// operation tells the output when it is done.
#pragma once

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Every screen operation on the model starts here. The first one of the
// run does the scroll left pending at start; clears, writes and line ends
// also hide the cursor until the end.
void begin_operation(Screen& screen, bool hides_cursor);

// Every screen operation on the model ends here. The output is told once
// per this many operations that it may draw: at millions of names a
// second that is still many times per drawing interval, and the clock it
// looks at is not read for every name.
inline constexpr int kOperationsPerTelling = 64;
void end_operation(Screen& screen);

void model_show_text(Screen& screen, core::TextView text);
void model_end_line(Screen& screen);
void model_tab_to_column(Screen& screen, int column);
void model_set_text_region(Screen& screen, int top, int bottom);

// Console text has ended a line on the screen itself, outside the grid's
// rules: the row it wrote on holds the console's text, which the model
// does not know, and from the last row the whole screen moved up by one.
// Gives the row the console wrote on.
int model_console_line_end(Screen& screen);

}  // namespace screen
