// Starts every test process from the same surroundings, whatever its caller
// (terminal, cron, ssh, container, CI): the tests' terminal type and locale,
// umask 022, no controlling terminal, standard input from /dev/null, default
// signals, a file-size limit, and TMPDIR at the scratch parent so that what
// started programs leave there goes with it. Linked into every test
// program; a test needing other surroundings sets them for its child.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/test_limits.h"

extern char** environ;

namespace {

// Unsets the variables that change what a program makes of its terminal
// or locale, and sets the TERM and LC_ALL the tests depend on.
void set_environment() {
    std::vector<std::string> unset = {"LANG",     "LANGUAGE",      "NO_COLOR", "LINES", "COLUMNS", "TERMINFO",
                                      "TERMINFO_DIRS", "TERMCAP", "LOCPATH",  "HOME"};
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "LC_", 3) == 0) unset.emplace_back(*variable, std::strcspn(*variable, "="));
    for (const std::string& name : unset) unsetenv(name.c_str());
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
}

// Takes standard input from /dev/null, and output and error there too when
// they were closed, so that no file the tests open takes their numbers.
void set_standard_handles() {
    for (int handle : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (handle != STDIN_FILENO && fcntl(handle, F_GETFD) >= 0) continue;
        int null = open("/dev/null", handle == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != handle) {
            dup2(null, handle);
            close(null);
        }
    }
}

// Gives up the caller's terminal, so that no program a test starts has one
// unless the test gives it one. A session leader holds on to its terminal:
// giving it up would hang up the whole session.
void leave_controlling_terminal() {
    if (getsid(0) == getpid()) return;
    int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return;
    ioctl(terminal, TIOCNOTTY);
    close(terminal);
}

void set_signals_to_default() {
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (signal_number != SIGKILL && signal_number != SIGSTOP) std::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Caps file size so that a fault writing without end ends the test process
// (SIGXFSZ) instead of filling the disk. The hard limit stays, for a test
// that needs more and says so.
void limit_file_size() {
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur <= test_limits::kFileSize) return;
    limit.rlim_cur = test_limits::kFileSize;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void set_up_test_process() {
    set_standard_handles();
    leave_controlling_terminal();
    set_signals_to_default();
    umask(022);
    set_environment();
    limit_file_size();
    setenv("TMPDIR", scratch::parent().c_str(), 1);
}

const bool set_up = (set_up_test_process(), true);

}  // namespace
