// Notes the signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT and any
// other from outside whose default ends the process) when they arrive; the
// program ends cleanly where it next looks, then by the signal, as Linux
// programs do.
#pragma once

#include <functional>
#include <termios.h>

namespace platform {

// Ignores SIGPIPE and SIGXFSZ (a failed write and a short write are what
// the program expects instead) and notes the termination signals.
void install_signal_handling();

// Returns the termination signal that has arrived, or 0.
int pending_end_signal();

// Ends by core::end_by_signal when a termination signal has arrived; only
// the first time, so that the end it starts is not cut short in turn.
void check_end_signal();

// Tells whether a termination signal came after the end that the first one
// started; a wait within that end gives up then.
bool end_signal_repeated();

// Ends the process by the signal, with its default action.
[[noreturn]] void die_by_signal(int signal_number);

// Holds what the terminal's signals call for; they are only noted, and
// check_terminal_signals acts on them where the program may draw. A stop
// (SIGTSTP, SIGTTIN, SIGTTOU) falls between give_back and take_again.
struct TerminalFollower {
    std::function<void()> give_back;   // before the process stops
    std::function<void()> take_again;  // after any continue (SIGCONT)
    std::function<void()> new_size;    // on SIGWINCH
};
void follow_terminal_signals(const TerminalFollower& follower);

// Notes the terminal's signals from here on, for a run with a terminal on
// standard input or output. Without one, a stop takes effect at once by
// default, and a new size or a continue is nothing to the run.
void install_terminal_signal_handling();

// Acts on the terminal signals noted since the last look; a stop stops the
// process here by the signal's default action.
void check_terminal_signals();

// Tells whether a terminal signal waits to be looked at; safe to ask with
// signals held back.
bool terminal_signal_noted();

// Stops at once on a stop asked for outside the terminal's foreground (for
// touching the terminal, or after being sent to the background): the terminal
// is the shell's then. Called where an interrupted system call is made again.
void stop_now_if_in_background();

// Records the key wait's modes on standard input: `before` is put back for a
// stop and `keys` set again after it; both are nullptr once the wait ends.
void hold_key_modes(const struct termios* before, const struct termios* keys);

}  // namespace platform
