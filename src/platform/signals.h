// Signals: the ones that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// every other one from outside whose default action ends the process) are
// only noted when they arrive; the program ends cleanly at the next point
// where it looks, and then ends by the signal as Linux programs do.
#pragma once

#include <functional>
#include <termios.h>

namespace platform {

// Ignores SIGPIPE and SIGXFSZ (a failed write and a short write are what
// the program expects instead) and notes the termination signals.
void install_signal_handling();

// The termination signal that has arrived, or 0.
int pending_end_signal();

// Ends by core::end_by_signal when a termination signal has arrived; only
// the first time, so that the end it starts is not cut short in turn.
void check_end_signal();

// True once a termination signal has come after the end that the first one
// started: a call of that end that waits gives up then.
bool end_signal_repeated();

// Ends the process by the signal, with its default action.
[[noreturn]] void die_by_signal(int signal_number);

// The terminal's own signals: a new size (SIGWINCH), a stop asked for
// (SIGTSTP, SIGTTIN, SIGTTOU) and the continue after any stop (SIGCONT).
// They are only noted when they arrive; where the program may draw it
// looks (check_terminal_signals), and a stop happens there, between giving
// the terminal back and taking it again.
struct TerminalFollower {
    std::function<void()> give_back;   // before the process stops
    std::function<void()> take_again;  // after it has been continued
    std::function<void()> new_size;
};
void follow_terminal_signals(const TerminalFollower& follower);

// Notes the terminal's signals from here on, for a run with a terminal on
// standard input or output. Without one there is nothing to give back or
// draw again: a stop then stops the process at once by default, and a new
// size or a continue is nothing to the run.
void install_terminal_signal_handling();

// Does what the terminal signals noted since the last look ask for: a stop
// stops the process here by the signal's default action.
void check_terminal_signals();

// True when a terminal signal waits to be looked at. Safe to ask with
// signals held back.
bool terminal_signal_noted();

// A stop asked for while the process is not in its terminal's foreground
// (the system stops it for touching the terminal, or it was sent to the
// background after a stop) stops it at once: the terminal is the shell's
// then, with nothing of the program's on it to give back. Called where an
// interrupted system call is made again.
void stop_now_if_in_background();

// The key wait's modes on standard input, put back to `before` for a stop
// and set again after it; nullptr when the key wait ends.
void hold_key_modes(const struct termios* before, const struct termios* keys);

}  // namespace platform
