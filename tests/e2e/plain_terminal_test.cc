// Tests terminals told not to get the full drawing: a dumb terminal (or
// none named) gets a redirected run's plain text, and NO_COLOR keeps
// colours off a terminal otherwise drawn as usual.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

// The pair expected of a cell on which no colour has been set; both tests hold whole screens
// against it.
constexpr Colours kTerminalDefault = {-1, -1};

// Tells whether the bytes hold a CSI sequence that sets a colour.
bool has_colour_sequence(const std::string& out) {
    // The search goes on one byte after the last hit, so a sequence that sets no colour doesn't
    // hide a later one.
    for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        std::size_t end = at + 2;
        while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
        // A private sequence such as ESC [ ? 25 l stops the digit scan at its question mark and is
        // passed over here, as is one cut off by the end of the output.
        if (end >= out.size() || out[end] != 'm') continue;
        std::string parameters = out.substr(at + 2, end - at - 2);
        // With "0;37" the first round reads 0 and moves from to 2, the second reads 37 and returns
        // true. An empty parameter counts as 0, so a bare ESC [ m is read once and sets no colour.
        for (std::size_t from = 0; from <= parameters.size();) {
            std::size_t to = std::min(parameters.find(';', from), parameters.size());
            int code = to > from ? std::stoi(parameters.substr(from, to - from)) : 0;
            // Both ranges take in foreground and background codes, extended and default ones
            // included. Reset (0) and bold (1) lie outside, so a terminal without colours may
            // still receive them.
            if ((code >= 30 && code <= 49) || (code >= 90 && code <= 107)) return true;
            from = to + 1;
        }
    }
    return false;
}

// Returns the bytes as the terminal passes them on, a CR before each LF.
std::string as_passed_on(const std::string& written) {
    std::string passed;
    for (char byte : written) {
        // A line the program ends with CR LF therefore arrives as CR CR LF.
        if (byte == '\n') passed += '\r';
        passed += byte;
    }
    return passed;
}

TEST(PlainTerminal, DumbOrUnnamedTerminalGetsTheRedirectedText) {
    // One terminal named as dumb, then two forms of naming none: the variable without a value, and
    // an empty value.
    for (std::string term : {"TERM=dumb", "TERM", "TERM="}) {
        SCOPED_TRACE(term);
        {
            ScratchDir dir;
            dir.write("SRC.TXT", "ONE.COM\r\nTWO.EXE\r\n");
            TerminalRun run;
            run.args = {"SRC.TXT"};
            run.environment = {term};
            TerminalScreen screen = run_in_terminal(dir, run);
            EXPECT_EQ(screen.outcome.exit_status, 0);
            // Comparing every byte also proves that no escape sequence was sent.
            EXPECT_EQ(screen.output, as_passed_on(scan_output({"ONE.COM", "TWO.EXE", summary_line("2")})));
            std::string banner = banner_line();
            while (banner.back() == ' ') banner.pop_back();
            // Six rows are written and the other nineteen must be blank, hence the resize to the
            // terminal's 25 rows.
            std::vector<std::string> rows = {banner, "", std::string(34, ' ') + "Working...", "ONE.COM", "TWO.EXE",
                                             summary_line("2")};
            rows.resize(25);
            EXPECT_EQ(screen_differences(screen, rows, [](int, int) { return kTerminalDefault; }), "");
            // Each of the six lines is ended, which leaves the cursor at the start of the seventh
            // row.
            EXPECT_EQ(screen.cursor_row, 7);
            EXPECT_TRUE(screen.cursor_visible);
            EXPECT_TRUE(screen.modes_as_found);
            EXPECT_EQ(dir.read("BADFILES.LST"), "ONE.COM\r\nTWO.EXE\r\n");
        }
        {
            // Still the console: the key prompt shows and waits for its key.
            ScratchDir dir;
            TerminalRun run;
            run.args = {"NONE.TXT"};
            run.environment = {term};
            TerminalScreen screen = run_in_terminal(dir, run);
            EXPECT_EQ(screen.outcome.exit_status, 53);
            // False means the program was still waiting when the late keys were sent, so plain
            // text does not turn the prompt off.
            EXPECT_FALSE(screen.ended_before_late_keys);
            EXPECT_EQ(screen.output, as_passed_on(scan_output({}) + report("File not found", "0158") +
                                                  "\r\nHit any key to return to system\r\n"));
            EXPECT_TRUE(screen.modes_as_found);
        }
    }
}

TEST(PlainTerminal, NoColorDrawsTheSameScreenWithoutColours) {
    ScratchDir dir;
    // Thirty names make the screen scroll and the overlong last line ends the run with a report,
    // so the comparison covers scrolling, report and prompt too.
    dir.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen coloured = run_in_terminal(dir, run);
    // Without colours in the reference run, the cases below would prove nothing about NO_COLOR.
    ASSERT_TRUE(has_colour_sequence(coloured.output));

    struct Case {
        std::string setting;
        bool colours;
    };
    // An empty NO_COLOR counts as not set, so the second case must keep its colours.
    for (const Case& c : {Case{"NO_COLOR=1", false}, Case{"NO_COLOR=", true}}) {
        SCOPED_TRACE(c.setting);
        // The list file is appended to, so each run gets its own directory and starts from the
        // same state.
        ScratchDir again;
        again.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));
        run.environment = {c.setting};
        TerminalScreen screen = run_in_terminal(again, run);
        EXPECT_EQ(screen.outcome.exit_status, 14);
        EXPECT_EQ(has_colour_sequence(screen.output), c.colours);
        std::vector<std::string> rows;
        for (int row = 1; row <= 25; ++row) rows.push_back(coloured.row_text(row));
        EXPECT_EQ(screen_differences(screen, rows,
                                     [&](int row, int column) {
                                         // The text must match the reference in both cases; the
                                         // expected colours alone depend on the setting.
                                         return c.colours ? colours_at(coloured, row, column) : kTerminalDefault;
                                     }),
                  "");
        EXPECT_EQ(screen.cursor_row, coloured.cursor_row);
        EXPECT_TRUE(screen.cursor_visible);
        EXPECT_TRUE(screen.modes_as_found);
    }
}

}  // namespace
}  // namespace e2e
