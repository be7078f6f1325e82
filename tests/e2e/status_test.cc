// Tests the exit status a script sees: 0 after the summary, the usage text
// or an answer; the last report's error number after a failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

struct StatusCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* last_report;  // the text the output ends with; "" for none
    long long file_size_limit = -1;  // RLIMIT_FSIZE when the case needs one below the harness's
};

const std::string kLongLine(40000, 'z');

// Makes every directory the table needs; SRC.TXT holds two names, LONG.TXT
// a line too long for the text memory after 40 names.
void lay_out(const ScratchDir& dir) {
    dir.write("SRC.TXT", "ONE.COM\r\nTWO.COM\r\n");
    dir.write("LONG.TXT", numbered_lines(40, 1000) + kLongLine);
    ASSERT_EQ(mkdir((dir.path + "/SUB").c_str(), 0755), 0);
}

const StatusCase kCases[] = {
    {"a scan", {"SRC.TXT"}, 0, ""},
    {"the usage text", {}, 0, ""},
    {"--help", {"--help"}, 0, ""},
    {"--version", {"--version"}, 0, ""},
    {"a source that is missing", {"NONE.TXT"}, 53, "File not found"},
    {"an empty list path", {"SRC.TXT "}, 52, "Bad file name or number"},
    {"a printer as the list", {"SRC.TXT", "LPT1:"}, 54, "Bad file mode"},
    {"the list is the source", {"SRC.TXT", "src.txt"}, 55, "File already open"},
    {"a wildcard", {"SRC.TXT", "A*.LST"}, 64, "Bad file name"},
    {"PIPE:", {"SRC.TXT", "PIPE:"}, 68, "Device unavailable"},
    {"a directory as the list", {"SRC.TXT", "SUB"}, 75, "Path/File access error"},
    {"a list in a missing directory", {"SRC.TXT", "NODIR\\A.LST"}, 76, "Path not found"},
    {"the keyboard as the source", {"KYBD:"}, 5, "Illegal function call"},
    {"a line too long", {"LONG.TXT"}, 14, "Out of string space"},
    {"a full disk", {"LONG.TXT"}, 61, "Disk full", 100},
    // A fatal end whose closing fails in turn: the last report counts.
    {"a full disk after a line too long", {"LONG.TXT"}, 61, "Disk full", 512},
};

bool ends_with_report(const std::string& output, const std::string& text) {
    std::size_t at = output.rfind("\r\n" + text + " in module NAMEPIK  at address 0F3C:");
    return at != std::string::npos && output.size() - at == 2 + text.size() + 36 + 4 + 2;
}

TEST(ExitStatus, RedirectedRunsExitWithTheLastReportsNumber) {
    for (const StatusCase& c : kCases) {
        ScratchDir dir;
        lay_out(dir);
        RunOptions options;
        if (c.file_size_limit >= 0) options.file_size_limit = c.file_size_limit;
        Outcome outcome = run_redirected(dir, c.args, options);
        EXPECT_EQ(outcome.signal, 0) << c.what;
        EXPECT_EQ(outcome.exit_status, c.status) << c.what;
        if (*c.last_report) {
            EXPECT_TRUE(ends_with_report(outcome.output, c.last_report)) << c.what;
        }
    }
    // The last case has two reports, and the status is the second one's.
    ScratchDir dir;
    lay_out(dir);
    RunOptions options;
    options.file_size_limit = 512;
    Outcome outcome = run_redirected(dir, {"LONG.TXT"}, options);
    EXPECT_NE(outcome.output.find("\r\nOut of string space in module"), std::string::npos);
    EXPECT_EQ(outcome.exit_status, 61);
}

TEST(ExitStatus, OnATerminalTheStatusIsTheSameAfterTheKeyPrompt) {
    for (const StatusCase& c : kCases) {
        if (c.args.size() == 1 && c.args[0].rfind("--", 0) == 0) continue;  // no terminal involved
        ScratchDir dir;
        lay_out(dir);
        TerminalRun run;
        run.args = c.args;
        if (c.file_size_limit >= 0) run.file_size_limit = c.file_size_limit;
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_EQ(screen.outcome.signal, 0) << c.what;
        EXPECT_EQ(screen.outcome.exit_status, c.status) << c.what;
        bool prompted = screen.output.find("Hit any key to return to system") != std::string::npos;
        EXPECT_EQ(prompted, c.status != 0) << c.what;
    }
}

// Runs started together on one list file that none of them finds: each
// either keeps all its names, one block after another's, or is refused
// with "Permission denied" before it touches the file; a script sees which
// from the exit status alone.
TEST(ExitStatus, RunsStartedTogetherExitZeroWithTheirNamesOrSeventy) {
    constexpr int kRuns = 16;
    constexpr int kRounds = 8;
    int refused = 0, kept = 0;
    for (int round = 0; round < kRounds; ++round) {
        ScratchDir dir;
        std::vector<std::string> sources(kRuns);
        for (int r = 0; r < kRuns; ++r) {
            for (int n = 0; n < 300; ++n) sources[r] += "R" + std::to_string(r) + "N" + std::to_string(n) + ".TXT\r\n";
            dir.write("S" + std::to_string(r) + ".TXT", sources[r]);
        }
        std::vector<Running> running;
        for (int r = 0; r < kRuns; ++r) running.push_back(start_redirected(dir, {"S" + std::to_string(r) + ".TXT", "ALL.LST"}));
        std::map<std::string, int> block_of;  // a run's first name to the run
        std::vector<bool> succeeded(kRuns);
        for (int r = 0; r < kRuns; ++r) {
            Outcome outcome = wait_for(running[static_cast<std::size_t>(r)]);
            ASSERT_EQ(outcome.signal, 0) << round << " run " << r;
            ASSERT_TRUE(outcome.exit_status == 0 || outcome.exit_status == 70)
                << round << " run " << r << " exit " << outcome.exit_status << ": " << outcome.output;
            if (outcome.exit_status == 70) {
                EXPECT_TRUE(ends_with_report(outcome.output, "Permission denied")) << round << " run " << r;
            }
            succeeded[static_cast<std::size_t>(r)] = outcome.exit_status == 0;
            (outcome.exit_status == 0 ? kept : refused) += 1;
        }
        // The list is the whole sources of the runs that exited 0, each once,
        // in some order.
        std::string list = dir.read("ALL.LST");
        std::vector<bool> seen(kRuns);
        std::size_t at = 0;
        while (at < list.size()) {
            std::size_t letter = at + 1;
            std::size_t n = list.find('N', letter);
            ASSERT_NE(n, std::string::npos) << round;
            int r = std::stoi(list.substr(letter, n - letter));
            ASSERT_TRUE(r >= 0 && r < kRuns) << round;
            const std::string& source = sources[static_cast<std::size_t>(r)];
            ASSERT_EQ(list.compare(at, source.size(), source), 0) << round << " run " << r << " at " << at;
            ASSERT_FALSE(seen[static_cast<std::size_t>(r)]) << round << " run " << r;
            seen[static_cast<std::size_t>(r)] = true;
            at += source.size();
        }
        EXPECT_EQ(seen, succeeded) << round;
    }
    EXPECT_GT(kept, 0);
    std::printf("%d runs at once, %d rounds: %d kept their names, %d refused with 70\n", kRuns, kRounds, kept,
                refused);
}

}  // namespace
}  // namespace e2e
