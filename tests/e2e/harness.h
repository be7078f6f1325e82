// Runs the real program the way a user would, in a scratch directory.
#pragma once

#include <string>
#include <vector>

#include "support/test_limits.h"

namespace e2e {

// Returns the bytes of a literal, NULs included.
template <std::size_t N>
std::string bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// Makes a fresh directory in the test process's scratch parent under
// TMPDIR (a short path when TMPDIR is one) and removes it whole at the end.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;  // entries, sorted
};

struct Outcome {
    int exit_status = -1;    // status of a normal exit, else -1
    int signal = 0;          // the signal that ended it, else 0
    std::string output;      // everything written to standard output
    std::string errors;      // everything written to standard error, when captured
};

struct RunOptions {
    std::string stdin_bytes;      // standard input is a pipe with these bytes
    // RLIMIT_FSIZE for the program, bytes: a write past it is a short write
    // or fails (EFBIG). A test that needs more says why.
    long long file_size_limit = test_limits::kFileSize;
    long address_space_limit = -1;  // RLIMIT_AS, bytes
    long data_limit = -1;           // RLIMIT_DATA, bytes
    bool as_nobody = false;       // run without root's privileges
    std::string output_file;      // when set, standard output goes to this file
    bool nonblocking_output = false;  // the output pipe left non-blocking, as some parents do
    bool capture_errors = false;  // standard error goes to a pipe read into Outcome::errors
    // When set, the program runs over the test seam with these failures
    // (tests/e2e/seamed_main.cc), for those Linux cannot make on demand.
    std::string seam_faults;
    // The program leads a process group of its own, whose parent (the test)
    // is outside it: a stop signal then stops it however the tests were
    // started (the system drops one sent to an orphaned group).
    bool own_process_group = false;
};

// Runs build/namepik with the arguments in dir, standard output redirected
// to a pipe.
Outcome run_redirected(const ScratchDir& dir, const std::vector<std::string>& args,
                       const RunOptions& options = {});

// Starts the same run in the background, so that the test can act on the
// running program (send a signal, feed a FIFO) before it waits.
struct Running {
    int pid = -1;
    int output_fd = -1;
    int errors_fd = -1;  // when standard error is captured
};
Running start_redirected(const ScratchDir& dir, const std::vector<std::string>& args,
                         const RunOptions& options = {});
// Waits for a started run to end and returns its outcome.
Outcome wait_for(Running& running);

// Returns the steady clock in milliseconds, for the tests' deadlines.
long long now_ms();

// Replaces a child with build/namepik and these arguments, every signal at
// its default and files limited to 1 GiB. Starts a cross-built program
// through its emulator (qemu-user), which the machine does not call itself.
[[noreturn]] void exec_namepik(const std::vector<std::string>& args);
// Does the same over the test seam with these failures (none: the program
// itself), files limited to file_size_limit bytes.
[[noreturn]] void exec_namepik(const std::vector<std::string>& args, const std::string& seam_faults,
                               long long file_size_limit = test_limits::kFileSize);

// Returns the redirected output of a scan run: banner, empty line,
// progress line and the given lines, each ended by CR LF.
std::string scan_output(const std::vector<std::string>& lines);

// Returns "All Done!   Processed  N  files(s)" with the count's text.
std::string summary_line(const std::string& count_text);

std::string banner_line();

// Returns `count` lines "NAMEn.TXT" with CR LF, n counting from `first`;
// from 1000 on every line is 14 bytes.
std::string numbered_lines(int count, int first = 1);

// Returns a fatal error report as it reaches standard output.
std::string report(const std::string& message, const std::string& address_offset);

}  // namespace e2e
