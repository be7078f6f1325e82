// Brings the terminal in line with the model using only its entry's
// sequences. Keeps a mirror of what the terminal shows and sends only
// differences, grid scrolls as scrolls; frames go out at most every
// kDrawIntervalMs while names go by, and in full at every flush.
#pragma once

#include <cstdint>

#include "screen/screen_state.h"

namespace screen {

// Sends drawing at most this often while the program writes; a flush
// always brings the terminal fully up to date.
inline constexpr long long kDrawIntervalMs = 40;
// Writes pending bytes at once past this size.
inline constexpr std::size_t kDrawBufferBytes = 64 * 1024;

// Chooses how each attribute is shown for the terminal's colours: 16 or
// more take the PC's colours; 8 show a bright foreground as bold; without
// colours (or colour_wanted false), a background lighter than its
// foreground is reversed and a bright foreground bold.
void choose_looks(Terminal& terminal, bool colour_wanted);

void move_cursor(Terminal& terminal, int row, int column);
void set_attribute(Terminal& terminal, int attribute);
// Gives the terminal its own colours and renditions again.
void reset_colours(Terminal& terminal);
// Leaves the line-drawing set, where the terminal may be in it.
void leave_line_drawing(Terminal& terminal);
void set_region(Screen& screen, int top, int bottom);
// Moves mirror rows top + count to bottom up by count; the rows that come
// in are not known.
void shift_mirror(Terminal& terminal, int top, int bottom, int count);
// Forgets what the terminal shows and its modes of the moment.
void forget_terminal(Terminal& terminal);

// Puts what changed in the grid into the bytes to send.
void draw_changes(Screen& screen);
// Writes what has been drawn.
void write_drawing(Screen& screen);
// Draws everything, leaves the terminal with its whole screen scrolling,
// the cursor where console text would go on and the colours of the cell
// there, and writes.
void bring_terminal_up_to_date(Screen& screen);
// Does the same without the write.
void draw_up_to_date(Screen& screen);

// Take the model's news for the terminal output.
void terminal_scrolled(Screen& screen, int top, int bottom);
// Tells whether kDrawIntervalMs has passed since the last write.
bool frame_due(Screen& screen);
void terminal_bell(Screen& screen);
void draw_if_due(Screen& screen);
void terminal_console_byte(Screen& screen, std::uint8_t byte);

}  // namespace screen
