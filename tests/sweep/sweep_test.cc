// Runs the whole program, in a forked child each time, while the test seam
// fails one system call at a time (the k-th call of each name, with every
// failure that call can have, or cut short), and separately every call
// from the N-th on. Each run must end as the program promises: standard
// output ending with the summary or with defined reports, exit status 0 or
// the last report's error number, no descriptor left open, the terminal's
// modes back, and the list file its old bytes plus a prefix of the new
// ones (all of them when the run showed its summary and no report).
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "lifecycle/lifecycle.h"
#include "platform/testing/fake_sys.h"
#include "support/scratch.h"
#include "../report_texts.h"

namespace sweep {
namespace {

struct Scenario {
    const char* name;
    std::string source_name;  // as it lies on disk
    std::string list_name;
    std::string old_list;     // the list file's bytes before the run
    bool on_terminal = false;
    // Standard input is the terminal too and there is no source, so the run
    // fails with a report and waits for a key, which the test types.
    bool at_the_console = false;
    bool list_exists = true;  // else the run creates it
    // When set, the list file's write of this number (from 0) is cut short
    // to 100 bytes in every run: a disk that fills in the middle of a name.
    int list_write_filling_the_disk = -1;
};

// Describes one failure to make: a try's errno, or a read or write cut short.
struct Failure {
    int error = 0;
    bool cut_short = false;
};

// Lists the failures each call can meet on Linux, EINTR wherever it can occur.
std::vector<Failure> failures_of(const std::string& call) {
    static const std::map<std::string, std::vector<int>> kErrors = {
        {"open", {ENOENT, EACCES, EMFILE, EIO, EINTR, ENOSPC, ETXTBSY, ENXIO}},
        {"close", {EIO, EINTR}},
        {"read", {EIO, EINTR, EAGAIN, EINVAL}},
        {"write", {EIO, ENOSPC, EFBIG, EINTR, EAGAIN, EPIPE, EROFS}},
        {"lseek", {EINVAL, ESPIPE}},
        {"fstat", {EIO, EOVERFLOW}},
        {"stat", {ENOENT, EACCES, EIO, ELOOP}},
        {"isatty", {ENOTTY, EBADF}},
        {"tcgetattr", {EIO, ENOTTY}},
        {"tcsetattr", {EIO, EINTR, ENOTTY}},
        {"tcflush", {EIO, ENOTTY}},
        {"poll", {EINTR, ENOMEM}},
        {"wait", {EINTR, ENOMEM}},
        {"getcwd", {ENOENT, ERANGE, EACCES}},
        {"list_directory", {EACCES, EIO, EINTR, ENOMEM, ENOENT}},
        {"ftruncate", {EIO, EINTR, EPERM}},
        {"fcntl", {EBADF, EINTR, EINVAL}},
        {"lock", {EAGAIN, ENOLCK, EINTR, EINVAL}},
        {"window_size", {ENOTTY, EINVAL}},
        {"in_foreground", {ENOTTY, EIO}},
        {"sleep", {EINTR, EINVAL}},
    };
    std::vector<Failure> result;
    auto found = kErrors.find(call);
    if (found != kErrors.end())
        for (int error : found->second) result.push_back({error, false});
    else
        result.push_back({EIO, false});
    if (call == "read" || call == "write") result.push_back({0, true});
    return result;
}

std::string numbered_names(int count) {
    std::string lines;
    for (int n = 1; n <= count; ++n) lines += "NAME" + std::to_string(n) + ".TXT\r\n";
    return lines;
}

const std::string kNewNames = numbered_names(300);

struct Try {
    std::string name;
    int fd;
};

// Holds what a child reports back about its run.
struct ChildReport {
    std::vector<Try> calls;  // the tries, in order
    bool output_write_failed = false;
    int output_error = 0;          // the errno of the first write to the output that failed
    bool errors_write_failed = false;  // a write to standard error failed
    bool last_mode_change_failed = false;  // the one that gives the modes back
    bool cut_back_failed = false;          // a try to cut the list back to whole lines
    int descriptors_left = 0;
};

struct RunResult {
    int exit_status = -1;
    int signal = 0;
    std::string output;
    std::string list;
    ChildReport child;
    struct termios modes_after {};
    std::vector<std::string> other_files;  // made by the run beside the two
    std::string errors;                     // what it wrote to standard error
};

constexpr int kReportFd = 200;
constexpr int kListFd = 4;  // after the three standard handles and the source
constexpr int kAliveFd = 201;  // held by the child until it ends; a byte for each wait for a key

std::string read_whole(const std::string& path) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[8192];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

void write_whole(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Runs the program in the child under the rules, then looks at what it left.
[[noreturn]] void run_child(const std::string& dir, const std::vector<fake_sys::Rule>& rules, int output_fd,
                            int report_fd, int alive_fd, int errors_fd, bool input_from_output) {
    int null = ::open("/dev/null", O_RDONLY);
    dup2(input_from_output ? output_fd : null, STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    dup2(errors_fd, STDERR_FILENO);
    dup2(report_fd, kReportFd);
    dup2(alive_fd, kAliveFd);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != kReportFd && fd != kAliveFd) ::close(fd);
    if (chdir(dir.c_str()) != 0) _exit(120);
    fake_sys::reset();
    for (const fake_sys::Rule& rule : rules) fake_sys::add_rule(rule);
    fake_sys::set_before_try([](const char* name, int fd) {
        if (fd == STDIN_FILENO && std::strcmp(name, "wait") == 0) {
            [[maybe_unused]] ssize_t put = ::write(kAliveFd, "w", 1);
        }
    });
    std::string source = "SRC.TXT", list = "OUT.LST";
    char program[] = "namepik";
    std::vector<char*> argv = {program, source.data(), list.data(), nullptr};
    int status = lifecycle::start_program(3, argv.data());
    std::string report;
    bool last_mode_change_failed = false;
    for (const fake_sys::Call& call : fake_sys::calls()) {
        report += call.name + " " + std::to_string(call.fd) + "\n";
        if (call.name == "write" && call.fd == STDOUT_FILENO && call.value < static_cast<long long>(call.size))
            report += "!output\n";
        // A full output is waited for and an interruption made again: only
        // another failure is the output's last write.
        if (call.name == "write" && call.fd == STDOUT_FILENO && call.value < 0 && call.error != EAGAIN &&
            call.error != EINTR)
            report += "!output-error " + std::to_string(call.error) + "\n";
        if (call.name == "write" && call.fd == STDERR_FILENO && call.value < 0) report += "!errors\n";
        if (call.name == "tcsetattr") last_mode_change_failed = call.value < 0;
        if (call.name == "ftruncate" && call.value < 0) report += "!cut\n";
    }
    if (last_mode_change_failed) report += "!modes\n";
    int left = 0;
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != kReportFd && fd != kAliveFd && fcntl(fd, F_GETFD) >= 0) ++left;
    report += "!left " + std::to_string(left) + "\n";
    std::size_t at = 0;
    while (at < report.size()) {
        ssize_t put = ::write(kReportFd, report.data() + at, report.size() - at);
        if (put <= 0) break;
        at += static_cast<std::size_t>(put);
    }
    _exit(status);
}

// Reads everything the child writes to fd, answering a terminal's cursor
// query, until the child has ended. `child` is the read end of a pipe whose
// other end only the child holds: it ends with the child and carries a
// byte each time the run starts to wait for a key. The key is then typed
// with a line end, so that a terminal left in line mode, its modes not
// readable, gives it too.
std::string collect(int fd, int child, bool terminal) {
    std::string bytes;
    std::size_t answered = 0;
    bool child_gone = false;
    for (;;) {
        struct pollfd watch[2] = {{fd, POLLIN, 0}, {child, POLLIN, 0}};
        // Once the child is gone, only what is still on its way is read.
        if (poll(watch, child_gone ? 1 : 2, child_gone ? 0 : -1) <= 0) break;
        if (watch[0].revents & (POLLIN | POLLHUP)) {
            char buffer[8192];
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            while (terminal) {
                std::size_t query = bytes.find("\x1b[6n", answered);
                if (query == std::string::npos) break;
                answered = query + 4;
                [[maybe_unused]] ssize_t put = ::write(fd, "\x1b[1;1R", 6);
            }
            continue;
        }
        if (!child_gone && watch[1].revents != 0) {
            char waits[64];
            if (::read(child, waits, sizeof waits) > 0) {
                [[maybe_unused]] ssize_t put = ::write(fd, "x\r", 2);
            } else {
                child_gone = true;
            }
        }
    }
    return bytes;
}

struct Sweep {
    std::string dir;
    struct termios terminal_modes {};

    Sweep() : dir(scratch::make_folder("sw")) {}
    ~Sweep() { scratch::remove_tree(dir); }

    void clear() {
        if (DIR* folder = opendir(dir.c_str())) {
            while (struct dirent* entry = readdir(folder)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..") ::unlink((dir + "/" + name).c_str());
            }
            closedir(folder);
        }
    }

    RunResult run(const Scenario& scenario, std::vector<fake_sys::Rule> rules) {
        // The disk-full rule follows the sweep's own rule, so that it counts
        // writes as the reference run does.
        if (scenario.list_write_filling_the_disk >= 0) {
            fake_sys::Rule full;
            full.name = "write";
            full.fd = kListFd;
            full.skip = scenario.list_write_filling_the_disk;
            full.limit_size = 100;
            rules.push_back(full);
        }
        // The key prompt's pause is cut to nothing, or every run would last it.
        fake_sys::Rule no_pause;
        no_pause.name = "sleep";
        no_pause.times = -1;
        no_pause.limit_size = 0;
        rules.push_back(no_pause);
        clear();
        if (!scenario.at_the_console) write_whole(dir + "/" + scenario.source_name, kNewNames);
        if (scenario.list_exists) write_whole(dir + "/" + scenario.list_name, scenario.old_list);

        // The report goes to a file, not a pipe: a run of many tries reports
        // more than a pipe holds, and the terminal's output is read until
        // the child ends.
        std::string report_path = dir + ".report";
        int report_file = ::open(report_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (report_file < 0) std::abort();
        int reader = -1, writer = -1;
        if (scenario.on_terminal) {
            if (openpty(&reader, &writer, nullptr, nullptr, nullptr) != 0) std::abort();
            tcgetattr(writer, &terminal_modes);
        } else {
            int out[2];
            if (pipe(out) != 0) std::abort();
            reader = out[0];
            writer = out[1];
        }
        std::string errors_path = dir + ".errors";
        int errors_file = ::open(errors_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (errors_file < 0) std::abort();
        int alive[2];
        if (pipe(alive) != 0) std::abort();
        pid_t child = fork();
        if (child == 0) run_child(dir, rules, writer, report_file, alive[1], errors_file, scenario.at_the_console);
        ::close(errors_file);
        ::close(alive[1]);
        if (!scenario.on_terminal) ::close(writer);

        RunResult result;
        result.output = collect(reader, alive[0], scenario.on_terminal);
        ::close(alive[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ::close(report_file);
        std::string report_text = read_whole(report_path);
        ::unlink(report_path.c_str());
        result.errors = read_whole(errors_path);
        ::unlink(errors_path.c_str());
        if (scenario.on_terminal) {
            tcgetattr(writer, &result.modes_after);
            ::close(writer);
        }
        ::close(reader);
        if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        std::size_t start = 0;
        while (start < report_text.size()) {
            std::size_t end = report_text.find('\n', start);
            std::string line = report_text.substr(start, end - start);
            start = end + 1;
            if (line == "!output") result.child.output_write_failed = true;
            else if (line.rfind("!output-error ", 0) == 0) {
                if (result.child.output_error == 0) result.child.output_error = std::stoi(line.substr(14));
            } else if (line == "!errors") result.child.errors_write_failed = true;
            else if (line == "!modes") result.child.last_mode_change_failed = true;
            else if (line == "!cut") result.child.cut_back_failed = true;
            else if (line.rfind("!left ", 0) == 0) result.child.descriptors_left = std::stoi(line.substr(6));
            else if (!line.empty()) {
                std::size_t blank = line.find(' ');
                result.child.calls.push_back({line.substr(0, blank), std::stoi(line.substr(blank + 1))});
            }
        }
        result.list = read_whole(dir + "/" + scenario.list_name);
        if (DIR* folder = opendir(dir.c_str())) {
            while (struct dirent* entry = readdir(folder)) {
                std::string name = entry->d_name;
                if (name != "." && name != ".." && name != scenario.list_name &&
                    (name != scenario.source_name || scenario.at_the_console))
                    result.other_files.push_back(name);
            }
            closedir(folder);
        }
        return result;
    }
};

using report_texts::kReportTexts;
using report_texts::ReportText;
const std::string kLocation = " in module NAMEPIK  at address 0F3C:";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// When the output ends with a defined report, takes it off and says so.
bool take_off_last_report(std::string& output) {
    if (!ends_with(output, "\r\n") || output.size() < 6 + kLocation.size()) return false;
    std::size_t digits = output.size() - 6;
    for (std::size_t at = digits; at < digits + 4; ++at)
        if (!std::isdigit(static_cast<unsigned char>(output[at])) && (output[at] < 'A' || output[at] > 'F'))
            return false;
    std::size_t location = digits - kLocation.size();
    if (output.compare(location, kLocation.size(), kLocation) != 0) return false;
    for (const ReportText& report : kReportTexts) {
        std::string start = std::string("\r\n") + report.text;
        if (location >= start.size() && output.compare(location - start.size(), start.size(), start) == 0) {
            output.erase(location - start.size());
            return true;
        }
    }
    return false;
}

// Tells how the output ends: with the summary, defined reports, or neither.
enum class Ending { kSummary, kReports, kNeither };

Ending ending_of(std::string output, bool terminal) {
    if (terminal) {
        // Drawn cells carry no line ends and the terminal adds a CR to each
        // report line end, so it is enough that the cursor shows again at the
        // end and a report or the summary is there.
        std::size_t shown = output.rfind("\x1b[?25h");
        std::size_t hidden = output.rfind("\x1b[?25l");
        if (hidden != std::string::npos && (shown == std::string::npos || shown < hidden)) return Ending::kNeither;
        if (output.find(kLocation) != std::string::npos) return Ending::kReports;
        return output.find("All Done!   Processed  300  files(s)") != std::string::npos ? Ending::kSummary
                                                                                          : Ending::kNeither;
    }
    bool any_report = false;
    while (take_off_last_report(output)) any_report = true;
    if (any_report) return Ending::kReports;
    return ends_with(output, "All Done!   Processed  300  files(s)\r\n") ? Ending::kSummary : Ending::kNeither;
}

// Returns the error number of the last report in the output, or 0 for none.
int last_report_number(const std::string& output) {
    std::size_t location = output.rfind(kLocation);
    if (location == std::string::npos) return 0;
    for (const ReportText& report : kReportTexts) {
        std::string text = report.text;
        if (location >= text.size() && output.compare(location - text.size(), text.size(), text) == 0)
            return report.number;
    }
    return -1;
}

bool is_report_number(int status) {
    for (const ReportText& report : kReportTexts)
        if (report.number == status) return true;
    return false;
}

std::string without_final_mark(const std::string& old) {
    return !old.empty() && old.back() == '\x1a' ? old.substr(0, old.size() - 1) : old;
}

// Returns what a run adds to the old list: a line end first when the old
// list's last line has none, then the names.
std::string new_bytes(const std::string& old) {
    std::string kept = without_final_mark(old);
    bool line_ended = kept.empty() || kept.back() == '\r' || kept.back() == '\n';
    return (line_ended ? "" : "\r\n") + kNewNames;
}

// Checks one run and returns a description of what is wrong, or "".
std::string fault_in(const Scenario& scenario, const RunResult& run, const struct termios& modes_before,
                     const RunResult* reference = nullptr, int sent_signal = 0) {
    if (run.signal != sent_signal)
        return "ended by signal " + std::to_string(run.signal) + ", status " + std::to_string(run.exit_status);
    // The status is the last report's number; when the output could not
    // take every byte, the report may be missing from it, but the status
    // is still one that a report has.
    if (sent_signal == 0 && run.exit_status != last_report_number(run.output) &&
        !(run.child.output_write_failed && (run.exit_status == 0 || is_report_number(run.exit_status))))
        return "exit status " + std::to_string(run.exit_status) + " after the report numbered " +
               std::to_string(last_report_number(run.output));
    // A failed output is told on standard error with a status of its own,
    // unless the failure is a reader that stopped; nothing else is told.
    if (sent_signal == 0 && !run.child.errors_write_failed) {
        int error = run.child.output_error;
        std::string told = error == 0 || error == EPIPE
                               ? ""
                               : "namepik: standard output: " + std::string(std::strerror(error)) + "\n";
        if (run.errors != told) return "standard error holds \"" + run.errors + "\", not \"" + told + "\"";
        if (!told.empty() && run.exit_status == 0) return "a failed output with exit status 0";
    }
    if (!run.other_files.empty()) return "a file made beside the list: " + run.other_files.front();
    if (run.child.descriptors_left != 0) return std::to_string(run.child.descriptors_left) + " descriptors left open";
    // When the very call that gives the modes back fails, nothing can.
    if (scenario.on_terminal && !run.child.last_mode_change_failed &&
        (run.modes_after.c_lflag != modes_before.c_lflag || run.modes_after.c_iflag != modes_before.c_iflag ||
         run.modes_after.c_oflag != modes_before.c_oflag))
        return "terminal modes not given back";
    Ending ending = ending_of(run.output, scenario.on_terminal);
    if (sent_signal != 0) {
        // A run ended by the signal shows no report, and what it showed is
        // what the run without it showed, as far as it went.
        if (!scenario.on_terminal && reference && reference->output.compare(0, run.output.size(), run.output) != 0)
            return "output after the signal is not the reference's start";
        if (ending == Ending::kReports && reference && ending_of(reference->output, scenario.on_terminal) != Ending::kReports)
            return "a report for a signal";
    } else if (!run.child.output_write_failed && ending == Ending::kNeither) {
        return "output ends with neither summary nor report";
    }
    const std::string& old = scenario.old_list;
    if (run.list != old) {
        std::string kept = without_final_mark(old);
        if (run.list.compare(0, kept.size(), kept) != 0) return "old list bytes changed";
        std::string added = run.list.substr(kept.size());
        if (added.empty() || new_bytes(old).compare(0, added.size(), added) != 0)
            return "list is not old bytes + a prefix";
        // A failing or short write cuts a torn name off again unless the cut
        // fails; a run ended by a signal may stop anywhere in a write.
        if (sent_signal == 0 && !run.child.cut_back_failed && !ends_with(added, "\r\n"))
            return "a torn name left: " + added.substr(added.size() > 20 ? added.size() - 20 : 0);
    }
    if (ending == Ending::kSummary && run.list != without_final_mark(old) + new_bytes(old))
        return "summary shown, names lost";
    return "";
}

const Scenario kScenarios[] = {
    {"appended", "SRC.TXT", "OUT.LST", "OLD.EXE\r\n", false},
    {"lower-case names", "src.txt", "out.lst", "OLD.EXE\r\n", false},
    {"list ending in 1Ah", "SRC.TXT", "OUT.LST", "OLD.EXE\r\n\x1a", false},
    {"on a terminal", "SRC.TXT", "OUT.LST", "OLD.EXE\r\n", true},
    {"a report and the key prompt at the console", "SRC.TXT", "OUT.LST", "OLD.EXE\r\n", true, true},
    {"a list file created", "SRC.TXT", "OUT.LST", "", false, false, false},
    {"a disk that fills after a torn name", "SRC.TXT", "OUT.LST", "OLD.EXE\r\nTORN", false, false, true, 3},
};

// Tells what the reference run of a scenario ends with.
Ending expected_ending(const Scenario& scenario) {
    return scenario.at_the_console || scenario.list_write_filling_the_disk >= 0 ? Ending::kReports
                                                                                 : Ending::kSummary;
}
// Returns the reference run's list file; a disk that fills holds only the
// whole lines that reached it.
std::string expected_list(const Scenario& scenario) {
    if (scenario.at_the_console) return scenario.old_list;
    std::string added = new_bytes(scenario.old_list);
    if (scenario.list_write_filling_the_disk >= 0) {
        std::size_t reached = 512 * static_cast<std::size_t>(scenario.list_write_filling_the_disk) + 100;
        added = added.substr(0, added.rfind("\r\n", reached - 2) + 2);
    }
    return without_final_mark(scenario.old_list) + added;
}

// Tells whether a failure must change nothing at all: an interruption is
// made again, a short read is followed by more reads, and an output that
// is full or takes part of a write is written to until it has everything.
bool changes_nothing(const Try& call, const Failure& failure) {
    if (failure.error == EINTR) return true;
    if (call.name == "read") return failure.cut_short;
    return call.name == "write" && call.fd == STDOUT_FILENO && (failure.cut_short || failure.error == EAGAIN);
}

// Tells whether a failure can last for ever on Linux: an interruption
// cannot, nor can an output that polls as ready but refuses every write.
bool can_last(const Try& call, const Failure& failure) {
    return failure.error != EINTR && !(call.name == "write" && failure.error == EAGAIN);
}

std::string described(const Failure& failure) {
    return failure.cut_short ? "a short transfer" : std::strerror(failure.error);
}

TEST(EveryCallFails, EachRunEndsAsPromised) {
    auto started = std::chrono::steady_clock::now();
    Sweep sweep;
    int injections = 0;
    int faults = 0;
    auto check = [&](const Scenario& scenario, const RunResult& reference, const std::vector<fake_sys::Rule>& rules,
                     bool unchanged, const std::string& what) {
        RunResult run = sweep.run(scenario, rules);
        ++injections;
        int sent_signal = rules.front().signal;
        std::string fault = fault_in(scenario, run, sweep.terminal_modes, &reference, sent_signal);
        if (fault.empty() && unchanged) {
            bool same_output = scenario.on_terminal ? ending_of(run.output, true) == expected_ending(scenario)
                                                    : run.output == reference.output;
            if (!same_output || run.list != reference.list) fault = "the run changed although nothing failed";
        }
        if (!fault.empty() && ++faults <= 100) ADD_FAILURE() << scenario.name << ": " << what << ": " << fault;
    };
    for (const Scenario& scenario : kScenarios) {
        RunResult reference = sweep.run(scenario, {});
        ASSERT_EQ(fault_in(scenario, reference, sweep.terminal_modes), "") << scenario.name;
        ASSERT_EQ(reference.list, expected_list(scenario)) << scenario.name;
        ASSERT_EQ(ending_of(reference.output, scenario.on_terminal), expected_ending(scenario)) << scenario.name;
        const std::vector<Try>& calls = reference.child.calls;
        std::map<std::string, int> seen;
        for (std::size_t n = 0; n < calls.size(); ++n) {
            const Try& call = calls[n];
            int earlier = seen[call.name]++;
            for (const Failure& failure : failures_of(call.name)) {
                fake_sys::Rule rule;
                rule.name = call.name;
                rule.skip = earlier;
                rule.error = failure.error;
                if (failure.cut_short) rule.limit_size = 1;
                std::string what = call.name + " #" + std::to_string(earlier) + " failing with " + described(failure);
                check(scenario, reference, {rule}, changes_nothing(call, failure), what);
                if (!can_last(call, failure)) continue;
                // The same failure then strikes this and each later call of the name.
                rule.times = -1;
                check(scenario, reference, {rule}, false, what + " from then on");
            }
            // A termination signal arrives just before this try: the run
            // ends by it, and the names written so far stay.
            static const int kEndSignals[] = {SIGTERM, SIGUSR1, SIGHUP, SIGALRM};
            fake_sys::Rule signalled;
            signalled.name = call.name;
            signalled.skip = earlier;
            signalled.signal = kEndSignals[n % std::size(kEndSignals)];
            check(scenario, reference, {signalled}, false,
                  call.name + " #" + std::to_string(earlier) + " after signal " + std::to_string(signalled.signal));
            for (int error : {EIO, EACCES}) {
                fake_sys::Rule from_here;
                from_here.skip = static_cast<int>(n);
                from_here.times = -1;
                from_here.error = error;
                check(scenario, reference, {from_here}, false,
                      "every call from #" + std::to_string(n) + " (" + call.name + ") failing with " +
                          std::strerror(error));
            }
        }
        std::printf("%s: %zu calls in the reference run\n", scenario.name, calls.size());
        if (std::getenv("SWEEP_CALLS"))
            for (const Try& call : calls) std::printf("  %s %d\n", call.name.c_str(), call.fd);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("every-call-fails sweep: %d injections, %d faults, %.1f s\n", injections, faults, seconds);
    EXPECT_EQ(faults, 0);
    EXPECT_GT(injections, 0);
}

}  // namespace
}  // namespace sweep
