// Tests the hint for a listing whose lines end with LF alone (a Linux text
// file), which reads as one line: one line on standard error names the file
// and its conversion, and the list file, output, screen and status stay as
// without the hint.
#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

std::string hint(const std::string& name) {
    return "namepik: " + name + ": lines end with LF alone, but a listing's end with CR LF.\n" +
           "namepik: convert it: sed -i 's/$/\\r/' " + name + "  or  unix2dos " + name + "\n";
}

// Makes "NAMEn.TXT" lines from 1000 on, each ended by `line_end`.
std::string names(int count, const std::string& line_end) {
    std::string lines;
    for (int n = 1000; n < 1000 + count; ++n) lines += "NAME" + std::to_string(n) + ".TXT" + line_end;
    return lines;
}

const std::string kWorking = banner_line() + "\r\n\r\n" + std::string(34, ' ') + "Working...\r\n";

struct HintCase {
    const char* what;
    std::string listing;
    bool hinted;
    int status;
    std::string list;    // the list file afterwards
    std::string output;  // standard output
};

const HintCase kCases[] = {
    {"LF alone", "COMMAND.COM\nREADME.TXT\nAUTOEXEC.BAT\n", true, 0, "COMMAND.COM\r\n",
     scan_output({"COMMAND.COM", summary_line("1")})},
    // Makes one line of 117,000 bytes, longer than the text memory.
    {"LF alone past the line limit", names(9000, "\n"), true, 14, "",
     kWorking + report("Out of string space", "0182")},
    {"CR LF", names(3, "\r\n"), false, 0, names(3, "\r\n"),
     scan_output({"NAME1000.TXT", "NAME1001.TXT", "NAME1002.TXT", summary_line("3")})},
    {"CR LF and one LF", "A.TXT\nB.TXT\r\n", false, 0, "A.TXT\r\n", scan_output({"A.TXT", summary_line("1")})},
    {"no line end at all", "COMMAND.COM", false, 0, "COMMAND.COM\r\n",
     scan_output({"COMMAND.COM", summary_line("1")})},
    {"empty", "", false, 0, "", scan_output({summary_line("0")})},
};

TEST(LineEndHint, OnlyAListingWithLfAloneGetsTheHintAndNothingElseChanges) {
    for (const HintCase& c : kCases) {
        ScratchDir dir;
        dir.write("LIST.TXT", c.listing);
        RunOptions options;
        options.capture_errors = true;
        Outcome outcome = run_redirected(dir, {"list.txt", "out.lst"}, options);
        EXPECT_EQ(outcome.exit_status, c.status) << c.what;
        EXPECT_EQ(outcome.errors, c.hinted ? hint("list.txt") : "") << c.what;
        EXPECT_EQ(dir.read("OUT.LST"), c.list) << c.what;
        EXPECT_EQ(outcome.output, c.output) << c.what;
    }
}

// On a terminal the hint follows the screen's end, the key prompt's too,
// and changes nothing that was drawn before it.
TEST(LineEndHint, OnATerminalTheHintComesAfterTheScreenIsGivenBack) {
    for (bool too_long : {false, true}) {
        ScratchDir dir;
        std::string lf_alone = too_long ? names(9000, "\n") : "COMMAND.COM\nREADME.TXT\n";
        dir.write("LF.TXT", lf_alone);
        dir.write("CRLF.TXT", too_long ? std::string(40000, 'z') + "\r\n" : "COMMAND.COM\r\n");
        TerminalRun run;
        run.args = {"LF.TXT"};
        TerminalScreen hinted = run_in_terminal(dir, run);
        run.args = {"CRLF.TXT"};
        TerminalScreen plain = run_in_terminal(dir, run);
        EXPECT_EQ(hinted.outcome.exit_status, too_long ? 14 : 0);
        EXPECT_EQ(plain.outcome.exit_status, too_long ? 14 : 0);
        // Everything the program wrote before the hint is the plain run's.
        std::string told = "namepik: LF.TXT: lines end with LF alone";
        std::size_t at = hinted.output.find(told);
        ASSERT_NE(at, std::string::npos) << too_long;
        EXPECT_EQ(hinted.output.substr(0, at), plain.output) << too_long;
        EXPECT_EQ(plain.output.find("namepik:"), std::string::npos);
        EXPECT_TRUE(hinted.modes_as_found);
        EXPECT_TRUE(hinted.cursor_visible);
        if (too_long) {
            EXPECT_LT(hinted.output.find("Hit any key to return to system"), at);
        }
    }
}

}  // namespace
}  // namespace e2e
