// Reaches the terminal on standard output: tells whether there is one, finds
// its size and cursor, sets its modes while the program owns it, and writes
// the drawing or the redirected text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <termios.h>

#include "platform/cursor_answer.h"

namespace platform {

// Holds the console the screen writes to, made afresh per run; tests point
// output_handle elsewhere.
struct Console {
    int output_handle = 1;    // standard output
    int reply_handle = -1;    // the terminal the cursor report is read from
    bool reply_handle_opened = false;
    bool modes_saved = false;
    bool modes_changed = false;
    struct termios saved_modes {};
    // Holds the errno of the first failed write, 0 while every write went
    // out; nothing more is written after it.
    int write_error = 0;
    // Marks a cursor answer that did not come in time; it stays due until
    // read or until kCursorAnswerLimitMs after the query.
    bool answer_due = false;
    long long answer_asked_ms = 0;
    CursorAnswerReader answer;  // what has come of it so far
};

// Sets how long after the query a late cursor answer is still waited for.
inline constexpr int kCursorAnswerLimitMs = 2000;

struct ConsoleSize {
    int rows = 0;     // 0 when the terminal does not say
    int columns = 0;
};

// Describes the terminal as the environment names it: its type (TERM, ""
// when unset), and no colours when NO_COLOR is set to a non-empty text.
struct TerminalKind {
    std::string name;
    bool colours = true;
};
TerminalKind terminal_kind();

// Tells whether standard output is a terminal.
bool output_is_terminal(const Console& console);

// Takes the terminal over: finds where its replies can be read, saves its
// modes and switches echo off, so keys typed during the run wait as
// type-ahead instead of landing in the grid.
void take_terminal(Console& console);

// Returns the terminal's size, or zeros.
ConsoleSize terminal_size(const Console& console);

// Asks the terminal where its cursor is (query: its entry's u7), runs
// meanwhile while it answers, then waits up to timeout_ms for ESC [ row ;
// column R. Returns false when none came, leaving it due. Reads byte by byte,
// so that nothing typed after the answer is taken.
bool ask_cursor_position(Console& console, const std::string& query, int timeout_ms, int* row, int* column,
                         const std::function<void()>& meanwhile);

// Reads and drops a due answer, with any bytes before it, before the shell
// would read it: until kCursorAnswerLimitMs after the query, nothing past its R.
// Gives up at once on a further termination signal during an end.
void take_late_cursor_answer(Console& console);

// Tells whether the cursor answer comes on handle (the same terminal).
bool cursor_answer_comes_on(const Console& console, int handle);

// Puts the terminal's modes back as found, after reading a due cursor
// answer. Safe to call more than once, and from an end a signal started.
void give_back_terminal_modes(Console& console);

// Writes all the bytes to the output and returns how many went. After a
// failed write none is tried again: the run goes on without its output.
std::size_t write_output(Console& console, const char* bytes, std::size_t size);

// Tells what a failed output makes of the run's end: nothing for a reader
// that stopped (a closed pipe), "Disk full" (61) for a full disk or a size
// limit, else "Device I/O error" (57), in one line for standard error.
struct OutputFailure {
    int error_number = 0;  // 0 when there is nothing to tell
    std::string told;      // "namepik: standard output: " and the system's text, LF
};
OutputFailure output_failure_of(int write_error);

// Returns a steady clock in milliseconds, for the draw pace.
long long milliseconds_now();

}  // namespace platform
