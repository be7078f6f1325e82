// Signals: the ones that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT and
// every other one from outside whose default action ends the process) are
// only noted when they arrive; the program ends cleanly at the next point
// where it looks, and then ends by the signal as Linux programs do.
#pragma once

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

}  // namespace platform
