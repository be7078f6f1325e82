// Tests that --help and --version, the Linux user's questions, get plain
// lines with no screen, while every other command line stays a command tail.
#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

const std::string kHelp =
    "NAMEPIK V1.0\n"
    "USAGE:   NAMEPIK DRIVE:\\PATH\\SOURCE.TXT {DRIVE:\\PATH\\OUTPUT.TXT}\n"
    "where {} is optional.  Default is BADFILES.LST\n";
const std::string kVersion = std::string("namepik ") + NAMEPIK_VERSION + "\n";

TEST(Answers, HelpAndVersionAloneArePlainLinesAndTouchNoFile) {
    struct Case {
        const char* arg;
        std::string answer;
    } cases[] = {{"--help", kHelp}, {"--version", kVersion}};
    for (const Case& c : cases) {
        ScratchDir dir;
        Outcome outcome = run_redirected(dir, {c.arg});
        EXPECT_EQ(outcome.exit_status, 0) << c.arg;
        EXPECT_EQ(outcome.output, c.answer) << c.arg;
        EXPECT_TRUE(dir.names().empty()) << c.arg;
    }
}

TEST(Answers, OnATerminalNoScreenIsSetUp) {
    ScratchDir dir;
    TerminalRun run;
    run.args = {"--version"};
    run.answer_cursor_query = false;
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(screen.output, std::string("namepik ") + NAMEPIK_VERSION + "\r\n");  // the terminal's own LF to CR LF
    EXPECT_TRUE(screen.echo_was_on_at_end);
}

TEST(Answers, AnyOtherCommandLineIsTheCommandTail) {
    ScratchDir dir;
    dir.write("--HELP", "SEEN.COM\r\n");
    // Reads a source really named --help, in the spellings that reach it.
    for (const char* spelling : {"./--help", "--HELP", "--Help"}) {
        Outcome outcome = run_redirected(dir, {spelling});
        EXPECT_EQ(outcome.exit_status, 0) << spelling;
        EXPECT_EQ(outcome.output, scan_output({"SEEN.COM", summary_line("1")})) << spelling;
    }
    EXPECT_EQ(dir.read("BADFILES.LST"), "SEEN.COM\r\nSEEN.COM\r\nSEEN.COM\r\n");

    // Beside another word, --help is a source path like any other.
    ScratchDir other;
    Outcome outcome = run_redirected(other, {"--version", "OUT.LST"});
    EXPECT_EQ(outcome.output, scan_output({}) + report("File not found", "0158"));
}

}  // namespace
}  // namespace e2e
