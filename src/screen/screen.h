// The text screen: the model of the PC colour text screen (cells, colours,
// print position, scrolling region) and the operations the program writes
// it with. The model knows nothing of escape sequences; how it reaches a
// terminal, or standard output when that is redirected, is the output's job.
#pragma once

#include "core/text.h"
#include "platform/console.h"
#include "screen/types.h"

namespace screen {

struct Screen;  // defined in screen_state.h

// Takes the screen as the platform reports it (terminal, size, cursor).
void start_screen(Screen& screen);
// Takes the screen as described, a terminal's capabilities read from the
// database for its name; for tests.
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

// Console text (the fatal error report, the key prompt): the screen is
// brought up to date, then every byte goes to standard output in a write
// of its own and into the model at the console's cursor, in the colours
// of the cell it lands on; after each CR LF the print position follows as
// a line end would, without a scroll.
void show_console_text(Screen& screen, core::TextView bytes);

// The print position follows a CR LF of console text: column 1, next row,
// no scroll.
void follow_console_line_end(Screen& screen);

// The key prompt's wait: the prompt goes out as console text and the
// cursor shows behind it until the wait ends; a stop meanwhile shows the
// prompt again once the program is continued.
void begin_key_wait(Screen& screen, core::TextView prompt);
void end_key_wait(Screen& screen);

// Run once at every end: region and colours back, cursor shown again.
void end_screen(Screen& screen);

// The terminal changes under the program (terminal_change.cc). A new size:
// the model takes the terminal's row count (the region the program asked
// for ends on the last row of a screen with fewer rows), keeps its width,
// and the whole screen is drawn again.
void follow_new_size(Screen& screen);
void resize_screen(Screen& screen, int rows, int columns);
// Before the process stops: drawn, then given back as at an end.
void give_back_for_stop(Screen& screen);
// After it has been continued: taken again, its size taken, drawn in full.
void take_back_after_stop(Screen& screen);

// True when standard output is not the console and screen text goes there.
bool output_redirected(const Screen& screen);

// The first write to standard output that failed, which was its last, as
// the run's end tells it.
platform::OutputFailure output_failure(const Screen& screen);

// Gives the terminal back as at every end (region, colours, cursor shown,
// its modes), without drawing what is still pending. For an end that cannot
// take the usual way; does nothing once end_screen has run.
void give_back_terminal(Screen& screen);

}  // namespace screen
