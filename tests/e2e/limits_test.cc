// Tests that every run under test has a file-size limit however it starts,
// so that a fault writing without end fails its test instead of filling the
// disk; a test that needs a bigger one says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "support/scratch.h"
#include "terminal.h"

namespace e2e {
namespace {

// Returns the soft and hard values of a process's "Max file size" limit;
// "" when they cannot be read.
std::string file_size_limits(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    for (std::string line; std::getline(limits, line);) {
        if (line.rfind("Max file size", 0) != 0) continue;
        std::istringstream words(line.substr(13));
        std::string soft, hard;
        words >> soft >> hard;
        return soft + " " + hard;
    }
    return "";
}

// Lists the children of this process.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const std::string& name : scratch::names_in("/proc")) {
        std::ifstream status("/proc/" + name + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0 && std::stoi(line.substr(5)) == getpid()) found.push_back(std::stoi(name));
    }
    return found;
}

const std::string kGiB = std::to_string(1LL << 30) + " " + std::to_string(1LL << 30);

TEST(Limits, RedirectedRunsHaveAFileSizeLimit) {
    for (long long limit : {-1LL, 512LL, 6LL << 30}) {
        SCOPED_TRACE(limit);
        ScratchDir dir;
        ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
        RunOptions options;
        if (limit >= 0) options.file_size_limit = limit;
        Running running = start_redirected(dir, {"FEED.TXT"}, options);
        int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);  // once the program reads it
        ASSERT_GE(feed, 0);
        EXPECT_EQ(file_size_limits(running.pid),
                  limit < 0 ? kGiB : std::to_string(limit) + " " + std::to_string(limit));
        close(feed);
        Outcome outcome = wait_for(running);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST(Limits, TerminalRunsHaveAFileSizeLimit) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
    TerminalRun run;
    run.args = {"FEED.TXT"};
    TerminalSession session(dir, run);
    int feed = open_feed(session, dir.path + "/FEED.TXT");
    ASSERT_GE(feed, 0);
    std::vector<pid_t> programs = children();
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(file_size_limits(programs[0]), kGiB);
    close(feed);
    TerminalScreen screen = session.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);
}

// A test that starts the program its own way, through exec_namepik.
TEST(Limits, RunsStartedByHandHaveAFileSizeLimit) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        exec_namepik({"FEED.TXT"});
    }
    int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    EXPECT_EQ(file_size_limits(child), kGiB);
    close(feed);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A write past the limit is a failed write the program reports, never
// SIGXFSZ, even where the test process ignores that signal or not: the
// program starts with it at its default.
TEST(Limits, AWritePastTheLimitIsDiskFullNeverSIGXFSZ) {
    for (auto disposition : {SIG_DFL, SIG_IGN}) {
        std::signal(SIGXFSZ, disposition);
        ScratchDir dir;
        dir.write("SRC.TXT", numbered_lines(100));
        RunOptions options;
        options.file_size_limit = 512;
        Outcome outcome = run_redirected(dir, {"SRC.TXT"}, options);
        EXPECT_EQ(outcome.signal, 0);
        EXPECT_EQ(outcome.exit_status, 61);
    }
    std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace
}  // namespace e2e
