#include "platform/signals.h"

#include <csignal>
#include <unistd.h>

#include "core/fatal.h"
#include "platform/sys.h"

namespace platform {
namespace {

volatile std::sig_atomic_t noted_signal = 0;
volatile std::sig_atomic_t signals_after_the_first = 0;
bool end_started = false;

// Lists the signals from outside whose default ends the process: ending
// mid-block would lose the buffered names. The program's own faults (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT) stay at their default, as
// the code cannot go on after them; SIGPIPE and SIGXFSZ are ignored.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGXCPU, SIGSTKFLT};

extern "C" void note_signal(int signal_number) {
    if (noted_signal == 0) noted_signal = signal_number;
    else signals_after_the_first = 1;
}

// Holds the terminal's signals as noted, and what they call for.
volatile std::sig_atomic_t noted_stop = 0;
volatile std::sig_atomic_t noted_continue = 0;
volatile std::sig_atomic_t noted_new_size = 0;
TerminalFollower follower;
const struct termios* key_modes_before = nullptr;
const struct termios* key_modes = nullptr;

constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

extern "C" void note_terminal_signal(int signal_number) {
    if (signal_number == SIGWINCH) noted_new_size = 1;
    else if (signal_number == SIGCONT) noted_continue = 1;
    else noted_stop = signal_number;
}

// Stops the process by the signal's default action; returns once it is
// continued. A process whose group has no shell to continue it (an
// orphaned group) is not stopped by the system, and goes on at once.
void stop_by(int signal_number) {
    struct sigaction by_default = {}, noting = {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal_number, &by_default, &noting);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    sigaction(signal_number, &noting, nullptr);
}

bool in_background() {
    for (int handle : {STDOUT_FILENO, STDIN_FILENO})
        if (sys_in_foreground(handle).value == 0) return true;
    return false;
}

}  // namespace

void install_signal_handling() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read must come back and look
    for (int signal_number : kEndSignals) sigaction(signal_number, &action, nullptr);
    // The real-time signals end the process by default too.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        sigaction(signal_number, &action, nullptr);
}

void install_terminal_signal_handling() {
    struct sigaction terminal_action = {};
    terminal_action.sa_handler = note_terminal_signal;
    sigemptyset(&terminal_action.sa_mask);
    terminal_action.sa_flags = 0;  // a wait comes back to follow the terminal
    for (int signal_number : kStopSignals) sigaction(signal_number, &terminal_action, nullptr);
    sigaction(SIGCONT, &terminal_action, nullptr);
    sigaction(SIGWINCH, &terminal_action, nullptr);
}

int pending_end_signal() { return noted_signal; }

void check_end_signal() {
    // Acts once only: the end closes files and gives the terminal back, and
    // its own calls must be able to finish.
    if (noted_signal != 0 && !end_started) {
        end_started = true;
        signals_after_the_first = 0;
        core::end_by_signal(noted_signal);
    }
}

bool end_signal_repeated() { return end_started && signals_after_the_first != 0; }

void follow_terminal_signals(const TerminalFollower& new_follower) { follower = new_follower; }

void check_terminal_signals() {
    if (noted_stop != 0) {
        int signal_number = noted_stop;
        noted_stop = 0;
        // Giving the terminal back must not itself stop the process again.
        sigset_t output_stop, old;
        sigemptyset(&output_stop);
        sigaddset(&output_stop, SIGTTOU);
        sigprocmask(SIG_BLOCK, &output_stop, &old);
        // Standard input first: when it is the same terminal, the modes the
        // terminal is given back with are the ones it had at start.
        if (key_modes_before) sys_tcsetattr(STDIN_FILENO, TCSANOW, key_modes_before);
        if (follower.give_back) follower.give_back();
        sigprocmask(SIG_SETMASK, &old, nullptr);
        stop_by(signal_number);
        noted_continue = 1;
    }
    if (noted_continue != 0) {
        noted_continue = 0;
        if (follower.take_again) follower.take_again();
        if (key_modes) sys_tcsetattr(STDIN_FILENO, TCSANOW, key_modes);
        noted_new_size = 0;  // taking the terminal again takes its size too
    }
    if (noted_new_size != 0) {
        noted_new_size = 0;
        if (follower.new_size) follower.new_size();
    }
}

bool terminal_signal_noted() { return noted_stop != 0 || noted_continue != 0 || noted_new_size != 0; }

void stop_now_if_in_background() {
    if (noted_stop == 0 || !in_background()) return;
    int signal_number = noted_stop;
    noted_stop = 0;
    stop_by(signal_number);
    // Back in the foreground the terminal may have changed: it is taken
    // again at the next look.
    noted_continue = 1;
}

void hold_key_modes(const struct termios* before, const struct termios* keys) {
    key_modes_before = before;
    key_modes = keys;
}

void die_by_signal(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    _exit(128 + signal_number);
}

}  // namespace platform
