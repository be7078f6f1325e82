// Where the screen's text goes, chosen once at start: the redirected byte
// stream (standard output is not the console), the model drawn on the
// terminal, or the model alone (a screen kept in memory, for tests). The
// screen operations reach it through this table and never ask which one
// it is.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace screen {

struct Screen;

struct Output {
    // The screen's text operations: into the model, or straight out as
    // bytes while the model stays as it is.
    void (*show_text)(Screen& screen, core::TextView text);
    void (*end_line)(Screen& screen);
    // The two above, one after the other: a scan shows every name so.
    void (*show_line)(Screen& screen, core::TextView text);
    void (*tab_to_column)(Screen& screen, int column);
    void (*set_text_region)(Screen& screen, int top, int bottom);

    // What the model tells its output after it has changed.
    void (*scrolled)(Screen& screen, int top, int bottom);  // rows top to bottom moved up by one
    void (*bell)(Screen& screen);
    void (*operation_done)(Screen& screen);  // once per so many operations: a moment to draw, if due
    // Whether operation_done would draw now: an output that shows lines
    // only as its frames need them is asked before the model puts them in.
    bool (*frame_due)(Screen& screen);

    // Console text (the fatal error report, the key prompt) goes out byte
    // by byte at the console's own cursor: each byte is announced before it
    // goes, while the model still shows the screen as it was before it.
    void (*console_byte)(Screen& screen, std::uint8_t byte);

    // Brings standard output, or the terminal, up to date with the model.
    void (*flush)(Screen& screen);
    // Run once at the end, after a flush.
    void (*end)(Screen& screen);
    // The end without drawing, for an end that cannot take the usual way.
    void (*give_back)(Screen& screen);

    // A terminal that changes under the program. The terminal has a new
    // size: everything is drawn again from the model at the next flush.
    void (*take_new_size)(Screen& screen, int rows, int columns);
    // The terminal given back as at an end while the run goes on (before
    // the process stops), and taken again afterwards with a full redraw.
    void (*release)(Screen& screen);
    void (*take_again)(Screen& screen);
};

// For the entries an output has nothing to do for.
inline void output_does_nothing(Screen&) {}
inline void output_does_nothing(Screen&, int, int) {}
inline void output_does_nothing(Screen&, std::uint8_t) {}
inline bool output_never_draws(Screen&) { return false; }

// The three outputs.
extern const Output kStreamOutput;    // redirected.cc
extern const Output kTerminalOutput;  // terminal_handover.cc
extern const Output kMemoryOutput;    // model.cc

}  // namespace screen
