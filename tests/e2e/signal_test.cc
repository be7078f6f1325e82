// Tests that a termination signal ends the run cleanly: the names kept so
// far reach the list file, and the process ends by the signal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// Tells whether a signal sent to a waiting child arrives there: under
// an emulator (qemu-user) the real-time signals it reserves for itself do not.
bool signal_reaches_another_process(int signal_number) {
    sigset_t only, old;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_BLOCK, &only, &old);
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        int got = 0;
        _exit(sigwait(&only, &got) == 0 && got == signal_number ? 0 : 1);
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (child < 0) return false;
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads the output into `seen` until `text` shows in it; false when the
// output ends first.
bool read_until_shown(int output_fd, const std::string& text, std::string& seen) {
    while (seen.find(text) == std::string::npos) {
        char buffer[4096];
        ssize_t got = read(output_fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Runs a scan of a FIFO that goes silent after two names, sends the signal
// while the program waits for more, and checks the clean end.
void expect_clean_end_by(int signal_number) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
    Running running = start_redirected(dir, {"FEED.TXT"});
    int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string lines = "ONE.COM\r\nTWO.EXE\r\nNOPE\r\n";
    ASSERT_EQ(write(feed, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // Reads until both names are shown; the pipe stays open and silent, so
    // that the program then waits in a read.
    std::string seen;
    ASSERT_TRUE(read_until_shown(running.output_fd, "TWO.EXE\r\n", seen));
    kill(running.pid, signal_number);
    Outcome outcome = wait_for(running);
    close(feed);
    EXPECT_EQ(outcome.signal, signal_number);
    EXPECT_EQ(seen + outcome.output, scan_output({"ONE.COM", "TWO.EXE"}));
    EXPECT_EQ(dir.read("BADFILES.LST"), "ONE.COM\r\nTWO.EXE\r\n");
}

TEST(Signals, TerminationWhileWaitingOnASilentPipeKeepsTheNames) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        expect_clean_end_by(signal_number);
    }
}

// Every signal whose default action would end the process mid-block is a
// termination signal like SIGTERM: the buffered names reach the list file.
TEST(Signals, EveryOtherSignalThatEndsTheProcessEndsTheRunCleanly) {
    std::vector<int> not_passed;
    for (int signal_number : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGXCPU,
                              SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
        SCOPED_TRACE(signal_number);
        if (!signal_reaches_another_process(signal_number)) {
            not_passed.push_back(signal_number);
            continue;
        }
        expect_clean_end_by(signal_number);
    }
    if (!not_passed.empty()) {
        std::string numbers;
        for (int number : not_passed) numbers += " " + std::to_string(number);
        GTEST_SKIP() << "signals" << numbers << " do not pass between two processes here (as under qemu-user)";
    }
}

// Waits up to `deadline_ms` for the child to stop; true when it has.
bool stops_within(pid_t child, long long deadline_ms) {
    long long until = now_ms() + deadline_ms;
    while (now_ms() < until) {
        int status = 0;
        pid_t got = waitpid(child, &status, WUNTRACED | WNOHANG);
        if (got == child) return WIFSTOPPED(status);
        if (got < 0) return false;
        usleep(2000);
    }
    return false;
}

// With no terminal on standard input or output, a stop asked for stops the
// run at once, and once continued it goes on where it was: nothing is lost
// and the end is the usual one.
TEST(Signals, StopWithoutATerminalStopsTheRunUntilItIsContinued) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
    RunOptions options;
    options.own_process_group = true;
    Running running = start_redirected(dir, {"FEED.TXT"}, options);
    int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string first = "ONE.COM\r\n";
    ASSERT_EQ(write(feed, first.data(), first.size()), static_cast<ssize_t>(first.size()));
    std::string seen;
    ASSERT_TRUE(read_until_shown(running.output_fd, "ONE.COM\r\n", seen));
    kill(running.pid, SIGTSTP);
    bool stopped = stops_within(running.pid, 20000);
    kill(running.pid, SIGCONT);
    EXPECT_TRUE(stopped);
    std::string rest = "TWO.EXE\r\nNOPE\r\n";
    ASSERT_EQ(write(feed, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    close(feed);
    Outcome outcome = wait_for(running);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(seen + outcome.output, scan_output({"ONE.COM", "TWO.EXE", summary_line("2")}));
    EXPECT_EQ(dir.read("BADFILES.LST"), "ONE.COM\r\nTWO.EXE\r\n");
}

// Standard output left non-blocking by the parent: a full pipe is waited
// for, so nothing is dropped from the stream, the report included.
TEST(Output, NonBlockingPipeThatFillsLosesNothing) {
    const int kNames = 9000;  // every name kept: NAME9000.TXT is 12 characters
    std::vector<std::string> shown;
    for (int n = 1; n <= kNames; ++n) shown.push_back("NAME" + std::to_string(n) + ".TXT");
    struct Case {
        std::string tail;   // after the names
        std::string ending;  // what the output ends with
        int status;
    } cases[] = {
        {"", summary_line("9000") + "\r\n", 0},
        {std::string(40000, 'x') + ".TXT\r\n", report("Out of string space", "0182"), 14},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("SRC.TXT", numbered_lines(kNames) + c.tail);
        RunOptions options;
        options.nonblocking_output = true;
        Running running = start_redirected(dir, {"SRC.TXT"}, options);
        usleep(300 * 1000);  // the pipe fills while nobody reads
        Outcome outcome = wait_for(running);
        EXPECT_EQ(outcome.exit_status, c.status);
        std::string expected = scan_output(shown);
        expected += c.ending;
        EXPECT_EQ(outcome.output.size(), expected.size());
        EXPECT_TRUE(outcome.output == expected);
        std::string list = dir.read("BADFILES.LST");
        EXPECT_EQ(list.size(), numbered_lines(kNames).size());
        EXPECT_TRUE(list == numbered_lines(kNames));
    }
}

// A termination signal still ends a run that waits for its full output.
TEST(Output, TerminationWhileWaitingForAFullOutputKeepsTheNames) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(9000));
    RunOptions options;
    options.nonblocking_output = true;
    Running running = start_redirected(dir, {"SRC.TXT"}, options);
    usleep(300 * 1000);
    kill(running.pid, SIGTERM);
    Outcome outcome = wait_for(running);
    EXPECT_EQ(outcome.signal, SIGTERM);
    std::string list = dir.read("BADFILES.LST");
    EXPECT_EQ(list, numbered_lines(9000).substr(0, list.size()));
    EXPECT_FALSE(list.empty());
}

// Tells whether the process ends within about five seconds, and its status.
bool ends_soon(pid_t pid, int& status) {
    for (int waited = 0; waited < 500; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        usleep(10 * 1000);
    }
    return false;
}

// Runs a FIFO source on a pseudo-terminal whose output the test stops
// (Ctrl-S) once the screen is laid out; then names come that the program
// cannot show until the terminal starts again.
struct StoppedTerminalRun {
    ScratchDir dir;
    int master = -1, slave = -1;
    pid_t child = -1;
    int feed = -1;
    struct termios modes {};
    std::string names = numbered_lines(999);

    void start(bool nonblocking) {
        ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave, &modes), 0);
        modes.c_iflag |= IXON;
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
        child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
            dup2(slave, STDOUT_FILENO);
            close(master);
            close(slave);
            if (nonblocking) fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
            if (chdir(dir.path.c_str()) != 0) _exit(120);
            exec_namepik({"FEED.TXT"});
        }
        feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        std::string drawn = read_output(3000, "Working...");
        ASSERT_NE(drawn.find("Working..."), std::string::npos) << drawn;
        ASSERT_EQ(write(master, "\x13", 1), 1);  // Ctrl-S
        ASSERT_EQ(write(feed, names.data(), names.size()), static_cast<ssize_t>(names.size()));
    }

    // Returns what the terminal receives until `until` shows or nothing
    // comes for timeout_ms.
    std::string read_output(int timeout_ms, const std::string& until = "") {
        std::string got;
        while (until.empty() || got.find(until) == std::string::npos) {
            struct pollfd watch = {master, POLLIN, 0};
            if (poll(&watch, 1, timeout_ms) != 1) break;
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    ~StoppedTerminalRun() {
        if (child > 0 && waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (feed >= 0) close(feed);
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

// A terminal whose output is stopped (Ctrl-S), left blocking or not: the
// end that a termination signal starts waits to give the terminal back,
// and a second termination signal cuts that wait short.
TEST(Output, SecondSignalEndsAnEndThatWaitsForAStoppedTerminal) {
    for (bool nonblocking : {false, true}) {
        SCOPED_TRACE(nonblocking);
        StoppedTerminalRun run;
        run.start(nonblocking);
        int status = 0;
        usleep(300 * 1000);
        ASSERT_EQ(waitpid(run.child, &status, WNOHANG), 0) << "the stopped terminal took the output";
        kill(run.child, SIGTERM);
        usleep(200 * 1000);
        EXPECT_EQ(waitpid(run.child, &status, WNOHANG), 0) << "the end did not wait";
        kill(run.child, SIGTERM);
        bool ended = ends_soon(run.child, status);
        EXPECT_TRUE(ended) << "still waiting for the terminal";
        if (!ended) continue;
        run.child = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        close(run.feed);
        run.feed = -1;
        std::string list = run.dir.read("BADFILES.LST");
        EXPECT_EQ(list, run.names.substr(0, list.size()));
        // The terminal's modes were given back although its output stayed stopped.
        struct termios after;
        ASSERT_EQ(tcgetattr(run.slave, &after), 0);
        EXPECT_EQ(after.c_lflag, run.modes.c_lflag);
    }
}

// A terminal left non-blocking and stopped for a while: the program waits
// for it, and once it is started again (Ctrl-Q) the whole run reaches it,
// down to the cursor shown again at the end.
TEST(Output, StoppedNonBlockingTerminalGetsTheWholeRunOnceStartedAgain) {
    StoppedTerminalRun run;
    run.start(true);
    usleep(300 * 1000);
    close(run.feed);
    run.feed = -1;
    usleep(200 * 1000);
    int status = 0;
    ASSERT_EQ(waitpid(run.child, &status, WNOHANG), 0) << "the run did not wait for its terminal";
    ASSERT_EQ(write(run.master, "\x11", 1), 1);  // Ctrl-Q
    std::string shown = run.read_output(2000, "\x1b[?25h");
    ASSERT_TRUE(ends_soon(run.child, status));
    run.child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(shown.find("All Done!   Processed  999  files(s)"), std::string::npos);
    EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos);
    EXPECT_EQ(run.dir.read("BADFILES.LST"), run.names);
}

}  // namespace
}  // namespace e2e
