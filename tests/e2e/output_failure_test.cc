// Tests a standard output that cannot be written: the run goes on so that
// the list file is whole, stops writing output at the first failure, and
// says so in one line on standard error with a status of its own. A reader
// that stopped reading is no failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

// 9,000 names of 12 bytes: some 126 KB of output, two 64 KiB writes.
std::string listing() { return numbered_lines(9000, 1000); }

std::string full_output() {
    std::string names = listing();
    std::string lines = banner_line() + "\r\n\r\n" + std::string(34, ' ') + "Working...\r\n" + names;
    return lines + summary_line("9000") + "\r\n";
}

std::string told(int error) { return "namepik: standard output: " + std::string(std::strerror(error)) + "\n"; }

struct OutputCase {
    const char* what;
    std::string output_file;   // standard output, else a pipe the test reads
    std::string seam_faults;   // failures of the output made through the test seam
    int error;                 // the failure told
    int status;
    std::size_t output_bytes;  // what the output received: the blocks before the failure
};

const OutputCase kCases[] = {
    {"/dev/full", "/dev/full", "", ENOSPC, 61, 0},
    {"a reader that fails", "", "write:5:0:-1:1", EIO, 57, 0},
    {"a reader that fails after one block", "", "write:5:1:-1:1", EIO, 57, 64 * 1024},
    {"a quota", "", "write:122:0:-1:1", EDQUOT, 61, 0},
    {"a file-size limit", "", "write:27:1:-1:1", EFBIG, 61, 64 * 1024},
    {"a failure that passes", "", "write:5:1:1:1", EIO, 57, 64 * 1024},
};

TEST(OutputFailure, TheRunEndsWholeAndTellsTheFirstFailure) {
    for (const OutputCase& c : kCases) {
        ScratchDir dir;
        dir.write("SRC.TXT", listing());
        RunOptions options;
        options.capture_errors = true;
        options.output_file = c.output_file;
        options.seam_faults = c.seam_faults;
        Outcome outcome = run_redirected(dir, {"SRC.TXT", "OUT.LST"}, options);
        EXPECT_EQ(outcome.signal, 0) << c.what;
        EXPECT_EQ(outcome.exit_status, c.status) << c.what;
        EXPECT_EQ(outcome.errors, told(c.error)) << c.what;
        EXPECT_TRUE(dir.read("OUT.LST") == listing()) << c.what;
        EXPECT_EQ(outcome.output.size(), c.output_bytes) << c.what;
        EXPECT_TRUE(full_output().compare(0, outcome.output.size(), outcome.output) == 0) << c.what;
    }
}

// A fatal report's number stands; the report is output, and goes the way
// of the rest. The list file holds what it holds after that failure alone.
TEST(OutputFailure, AFatalReportsNumberStands) {
    struct Run {
        std::vector<std::string> args;
        int status;
        bool list_made;
    };
    const Run runs[] = {{{"NONE.TXT"}, 53, false}, {{"LONG.TXT"}, 14, true}};
    for (const Run& run : runs) {
        ScratchDir dir;
        dir.write("LONG.TXT", numbered_lines(40, 1000) + std::string(40000, 'z'));
        RunOptions options;
        options.capture_errors = true;
        options.output_file = "/dev/full";
        Outcome outcome = run_redirected(dir, run.args, options);
        EXPECT_EQ(outcome.exit_status, run.status) << run.args[0];
        EXPECT_EQ(outcome.errors, told(ENOSPC)) << run.args[0];
        EXPECT_EQ(dir.exists("BADFILES.LST"), run.list_made) << run.args[0];
        if (run.list_made) {
            EXPECT_EQ(dir.read("BADFILES.LST"), numbered_lines(40, 1000));
        }
    }
}

// The answers to --help and --version are output too.
TEST(OutputFailure, AnAnswerThatCannotBeWrittenIsTold) {
    for (const char* option : {"--help", "--version"}) {
        ScratchDir dir;
        RunOptions options;
        options.capture_errors = true;
        options.output_file = "/dev/full";
        Outcome outcome = run_redirected(dir, {option}, options);
        EXPECT_EQ(outcome.exit_status, 61) << option;
        EXPECT_EQ(outcome.errors, told(ENOSPC)) << option;
    }
}

// A reader that stops (`namepik LIST.TXT | head`) chose to: nothing is
// said, the status is the run's, and the list file is whole.
TEST(OutputFailure, AReaderThatStopsIsNoFailure) {
    for (bool reads_first : {false, true}) {
        ScratchDir dir;
        dir.write("SRC.TXT", listing());
        RunOptions options;
        options.capture_errors = true;
        Running running = start_redirected(dir, {"SRC.TXT", "OUT.LST"}, options);
        if (reads_first) {
            char some[4096];
            ASSERT_GT(read(running.output_fd, some, sizeof some), 0);
        }
        close(running.output_fd);
        running.output_fd = -1;
        Outcome outcome = wait_for(running);
        EXPECT_EQ(outcome.exit_status, 0) << reads_first;
        EXPECT_EQ(outcome.errors, "") << reads_first;
        EXPECT_TRUE(dir.read("OUT.LST") == listing()) << reads_first;
    }
    // The same when the pipe closes in the middle of a report.
    ScratchDir dir;
    RunOptions options;
    options.capture_errors = true;
    options.seam_faults = "write:32:1:-1:1";
    Outcome outcome = run_redirected(dir, {"MISSING.TXT"}, options);
    EXPECT_EQ(outcome.output, banner_line() + "\r\n\r\n" + std::string(34, ' ') + "Working...\r\n");
    EXPECT_EQ(outcome.exit_status, 53);
    EXPECT_EQ(outcome.errors, "");
}

}  // namespace
}  // namespace e2e
