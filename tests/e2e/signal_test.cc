// A termination signal ends the run cleanly: the names kept so far reach
// the list file, and the process ends by the signal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

TEST(Signals, TerminationWhileWaitingOnASilentPipeKeepsTheNames) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        ScratchDir dir;
        ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
        Running running = start_redirected(dir, {"FEED.TXT"});
        int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        std::string lines = "ONE.COM\r\nTWO.EXE\r\nNOPE\r\n";
        ASSERT_EQ(write(feed, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        // The program has shown both names once they reach its output; the
        // pipe stays open and silent, so it now waits in a read.
        std::string seen;
        while (seen.find("TWO.EXE\r\n") == std::string::npos) {
            char buffer[4096];
            ssize_t got = read(running.output_fd, buffer, sizeof buffer);
            ASSERT_GT(got, 0);
            seen.append(buffer, static_cast<std::size_t>(got));
        }
        kill(running.pid, signal_number);
        Outcome outcome = wait_for(running);
        close(feed);
        EXPECT_EQ(outcome.signal, signal_number);
        EXPECT_EQ(seen + outcome.output, scan_output({"ONE.COM", "TWO.EXE"}));
        EXPECT_EQ(dir.read("BADFILES.LST"), "ONE.COM\r\nTWO.EXE\r\n");
    }
}

}  // namespace
}  // namespace e2e
