// The terminal on standard output as the screen uses it: whether there is
// one, its size, where its cursor stands, its modes while the program owns
// it, and the writes that carry the drawing (or the redirected text) out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <termios.h>

#include "platform/cursor_answer.h"

namespace platform {

// The console the screen writes to. Made afresh per run; tests point
// output_handle elsewhere.
struct Console {
    int output_handle = 1;    // standard output
    int reply_handle = -1;    // the terminal the cursor report is read from
    bool reply_handle_opened = false;
    bool modes_saved = false;
    bool modes_changed = false;
    struct termios saved_modes {};
    // The errno of the first write to the output that failed; 0 while
    // every write has gone out. Nothing more is written after it.
    int write_error = 0;
    // A cursor answer that did not come in time is still due until it has
    // been read or kCursorAnswerLimitMs have gone by since the query.
    bool answer_due = false;
    long long answer_asked_ms = 0;
    CursorAnswerReader answer;  // what has come of it so far
};

// How long after the query a late cursor answer is waited for at the end.
inline constexpr int kCursorAnswerLimitMs = 2000;

struct ConsoleSize {
    int rows = 0;     // 0 when the terminal does not say
    int columns = 0;
};

// What the environment says of the terminal: its type (TERM, "" when
// unset), and NO_COLOR set to anything but the empty text asks for no
// colours.
struct TerminalKind {
    std::string name;
    bool colours = true;
};
TerminalKind terminal_kind();

// True when standard output is a terminal.
bool output_is_terminal(const Console& console);

// Takes the terminal over: finds where its replies can be read, keeps its
// modes and switches echo off, so keys typed while the program runs wait as
// type-ahead instead of landing in the grid.
void take_terminal(Console& console);

// The terminal's size, or zeros.
ConsoleSize terminal_size(const Console& console);

// Asks the terminal where its cursor is (query: its entry's u7) and waits
// up to timeout_ms for the answer (ESC [ row ; column R). False when none
// came: the answer is then due (answer_due). meanwhile runs between the
// question and the wait for the answer, while the terminal makes it. The
// terminal is read byte by byte, so that nothing typed after the answer is
// taken.

bool ask_cursor_position(Console& console, const std::string& query, int timeout_ms, int* row, int* column,
                         const std::function<void()>& meanwhile);

// A due answer is read before the terminal goes back to the shell, which
// would read it otherwise: up to kCursorAnswerLimitMs after the query, byte
// by byte and nothing past its R. Bytes before it are dropped with it.
// Gives up at once on a further termination signal during an end.
void take_late_cursor_answer(Console& console);

// True when the cursor answer comes on handle (the same terminal).
bool cursor_answer_comes_on(const Console& console, int handle);

// Puts the terminal's modes back as they were found, a due cursor answer
// read first. Safe to call more than once and from the end of a run that a
// signal cut short.
void give_back_terminal_modes(Console& console);

// Writes all the bytes to the output (write_all of console_io.h). Gives the
// number of bytes written. Once a write has failed, none is tried again:
// the run goes on without its output.
std::size_t write_output(Console& console, const char* bytes, std::size_t size);

// What the end of a run makes of a failed output. A reader that stopped
// (a closed pipe) chose to: nothing is told. A full disk or a file-size
// limit is "Disk full" (61), any other failure "Device I/O error" (57),
// told in one line for standard error.
struct OutputFailure {
    int error_number = 0;  // 0 when there is nothing to tell
    std::string told;      // "namepik: standard output: " and the system's text, LF
};
OutputFailure output_failure_of(int write_error);
OutputFailure output_failure(const Console& console);

// A steady clock in milliseconds, for pacing the drawing.
long long milliseconds_now();

}  // namespace platform
