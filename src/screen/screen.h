// Models the PC colour text screen (cells, colours, print position, scrolling
// region) and the operations that write it. It knows no escape sequences: its
// output takes it to a terminal or to redirected standard output.
#pragma once

#include "core/text.h"
#include "platform/console.h"
#include "screen/types.h"

namespace screen {

struct Screen;  // defined in screen_state.h

// Takes the screen as the platform reports it (terminal, size, cursor).
void start_screen(Screen& screen);
// Takes the screen as described, with a terminal's capabilities read from
// the database for its name; tests start the screen this way.
void start_screen_with(Screen& screen, const ScreenStart& found);

void clear_screen(Screen& screen);
void set_colours(Screen& screen, int foreground, int background);
void show_text(Screen& screen, core::TextView text);
void end_line(Screen& screen);
void show_line(Screen& screen, core::TextView text);
void tab_to_column(Screen& screen, int column);
void set_text_region(Screen& screen, int top, int bottom);
void show_number(Screen& screen, float value);

// Brings standard output, or the terminal, up to date with everything
// written so far. Called before every report, key wait, slow read and end.
void flush_screen(Screen& screen);

// Shows console text (the fatal error report, the key prompt). It brings
// the screen up to date, then sends every byte to standard output in a
// write of its own and into the model at the console's cursor, in the
// colours of the cell it lands on; after each CR LF the print position
// follows as a line end would, without a scroll.
void show_console_text(Screen& screen, core::TextView bytes);

// Moves the print position as a CR LF of console text does: to column 1
// of the next row, without a scroll.
void follow_console_line_end(Screen& screen);

// Begins and ends the wait for a key. The prompt goes out as console text
// and the cursor shows behind it until the wait ends; a stop meanwhile
// shows the prompt again once the program is continued.
void begin_key_wait(Screen& screen, core::TextView prompt);
void end_key_wait(Screen& screen);

// Restores region and colours and shows the cursor; every end runs it once.
void end_screen(Screen& screen);

// These follow the terminal's changes (terminal_change.cc). A new size gives
// the model the terminal's row count, not its width, and redraws the whole
// screen; the program's region ends on a shorter screen's last row.
void follow_new_size(Screen& screen);
void resize_screen(Screen& screen, int rows, int columns);
// Draws the screen and gives the terminal back as at an end, before a stop.
void give_back_for_stop(Screen& screen);
// Takes the terminal again after the process continues, reads its size
// and draws the screen in full.
void take_back_after_stop(Screen& screen);

// Tells whether standard output is not the console and takes the screen text.
bool output_redirected(const Screen& screen);

// Returns the first write to standard output that failed, which was its
// last, for the run's end to tell.
platform::OutputFailure output_failure(const Screen& screen);

// Gives the terminal back as at every end (region, colours, cursor shown,
// its modes), without drawing what is still pending, for an end that
// cannot take the usual way. It does nothing once end_screen has run.
void give_back_terminal(Screen& screen);

}  // namespace screen
