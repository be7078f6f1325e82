// Times the start and end on a terminal: build/namepik on an empty listing,
// on a pseudo-terminal that answers the cursor question at once, against
// bench/open_append (the least such a run must do), in interleaved pairs,
// each child pinned. Prints the medians, the median pair ratio and each
// child's page faults.
//
//   terminal_startup [--pairs P] [--cpu N] [--term NAME] [--locale NAME|none]
//                    [--binary PATH] [--yardstick PATH]
//                    [--baseline PATH]   (another build of namepik, run in each
//                                         pair too, to weigh a change)
//   terminal_startup --only namepik|open_append [--pairs P]
//                    (P runs of one alone, for a timer of whole processes:
//                    this program's own start and its pseudo-terminals then
//                    count too, the same for either)
//
// The locale is given as LC_ALL (C.UTF-8 unless told; none leaves LC_ALL,
// LC_CTYPE and LANG unset).
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

double seconds_now() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;  // user and system time of the child
    long minor_faults = 0;
    long major_faults = 0;
};

struct Setting {
    std::string dir;
    int cpu = -1;
};

// Runs one program on a terminal: namepik takes the listing, open_append
// the listing and the list file.
Run run_on_terminal(const Setting& setting, const std::string& program, bool yardstick) {
    unlink((setting.dir + "/BADFILES.LST").c_str());
    int master = -1, slave = -1;
    bench::open_terminal_of_80_by_25(&master, &slave);
    double started = seconds_now();
    pid_t child = fork();
    if (child == 0) {
        if (setting.cpu >= 0) {
            cpu_set_t cpus;
            CPU_ZERO(&cpus);
            CPU_SET(setting.cpu, &cpus);
            sched_setaffinity(0, sizeof cpus, &cpus);
        }
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        for (int fd = 3; fd < 64; ++fd) close(fd);
        if (chdir(setting.dir.c_str()) != 0) _exit(120);
        if (yardstick)
            execl(program.c_str(), program.c_str(), "SRC.TXT", "BADFILES.LST", static_cast<char*>(nullptr));
        else
            execl(program.c_str(), program.c_str(), "SRC.TXT", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    // Answers the cursor question at once, as a terminal emulator does, and
    // only reads the rest.
    char buffer[4096];
    std::string tail;
    bool answered = false;
    for (;;) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;  // EIO once the child has closed its side
        if (answered) continue;
        tail.append(buffer, static_cast<std::size_t>(got));
        if (tail.find("\x1b[6n") != std::string::npos) {
            const char reply[] = "\x1b[25;1R";
            if (write(master, reply, sizeof reply - 1) < 0) std::exit(4);
            answered = true;
        }
        if (tail.size() > 8) tail.erase(0, tail.size() - 8);
    }
    struct rusage usage {};
    int status = 0;
    wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = seconds_now() - started;
    close(master);
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.minor_faults = usage.ru_minflt;
    run.major_faults = usage.ru_majflt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 120) {
        std::fprintf(stderr, "%s did not run\n", program.c_str());
        std::exit(5);
    }
    return run;
}

std::string make_empty_listing() {
    char name[] = "/tmp/npstart.XXXXXX";
    if (mkdtemp(name) == nullptr) std::exit(2);
    std::string dir = name;
    std::FILE* listing = std::fopen((dir + "/SRC.TXT").c_str(), "wb");
    if (listing == nullptr) std::exit(2);
    std::fclose(listing);
    return dir;
}

void remove_listing(const std::string& dir) {
    unlink((dir + "/BADFILES.LST").c_str());
    unlink((dir + "/SRC.TXT").c_str());
    rmdir(dir.c_str());
}

template <typename Get>
double median_of(const std::vector<Run>& runs, Get get) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(get(run));
    return bench::median(std::move(values));
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = 201;
    std::string binary = NAMEPIK_BINARY;
    std::string yardstick = OPEN_APPEND_BINARY;
    std::string term = "xterm-256color";
    std::string locale = "C.UTF-8";
    std::string only, baseline;
    Setting setting;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--pairs")) pairs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--cpu")) setting.cpu = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--term")) term = argv[i + 1];
        else if (!std::strcmp(argv[i], "--locale")) locale = argv[i + 1];
        else if (!std::strcmp(argv[i], "--binary")) binary = argv[i + 1];
        else if (!std::strcmp(argv[i], "--yardstick")) yardstick = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
        else if (!std::strcmp(argv[i], "--baseline")) baseline = argv[i + 1];
    }
    setenv("TERM", term.c_str(), 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    unsetenv("NO_COLOR");
    if (locale != "none") setenv("LC_ALL", locale.c_str(), 1);
    setting.dir = make_empty_listing();
    if (!only.empty()) {
        bool yardstick_only = only == "open_append";
        for (int run = 0; run < pairs; ++run)
            run_on_terminal(setting, yardstick_only ? yardstick : binary, yardstick_only);
        remove_listing(setting.dir);
        return 0;
    }

    std::vector<Run> program_runs, yardstick_runs, baseline_runs;
    std::vector<double> ratios, baseline_ratios, cpu_ratios, baseline_cpu_ratios;
    for (int warm = 0; warm < 5; ++warm) {
        run_on_terminal(setting, binary, false);
        run_on_terminal(setting, yardstick, true);
    }
    int kinds = baseline.empty() ? 2 : 3;
    for (int pair = 0; pair < pairs; ++pair) {
        // Turns round which goes first, so that none always finds what
        // another left.
        Run program, measure, other;
        for (int turn = 0; turn < kinds; ++turn) {
            int kind = (pair + turn) % kinds;
            if (kind == 0) program = run_on_terminal(setting, binary, false);
            else if (kind == 1) measure = run_on_terminal(setting, yardstick, true);
            else other = run_on_terminal(setting, baseline, false);
        }
        program_runs.push_back(program);
        yardstick_runs.push_back(measure);
        ratios.push_back(program.seconds / measure.seconds);
        cpu_ratios.push_back(program.cpu_seconds / measure.cpu_seconds);
        if (!baseline.empty()) {
            baseline_runs.push_back(other);
            baseline_ratios.push_back(other.seconds / measure.seconds);
            baseline_cpu_ratios.push_back(other.cpu_seconds / measure.cpu_seconds);
        }
    }
    remove_listing(setting.dir);

    auto seconds = [](const Run& r) { return r.seconds * 1e3; };
    auto cpu = [](const Run& r) { return r.cpu_seconds * 1e3; };
    auto minor = [](const Run& r) { return static_cast<double>(r.minor_faults); };
    auto major = [](const Run& r) { return static_cast<double>(r.major_faults); };
    std::printf("empty listing on a pseudo-terminal: %d pairs, TERM=%s, LC_ALL=%s, processor %d\n", pairs,
                term.c_str(), locale.c_str(), setting.cpu);
    std::printf("%-14s %9s %11s %13s %13s\n", "", "median ms", "cpu ms", "minor faults", "major faults");
    auto row = [&](const char* name, const std::vector<Run>& runs) {
        std::printf("%-14s %9.3f %11.3f %13.0f %13.0f\n", name, median_of(runs, seconds), median_of(runs, cpu),
                    median_of(runs, minor), median_of(runs, major));
    };
    row("namepik", program_runs);
    row("open_append", yardstick_runs);
    if (!baseline.empty()) row("baseline", baseline_runs);
    // Counts processor time in the kernel's ticks of the child's accounting,
    // steadier on a loaded machine than the time to its end, which includes
    // waiting to be run.
    std::printf("median ratio namepik / open_append: %.3f (processor time %.3f)\n", bench::median(ratios),
                bench::median(cpu_ratios));
    if (!baseline.empty())
        std::printf("median ratio baseline / open_append: %.3f (processor time %.3f)\n",
                    bench::median(baseline_ratios), bench::median(baseline_cpu_ratios));
    return 0;
}
