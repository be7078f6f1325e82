// Does nothing but every test process's start-up, for scratch_test to
// start under chosen callers:
//   scratch_helper exit           ends at once (its parent goes with it)
//   scratch_helper wait           makes a scratch folder and waits to be killed
//   scratch_helper report FILE    writes what its process was given to FILE
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/scratch.h"

namespace {

void report(const char* file) {
    std::FILE* out = std::fopen(file, "w");
    if (!out) std::exit(2);
    for (const char* name : {"TERM", "LC_ALL", "LANG", "LANGUAGE", "LC_CTYPE", "LC_MESSAGES", "NO_COLOR", "COLUMNS",
                             "LINES", "TERMINFO", "TERMINFO_DIRS", "LOCPATH", "HOME"}) {
        const char* value = std::getenv(name);
        std::fprintf(out, "%s=%s\n", name, value ? value : "(unset)");
    }
    mode_t mask = umask(0);
    std::fprintf(out, "umask=%03o\n", static_cast<unsigned>(mask));
    struct stat input, null;
    bool input_is_null = fstat(STDIN_FILENO, &input) == 0 && stat("/dev/null", &null) == 0 &&
                         S_ISCHR(input.st_mode) && input.st_rdev == null.st_rdev;
    std::fprintf(out, "standard input=%s\n", input_is_null ? "/dev/null" : "other");
    for (int handle : {STDOUT_FILENO, STDERR_FILENO})
        std::fprintf(out, "handle %d=%s\n", handle, fcntl(handle, F_GETFD) >= 0 ? "open" : "closed");
    std::fprintf(out, "controlling terminal=%s\n", open("/dev/tty", O_RDWR) >= 0 ? "yes" : "none");
    struct sigaction action;
    sigaction(SIGXFSZ, nullptr, &action);
    std::fprintf(out, "SIGXFSZ=%s\n", action.sa_handler == SIG_DFL ? "default" : "changed");
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    std::fprintf(out, "SIGINT=%s\n", sigismember(&blocked, SIGINT) ? "blocked" : "unblocked");
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    std::fprintf(out, "file size limit=%llu\n", static_cast<unsigned long long>(limit.rlim_cur));
    const char* tmpdir = std::getenv("TMPDIR");
    std::fprintf(out, "TMPDIR is the parent=%s\n", tmpdir && tmpdir == scratch::parent() ? "yes" : "no");
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit") return 0;
    if (mode == "wait") {
        scratch::make_folder("w");
        for (;;) pause();
    }
    if (mode == "report" && argc > 2) {
        report(argv[2]);
        return 0;
    }
    return 2;
}
