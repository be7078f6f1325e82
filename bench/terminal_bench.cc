// Times build/namepik on a generated listing with standard output on a
// pseudo-terminal read as fast as it can be, against /dev/null, in
// interleaved pairs. Prints the medians, their ratio, the bytes the
// terminal received and the writes each run made.
//
//   terminal_bench [--lines N] [--pairs P] [--listing FILE] [--binary PATH]
//                  [--term NAME]   (the terminal type; xterm-256color, in a UTF-8 locale)
//                  [--only terminal|redirected]   (for a profiler: one kind of run alone)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

double seconds_now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Writes the whole-run benchmarks' mix of lines: directory lines that give
// a name, scanner lines with paths too long to keep, lines without a
// period, short names.
void write_listing(const std::string& path, long lines) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::exit(2);
    for (long i = 0; i < lines; ++i) {
        switch (i % 4) {
        case 0: std::fprintf(out, "F%07ld.COM   47845  04-09-91\r\n", i % 10000000); break;
        case 1: std::fprintf(out, "   C:\\DOS\\SUB\\F%06ld.EXE  infected\r\n", i % 1000000); break;
        case 2: std::fprintf(out, "        %ld file(s)     222266 bytes\r\n", i); break;
        default: std::fprintf(out, "A:\\X%ld.SYS\r\n", i % 1000); break;
        }
    }
    std::fclose(out);
}

struct RunResult {
    double seconds = 0;
    long long terminal_bytes = 0;  // what the pseudo-terminal's reader got
    long long writes = 0;          // write calls of the whole process
    double user = 0, system = 0;   // processor time of the program
};

// Returns the write calls a finished child made, read before it is reaped.
long long write_calls_of(pid_t child) {
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscw:") return value;
    return -1;
}

pid_t start(const std::string& binary, const std::string& dir, int output) {
    pid_t child = fork();
    if (child == 0) {
        setsid();
        if (isatty(output)) ioctl(output, TIOCSCTTY, 0);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        for (int fd = 3; fd < 64; ++fd) close(fd);
        if (chdir(dir.c_str()) != 0) _exit(120);
        execl(binary.c_str(), binary.c_str(), "SRC.TXT", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

RunResult finish(pid_t child, double started) {
    RunResult result;
    siginfo_t info;
    waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    result.seconds = seconds_now() - started;
    result.writes = write_calls_of(child);
    struct rusage usage {};
    wait4(child, nullptr, 0, &usage);
    result.user = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
    result.system = static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
    return result;
}

RunResult run_redirected(const std::string& binary, const std::string& dir, const char* output = "/dev/null") {
    unlink((dir + "/BADFILES.LST").c_str());
    int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    double started = seconds_now();
    pid_t child = start(binary, dir, out);
    close(out);
    return finish(child, started);
}

// Runs on an 80 by 25 terminal that answers the cursor question at once, as
// a terminal emulator does, and only counts everything else it receives.
RunResult run_on_terminal(const std::string& binary, const std::string& dir) {
    unlink((dir + "/BADFILES.LST").c_str());
    int master = -1, slave = -1;
    bench::open_terminal_of_80_by_25(&master, &slave);
    double started = seconds_now();
    pid_t child = start(binary, dir, slave);
    close(slave);
    RunResult result;
    std::vector<char> buffer(1 << 16);
    std::string tail;  // the last bytes, for a question split across reads
    bool answered = false;
    for (;;) {
        ssize_t got = read(master, buffer.data(), buffer.size());
        if (got <= 0) break;  // EIO once the program has closed its side
        result.terminal_bytes += got;
        if (!answered) {
            tail.append(buffer.data(), static_cast<std::size_t>(got));
            if (tail.find("\x1b[6n") != std::string::npos) {
                const char reply[] = "\x1b[25;1R";
                if (write(master, reply, sizeof reply - 1) < 0) std::exit(4);
                answered = true;
            }
            if (tail.size() > 8) tail.erase(0, tail.size() - 8);
        }
    }
    RunResult done = finish(child, started);
    close(master);
    done.terminal_bytes = result.terminal_bytes;
    return done;
}

template <typename T, typename Get>
double median(const std::vector<T>& runs, Get get) {
    std::vector<double> values;
    for (const T& run : runs) values.push_back(static_cast<double>(get(run)));
    return bench::median(std::move(values));
}

}  // namespace

int main(int argc, char** argv) {
    long lines = 10000000;
    int pairs = 5;
    std::string listing, only;
    std::string binary = NAMEPIK_BINARY;
    std::string term = "xterm-256color";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lines")) lines = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--pairs")) pairs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--listing")) listing = argv[i + 1];
        else if (!std::strcmp(argv[i], "--binary")) binary = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        else if (!std::strcmp(argv[i], "--term")) term = argv[i + 1];
    }
    // Sets TERM so that the screen measured does not depend on the terminal
    // the bench was started from.
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    char name[] = "/tmp/npterm.XXXXXX";
    std::string dir = mkdtemp(name);
    std::string source = dir + "/SRC.TXT";
    if (listing.empty()) write_listing(source, lines);
    else if (symlink(listing.c_str(), source.c_str()) != 0) return 2;

    // Removes the scratch folder whichever way the bench ends.
    auto remove_scratch = [&] {
        unlink((dir + "/BADFILES.LST").c_str());
        unlink(source.c_str());
        rmdir(dir.c_str());
    };
    std::vector<RunResult> terminal, redirected;
    run_redirected(binary, dir);  // the listing into the page cache
    if (!only.empty()) {
        for (int run = 0; run < pairs; ++run) {
            if (only == "terminal") run_on_terminal(binary, dir);
            else run_redirected(binary, dir);
        }
        remove_scratch();
        return 0;
    }
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternates which goes first, so that neither always finds the
        // caches the other left.
        if (pair % 2 == 0) {
            terminal.push_back(run_on_terminal(binary, dir));
            redirected.push_back(run_redirected(binary, dir));
        } else {
            redirected.push_back(run_redirected(binary, dir));
            terminal.push_back(run_on_terminal(binary, dir));
        }
    }
    // Runs once more into a file, to count the screen bytes.
    std::string text_file = dir + "/SCREEN.TXT";
    RunResult to_file = run_redirected(binary, dir, text_file.c_str());
    struct stat list {}, text {};
    stat((dir + "/BADFILES.LST").c_str(), &list);
    stat(text_file.c_str(), &text);
    long long list_writes = (list.st_size + 511) / 512;

    double on_terminal = median(terminal, [](const RunResult& r) { return r.seconds; });
    double on_null = median(redirected, [](const RunResult& r) { return r.seconds; });
    std::printf("listing: %s lines, %d pairs, TERM=%s; list file %lld bytes (%lld writes of 512)\n",
                listing.empty() ? std::to_string(lines).c_str() : listing.c_str(), pairs, term.c_str(),
                static_cast<long long>(list.st_size), list_writes);
    auto user = [](const RunResult& r) { return r.user; };
    auto system = [](const RunResult& r) { return r.system; };
    auto other_writes = [&](const RunResult& r) { return r.writes - list_writes; };
    std::printf("%-26s %9s %7s %7s %12s %13s\n", "standard output", "median s", "user", "system", "to terminal",
                "other writes");
    std::printf("%-26s %9.3f %7.3f %7.3f %12s %13.0f\n", "/dev/null", on_null, median(redirected, user),
                median(redirected, system), "-", median(redirected, other_writes));
    std::printf("%-26s %9.3f %7.3f %7.3f %12.0f %13.0f\n", "pseudo-terminal", on_terminal, median(terminal, user),
                median(terminal, system), median(terminal, [](const RunResult& r) { return r.terminal_bytes; }),
                median(terminal, other_writes));
    std::printf("ratio terminal / redirected: %.3f\n", on_terminal / on_null);
    // Allows a run that ends with a report a write per byte of that line:
    // console text goes out one byte per write, screen text in 64 KiB
    // blocks. Such a run has measured nothing, and says so.
    std::string written;
    {
        std::ifstream in(text_file, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    long long console_bytes = 0;
    std::size_t report = written.rfind(" in module NAMEPIK  at address ");
    if (report != std::string::npos) {
        std::size_t line = written.rfind('\n', report);
        line = line == std::string::npos ? 0 : line + 1;
        console_bytes = static_cast<long long>(written.size() - line);
        std::printf("the run ended with a failure report, so the times above are not a scan's: %s\n",
                    written.substr(line, written.find('\r', line) - line).c_str());
    }
    std::printf("redirected into a file: %lld screen bytes in %lld writes (at most %lld allowed)\n",
                static_cast<long long>(text.st_size), to_file.writes - list_writes,
                (static_cast<long long>(text.st_size) - console_bytes) / 65536 + 16 + console_bytes);
    unlink(text_file.c_str());
    remove_scratch();
    return 0;
}
