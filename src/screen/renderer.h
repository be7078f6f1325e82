// The renderer: brings the terminal in line with the grid using ECMA-48 /
// xterm sequences. It keeps a mirror of what the terminal is believed to
// show and sends only differences; scrolls of the grid go out as scrolls.
#pragma once

#include "screen/screen_state.h"

namespace screen {

// Makes the mirror for the grid's size: nothing of the terminal is known.
void start_terminal(Screen& screen);

// The grid has scrolled rows top to bottom up by one.
void note_scroll(Screen& screen, int top, int bottom);

// The console bell, in order with the drawing before it.
void ring_bell(Screen& screen);

// Puts what changed in the grid into the bytes to send.
void draw_changes(Screen& screen);

// Draws and writes when the last write is long enough ago.
void draw_if_due(Screen& screen);

// Draws everything, leaves the terminal with its whole screen scrolling,
// the cursor at the print position and the current colours, and writes.
void bring_terminal_up_to_date(Screen& screen);

// A CR LF has reached the terminal outside the renderer (the console
// output of a report): the cursor moved on, and on the last row the whole
// terminal scrolled.
void terminal_follows_console_line_end(Screen& screen);

// The terminal given back at the end: colours reset, cursor shown at the
// print position. Expects bring_terminal_up_to_date just before.
void end_terminal(Screen& screen);

// The same without drawing first, in one write made without allocating.
void give_back_terminal_now(Screen& screen);

}  // namespace screen
