// Runs commands in turn, round after round, so that each meets the machine
// in the same state. Prints for each its median wall time, its peak memory
// and the median per-round ratio of the first command's time to its own;
// the same for processor time (user and system) from start to end.
//
//   compare_runs [--rounds N] [--warm-up N] [--pin CPU] [--dir DIR] [--remove PATH]... NAME=COMMAND...
//
// --pin holds every command (children too) on one processor, so that none
// gains from a second core or loses to a move. The machine's load is
// printed before and after: on a shared machine it says how far to trust
// the figures. Warm-up rounds (1 unless told) fill the page cache and are
// not counted.
//
// A command without shell syntax runs directly, so that no shell's start-up
// is measured; one with a pipe or redirection runs under /bin/sh. Standard
// input and output are /dev/null unless redirected. Each --remove path is
// deleted before every run.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

struct Command {
    std::string name;
    std::string line;
    std::vector<double> seconds;
    std::vector<double> ratios;  // first command's time over this one's, per round
    std::vector<double> cpu_seconds;
    std::vector<double> cpu_ratios;  // the same for the processor time
    long peak_kib = 0;
};

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Returns the one-, five- and fifteen-minute load averages and the number
// of processors.
std::string machine_load() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return "load " + one + " " + five + " " + fifteen + " on " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " processors";
}

bool pin_to(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

bool needs_shell(const std::string& line) { return line.find_first_of("|<>;&$'\"*?`") != std::string::npos; }

// Runs the command once; returns false when it did not end with status 0.
bool run(Command& command, const std::string& dir, const std::vector<std::string>& removals) {
    for (const std::string& path : removals) unlink(path.c_str());
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        bench::quiet_standard_handles();
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
        if (needs_shell(command.line)) {
            execl("/bin/sh", "sh", "-c", command.line.c_str(), static_cast<char*>(nullptr));
        } else {
            std::istringstream words(command.line);
            std::vector<std::string> argv_text;
            for (std::string word; words >> word;) argv_text.push_back(word);
            std::vector<char*> argv;
            for (std::string& word : argv_text) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    command.seconds.push_back(now() - start);
    auto in_seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    command.cpu_seconds.push_back(in_seconds(usage.ru_utime) + in_seconds(usage.ru_stime));
    command.peak_kib = std::max(command.peak_kib, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    int warm_up = 1;
    int pin = -1;
    std::string dir;
    std::vector<std::string> removals;
    std::vector<Command> commands;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) rounds = std::atoi(argv[++i]);
        else if (arg == "--warm-up" && i + 1 < argc) warm_up = std::atoi(argv[++i]);
        else if (arg == "--pin" && i + 1 < argc) pin = std::atoi(argv[++i]);
        else if (arg == "--dir" && i + 1 < argc) dir = argv[++i];
        else if (arg == "--remove" && i + 1 < argc) removals.push_back(argv[++i]);
        else if (std::size_t equals = arg.find('='); equals != std::string::npos && equals > 0)
            commands.push_back({arg.substr(0, equals), arg.substr(equals + 1), {}, {}, {}, {}, 0});
        else {
            std::fprintf(stderr, "usage: compare_runs [--rounds N] [--warm-up N] [--pin CPU] [--dir DIR] [--remove PATH]... NAME=COMMAND...\n");
            return 2;
        }
    }
    if (commands.empty() || rounds < 1) return 2;
    for (std::string& path : removals)
        if (!dir.empty() && path[0] != '/') path = dir + "/" + path;
    if (pin >= 0 && !pin_to(pin)) {
        std::fprintf(stderr, "compare_runs: cannot pin to processor %d\n", pin);
        return 2;
    }
    std::printf("%s, %s; before: %s\n", pin >= 0 ? ("pinned to processor " + std::to_string(pin)).c_str() : "not pinned",
                (std::to_string(rounds) + " rounds").c_str(), machine_load().c_str());
    bool all_ran = true;
    for (int round = 0; round < warm_up; ++round)
        for (Command& command : commands) run(command, dir, removals);
    for (Command& command : commands) {
        command.seconds.clear();
        command.cpu_seconds.clear();
        command.peak_kib = 0;
    }
    for (int round = 0; round < rounds; ++round) {
        for (Command& command : commands) {
            if (!run(command, dir, removals)) {
                std::fprintf(stderr, "%s failed: %s\n", command.name.c_str(), command.line.c_str());
                all_ran = false;
            }
        }
        for (Command& command : commands) {
            command.ratios.push_back(commands[0].seconds.back() / command.seconds.back());
            if (command.cpu_seconds.back() > 0)
                command.cpu_ratios.push_back(commands[0].cpu_seconds.back() / command.cpu_seconds.back());
        }
    }
    auto shown = [](double seconds) {
        return seconds < 0.1 ? std::to_string(seconds * 1000).substr(0, 5) + " ms" : std::to_string(seconds).substr(0, 5) + " s";
    };
    std::string ratio_heading = commands[0].name + " / it";
    std::string cpu_ratio_heading = ratio_heading + ", cpu";
    int ratio_width = std::max(14, static_cast<int>(cpu_ratio_heading.size()));
    std::string rule(static_cast<std::size_t>(ratio_width), '-');
    std::printf("| %-16s | %12s | %*s | %12s | %*s | %9s |\n", "command", "median", ratio_width, ratio_heading.c_str(),
                "cpu median", ratio_width, cpu_ratio_heading.c_str(), "peak");
    std::printf("|------------------|-------------:|-%s:|-------------:|-%s:|----------:|\n", rule.c_str(), rule.c_str());
    for (const Command& command : commands) {
        char cpu_ratio[32] = "n/a";
        if (!command.cpu_ratios.empty()) std::snprintf(cpu_ratio, sizeof cpu_ratio, "%.2fx", bench::median(command.cpu_ratios));
        std::printf("| %-16s | %12s | %*.2fx | %12s | %*s | %5.1f MiB |\n", command.name.c_str(),
                    shown(bench::median(command.seconds)).c_str(), ratio_width - 1, bench::median(command.ratios),
                    shown(bench::median(command.cpu_seconds)).c_str(), ratio_width, cpu_ratio,
                    static_cast<double>(command.peak_kib) / 1024.0);
    }
    std::printf("after: %s\n", machine_load().c_str());
    return all_ran ? 0 : 1;
}
