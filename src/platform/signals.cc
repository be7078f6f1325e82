#include "platform/signals.h"

#include <csignal>
#include <unistd.h>

#include "core/fatal.h"

namespace platform {
namespace {

volatile std::sig_atomic_t noted_signal = 0;
volatile std::sig_atomic_t signals_after_the_first = 0;
bool end_started = false;

// Every signal whose default action ends the process and that comes from
// outside: ending in the middle of a block would lose the buffered names.
// The faults a program makes itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGTRAP, SIGSYS, SIGABRT) keep their default: the code cannot go on after
// them, so there is no later point at which to end cleanly. SIGPIPE and
// SIGXFSZ are ignored instead, and SIGKILL cannot be caught.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGXCPU, SIGSTKFLT};

extern "C" void note_signal(int signal_number) {
    if (noted_signal == 0) noted_signal = signal_number;
    else signals_after_the_first = 1;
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

int pending_end_signal() { return noted_signal; }

void check_end_signal() {
    // Once: the end that the signal starts closes files and gives the
    // terminal back, and its own calls must be able to finish.
    if (noted_signal != 0 && !end_started) {
        end_started = true;
        signals_after_the_first = 0;
        core::end_by_signal(noted_signal);
    }
}

bool end_signal_repeated() { return end_started && signals_after_the_first != 0; }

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
