// Tests resizing the terminal under a running program, and stopping and
// continuing it. The test writes names into a FIFO so that it acts between
// names, when the program has drawn the whole screen before waiting.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

constexpr Colours kBanner = {14, 1}, kBright = {15, 0}, kGrey = {7, 0}, kTerminalDefault = {-1, -1};

std::string without_trailing_blanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string name(int n) { return "NAME" + std::to_string(n) + ".TXT"; }

TerminalRun fed_run(int rows, int columns) {
    TerminalRun run;
    run.args = {"FEED.TXT"};
    run.rows = rows;
    run.columns = columns;
    return run;
}

// Runs the program on a terminal, fed by the test through FEED.TXT.
struct FedRun {
    ScratchDir dir;
    std::unique_ptr<TerminalSession> session;
    int feed = -1;

    explicit FedRun(const TerminalRun& run) {
        if (mkfifo((dir.path + "/FEED.TXT").c_str(), 0666) != 0) return;
        session = std::make_unique<TerminalSession>(dir, run);
        feed = open_feed(*session, dir.path + "/FEED.TXT");
    }
    ~FedRun() {
        if (feed >= 0) close(feed);
    }

    // Feeds names first to first + count - 1; returns true once the
    // terminal shows the last, when the program waits for more.
    bool feed_names(int first, int count) {
        std::string lines = numbered_lines(count, first);
        if (write(feed, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) return false;
        if (!session->read_until_shown(name(first + count - 1))) return false;
        session->read_until_quiet(100);
        return true;
    }

    // Ends the source, so that the program writes its summary and ends.
    TerminalScreen finish() {
        close(feed);
        feed = -1;
        return session->finish();
    }
};

// Runs the same names from a disk file on a terminal that never changes.
TerminalScreen plain_run(int names, int rows, int columns) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(names));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    run.rows = rows;
    run.columns = columns;
    return run_in_terminal(dir, run);
}

void expect_given_back(const TerminalScreen& screen, int cursor_row) {
    EXPECT_EQ(screen.cursor_row, cursor_row);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_TRUE(screen.modes_as_found);
}

// Rows the terminal gains are blank in the colours the program writes in
// at that moment, as rows scrolled in are; the screen holds its width, so
// columns it gains stay the terminal's.
TEST(TerminalChange, ShrunkTo60By20TheNamesScrollInTheRowsThatAreLeft) {
    FedRun fed(fed_run(25, 80));
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->resize(20, 60);
    ASSERT_TRUE(fed.feed_names(31, 10));
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);

    std::vector<std::string> rows = {without_trailing_blanks(banner_line().substr(0, 60)), "",
                                     std::string(34, ' ') + "Working..."};
    for (int n = 26; n <= 40; ++n) rows.push_back(name(n));
    rows.push_back(summary_line("40"));
    rows.push_back("");
    EXPECT_EQ(screen_differences(screen, rows,
                                 [](int row, int column) {
                                     if (row == 1) return kBanner;
                                     if (row == 2) return kGrey;
                                     if (row == 3) return column <= 44 ? kBright : kGrey;
                                     return kBright;
                                 }),
              "");
    expect_given_back(screen, 20);
    EXPECT_EQ(fed.dir.read("BADFILES.LST"), numbered_lines(40));
}

TEST(TerminalChange, ShrunkAndRestoredEndsAsIfNeverResized) {
    FedRun fed(fed_run(25, 80));
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->resize(20, 60);
    ASSERT_TRUE(fed.feed_names(31, 5));
    fed.session->resize(25, 80);
    ASSERT_TRUE(fed.feed_names(36, 5));
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(screen_differences(screen, plain_run(40, 25, 80)), "");
    expect_given_back(screen, 25);
    EXPECT_EQ(fed.dir.read("BADFILES.LST"), numbered_lines(40));
}

// However often the terminal changes size, the screen is drawn again over
// what it holds, never cleared whole (a clear shows a blank frame, and
// some terminals save a copy of the screen in their history for each).
TEST(TerminalChange, SeveralResizesDrawInPlaceAndEndExact) {
    FedRun fed(fed_run(25, 80));
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    int first = 31;
    for (auto [rows, columns] : {std::pair{20, 60}, std::pair{24, 100}, std::pair{22, 70}, std::pair{25, 80}}) {
        fed.session->resize(rows, columns);
        ASSERT_TRUE(fed.feed_names(first, 5));
        first += 5;
    }
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);
    for (const char* clear : {"\x1b[2J", "\x1b[J", "\x1b[H\x1b[2J"})
        EXPECT_EQ(screen.output.find(clear), std::string::npos) << clear;
    EXPECT_EQ(screen_differences(screen, plain_run(first - 1, 25, 80)), "");
    expect_given_back(screen, 25);
}

// The terminal brings rows back from its history when it grows, moving
// what it shows down: the program draws its screen again in its place.
TEST(TerminalChange, GrownTo100By30TheScreenIsDrawnAgainInItsPlace) {
    TerminalRun run = fed_run(25, 80);
    for (int line = 1; line <= 30; ++line) run.shown_before += "shell line " + std::to_string(line) + "\r\n";
    FedRun fed(run);
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->resize(30, 100);
    ASSERT_TRUE(fed.feed_names(31, 10));
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);

    std::vector<std::string> rows = {without_trailing_blanks(banner_line()), "", std::string(34, ' ') + "Working..."};
    for (int n = 21; n <= 40; ++n) rows.push_back(name(n));
    rows.push_back(summary_line("40"));
    rows.resize(30);
    EXPECT_EQ(screen_differences(screen, rows,
                                 [](int row, int column) {
                                     if (column > 80) return kTerminalDefault;
                                     if (row == 1) return column <= 79 ? kBanner : kGrey;
                                     if (row == 2) return kGrey;
                                     if (row == 3) return column <= 44 ? kBright : kGrey;
                                     // Names 21 and 22 went on rows the clear had left.
                                     if (row <= 5) return column <= 10 ? kBright : kGrey;
                                     return kBright;
                                 }),
              "");
    expect_given_back(screen, 25);
}

// The screen holds its width on a narrower terminal, but console text
// wraps where the terminal wraps it, and the screen holds it there: the
// whole report can be read, and nothing is written over it.
TEST(TerminalChange, ReportOnANarrowedTerminalWrapsAtItsWidth) {
    FedRun fed(fed_run(25, 80));
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->resize(20, 40);
    std::string long_line(40000, 'z');
    ASSERT_EQ(write(fed.feed, long_line.data(), long_line.size()), static_cast<ssize_t>(long_line.size()));
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 14);

    std::string report = "Out of string space in module NAMEPIK  at address 0F3C:0182";
    std::vector<std::string> rows;
    for (int n = 17; n <= 30; ++n) rows.push_back(name(n));
    rows.push_back("");
    rows.push_back(report.substr(0, 40));
    rows.push_back(report.substr(40));
    rows.push_back("");
    rows.push_back("Hit any key to return to system");
    rows.push_back("");
    EXPECT_EQ(screen_differences(screen, rows,
                                 [](int row, int column) {
                                     // Names 17 to 22 went on rows the clear had left.
                                     if (row <= 6) return column <= 10 ? kBright : kGrey;
                                     return kBright;
                                 }),
              "");
    expect_given_back(screen, 20);
}

// Widened again while the prompt waits, the terminal shows the screen as
// the program holds it: the report stays on the two rows the narrow
// console wrapped it onto, as text on a screen stays where it was written,
// and the prompt and the cursor stay where the user saw them. The rows the
// terminal gains come in blank at the bottom.
TEST(TerminalChange, ReportWrappedOnANarrowedTerminalStaysWrappedWhenItWidens) {
    TerminalRun run = fed_run(25, 80);
    run.keys_at_prompt = "";
    FedRun fed(run);
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->resize(20, 40);
    std::string long_line(40000, 'z');
    ASSERT_EQ(write(fed.feed, long_line.data(), long_line.size()), static_cast<ssize_t>(long_line.size()));
    ASSERT_TRUE(fed.session->read_until_shown("Hit any key to return to system"));
    fed.session->read_until_quiet(400);
    fed.session->resize(25, 80);
    fed.session->read_until_quiet(400);

    std::string report = "Out of string space in module NAMEPIK  at address 0F3C:0182";
    std::vector<std::string> rows;
    for (int n = 16; n <= 30; ++n) rows.push_back(name(n));
    rows.push_back("");
    rows.push_back(report.substr(0, 40));
    rows.push_back(report.substr(40));
    rows.push_back("");
    rows.push_back("Hit any key to return to system");
    for (int row = 21; row <= 25; ++row) rows.push_back("");
    auto colours = [](int row, int column) {
        // Names 16 to 22 went on rows the clear had left.
        if (row <= 7) return column <= 10 ? kBright : kGrey;
        return kBright;
    };
    TerminalScreen waiting = fed.session->screen();
    EXPECT_EQ(screen_differences(waiting, rows, colours), "");
    EXPECT_EQ(waiting.cursor_row, 20);
    EXPECT_EQ(waiting.cursor_column, 32);

    fed.session->type("x");
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 14);
    EXPECT_EQ(screen_differences(screen, rows, colours), "");
    expect_given_back(screen, 21);
}

// Stopped, the program leaves the terminal as at an end: the shell that
// takes it then writes over the whole screen, in its own colours, and
// restores no modes of its own. Continued, the program takes the terminal
// again and draws its screen. The list file is not touched by either.
TEST(TerminalChange, StoppedAndContinuedGivesTheTerminalBackAndTakesItAgain) {
    TerminalScreen expected = plain_run(40, 25, 80);
    std::string shell_lines = "\r\n[1]+  Stopped                 namepik FEED.TXT\r\n";
    for (int line = 1; line <= 30; ++line) shell_lines += "shell line " + std::to_string(line) + "\r\n";
    shell_lines += "$ fg\r\n";
    std::vector<std::string> shell_rows;
    for (int line = 8; line <= 30; ++line) shell_rows.push_back("shell line " + std::to_string(line));
    shell_rows.push_back("$ fg");
    shell_rows.push_back("");

    struct Stop {
        const char* how;
        std::function<void(TerminalSession&)> act;
    };
    const Stop stops[] = {
        {"Ctrl-Z typed", [](TerminalSession& session) { session.type("\x1a"); }},
        {"SIGTSTP", [](TerminalSession& session) { session.signal_foreground(SIGTSTP); }},
        {"SIGTTIN", [](TerminalSession& session) { session.signal_foreground(SIGTTIN); }},
        {"SIGTTOU", [](TerminalSession& session) { session.signal_foreground(SIGTTOU); }},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.how);
        TerminalRun run = fed_run(25, 80);
        run.under_shell = true;
        run.shell_on_stop = shell_lines;
        FedRun fed(run);
        ASSERT_GE(fed.feed, 0);
        ASSERT_TRUE(fed.feed_names(1, 30));
        std::string list_before = fed.dir.read("BADFILES.LST");

        stop.act(*fed.session);
        ASSERT_TRUE(fed.session->read_until("$ fg"));
        fed.session->read_until_quiet(100);
        TerminalScreen stopped = fed.session->screen();
        EXPECT_EQ(screen_differences(stopped, shell_rows, [](int, int) { return kTerminalDefault; }), "");
        EXPECT_TRUE(stopped.cursor_visible);
        EXPECT_TRUE(stopped.modes_as_found);
        EXPECT_EQ(fed.dir.read("BADFILES.LST"), list_before);

        fed.session->bring_to_foreground();
        ASSERT_TRUE(fed.feed_names(31, 10));
        EXPECT_FALSE(fed.session->echo_on());
        EXPECT_FALSE(fed.session->screen().cursor_visible);
        TerminalScreen screen = fed.finish();
        EXPECT_EQ(screen.outcome.exit_status, 0);
        EXPECT_EQ(screen_differences(screen, expected), "");
        expect_given_back(screen, 25);
        EXPECT_EQ(fed.dir.read("BADFILES.LST"), numbered_lines(40));
    }
}

// SIGSTOP cannot be caught, so that stop gives nothing back; the continue
// must still take the terminal again without taking the program's own modes
// for the ones found at start, or the end would leave echo off.
TEST(TerminalChange, StoppedFromOutsideAndContinuedEndsWithTheTerminalsOwnModes) {
    TerminalScreen expected = plain_run(40, 25, 80);
    TerminalRun run = fed_run(25, 80);
    run.under_shell = true;
    run.shell_on_stop = "\r\n[1]+  Stopped                 namepik FEED.TXT\r\n$ fg\r\n";
    FedRun fed(run);
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.feed_names(1, 30));
    fed.session->signal_foreground(SIGSTOP);
    ASSERT_TRUE(fed.session->read_until("$ fg"));
    fed.session->bring_to_foreground();
    ASSERT_TRUE(fed.feed_names(31, 10));
    TerminalScreen screen = fed.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(screen_differences(screen, expected), "");
    expect_given_back(screen, 25);
    EXPECT_TRUE(screen.echo_was_on_at_end);
    EXPECT_EQ(fed.dir.read("BADFILES.LST"), numbered_lines(40));
}

// Stopped while the key prompt waits, the program gives the terminal back
// with the cursor behind the prompt; continued, it waits for its key again
// in the key wait's own modes.
TEST(TerminalChange, StoppedAtTheKeyPromptWaitsForItsKeyAgain) {
    ScratchDir plain_dir;
    TerminalRun plain;
    plain.args = {"NONE.TXT"};
    TerminalScreen expected = run_in_terminal(plain_dir, plain);

    ScratchDir dir;
    TerminalRun run = plain;
    run.under_shell = true;
    // The shell only names the window, so the terminal shows what the
    // program left.
    run.shell_on_stop = "\x1b]2;stopped\x07";
    TerminalSession session(dir, run);
    ASSERT_TRUE(session.read_until_shown("Hit any key to return to system"));
    session.read_until_quiet(400);  // past the prompt's pause
    session.signal_foreground(SIGTSTP);
    ASSERT_TRUE(session.read_until("stopped"));
    session.read_until_quiet(100);
    TerminalScreen stopped = session.screen();
    EXPECT_EQ(stopped.row_text(7), "Hit any key to return to system");
    EXPECT_EQ(stopped.cursor_row, 7);
    EXPECT_EQ(stopped.cursor_column, 32);
    EXPECT_TRUE(stopped.cursor_visible);
    EXPECT_TRUE(stopped.modes_as_found);

    session.bring_to_foreground();
    session.read_until_quiet(300);
    EXPECT_FALSE(session.echo_on());
    TerminalScreen screen = session.finish();
    EXPECT_EQ(screen.outcome.exit_status, 53);
    EXPECT_FALSE(screen.ended_before_late_keys);
    EXPECT_EQ(screen_differences(screen, expected), "");
    expect_given_back(screen, 8);
}

// Started in the background, the program stops before it takes the
// terminal, and runs as usual once brought to the foreground.
TEST(TerminalChange, StartedInTheBackgroundRunsOnceInTheForeground) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(40));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    run.under_shell = true;
    run.started_in_background = true;
    run.shell_on_stop = "\r\n[1]+  Stopped (tty output)   namepik SRC.TXT\r\n$ fg\r\n";
    TerminalSession session(dir, run);
    ASSERT_TRUE(session.read_until("$ fg"));
    session.read_until_quiet(100);
    EXPECT_TRUE(session.echo_on());
    session.bring_to_foreground();
    TerminalScreen screen = session.finish();
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(screen_differences(screen, plain_run(40, 25, 80)), "");
    expect_given_back(screen, 25);
}

// The report and the prompt are part of the screen: a resize while the
// prompt waits draws them again with the rest.
TEST(TerminalChange, ResizedWhileTheKeyPromptWaitsTheScreenIsDrawnAgain) {
    ScratchDir dir;
    TerminalRun run;
    run.args = {"NONE.TXT"};
    for (int line = 1; line <= 30; ++line) run.shown_before += "shell line " + std::to_string(line) + "\r\n";
    TerminalSession session(dir, run);
    ASSERT_TRUE(session.read_until("Hit any key to return to system"));
    session.read_until_quiet(100);
    std::size_t before = session.output().size();
    session.resize(30, 100);
    // The screen is drawn again in place while the prompt waits, with no clear.
    ASSERT_TRUE(session.read_until("Working..."));
    session.read_until_quiet(100);
    std::string redrawn = session.output().substr(before);
    EXPECT_EQ(redrawn.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(redrawn.find("\x1b[J"), std::string::npos);

    std::vector<std::string> rows = {without_trailing_blanks(banner_line()),
                                     "",
                                     std::string(34, ' ') + "Working...",
                                     "",
                                     "File not found in module NAMEPIK  at address 0F3C:0158",
                                     "",
                                     "Hit any key to return to system"};
    rows.resize(30);
    auto colours = [](int row, int column) {
        if (column > 80) return kTerminalDefault;
        if (row > 25) return kBright;
        if (row == 1) return column <= 79 ? kBanner : kGrey;
        if (row == 3) return column <= 44 ? kBright : kGrey;
        return kGrey;
    };
    EXPECT_EQ(screen_differences(session.screen(), rows, colours), "");
    TerminalScreen screen = session.finish();
    EXPECT_EQ(screen.outcome.exit_status, 53);
    EXPECT_EQ(screen_differences(screen, rows, colours), "");
    expect_given_back(screen, 8);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// While the key prompt waits, the cursor shows behind it.
TEST(KeyPrompt, ShowsTheCursorWhileItWaits) {
    ScratchDir dir;
    TerminalRun run;
    run.args = {"NONE.TXT"};
    TerminalSession session(dir, run);
    ASSERT_TRUE(session.read_until_shown("Hit any key to return to system"));
    session.read_until_quiet(400);
    TerminalScreen waiting = session.screen();
    EXPECT_TRUE(waiting.cursor_visible);
    EXPECT_EQ(waiting.cursor_row, 7);
    EXPECT_EQ(waiting.cursor_column, 32);
    TerminalScreen screen = session.finish();
    EXPECT_EQ(screen.outcome.exit_status, 53);
    expect_given_back(screen, 8);
}

// Ctrl-Z typed at the key prompt stops the program as at any other moment
// (Ctrl-C stays a key there); continued, the prompt shows again and waits
// for its key, on a drawn terminal and on one that gets the plain stream.
TEST(KeyPrompt, CtrlZStopsAndThePromptWaitsAgainAfterTheContinue) {
    for (const char* term : {"TERM=xterm-256color", "TERM=dumb"}) {
        SCOPED_TRACE(term);
        ScratchDir dir;
        TerminalRun run;
        run.args = {"NONE.TXT"};
        run.environment = {term};
        run.under_shell = true;
        run.shell_on_stop = "\r\n[1]+  Stopped\r\n";
        TerminalSession session(dir, run);
        ASSERT_TRUE(session.read_until_shown("Hit any key to return to system"));
        session.read_until_quiet(400);  // past the prompt's pause
        session.type("\x1a");
        ASSERT_TRUE(session.read_until("Stopped"));
        session.read_until_quiet(100);
        EXPECT_TRUE(session.screen().modes_as_found);
        EXPECT_TRUE(session.screen().cursor_visible);

        session.bring_to_foreground();
        ASSERT_TRUE(session.read_until("Hit any key to return to system"));
        session.read_until_quiet(400);
        TerminalScreen waiting = session.screen();
        EXPECT_FALSE(session.echo_on());
        EXPECT_TRUE(waiting.cursor_visible);
        EXPECT_EQ(waiting.row_text(waiting.cursor_row), "Hit any key to return to system");
        EXPECT_EQ(waiting.cursor_column, 32);
        TerminalScreen screen = session.finish();
        EXPECT_EQ(screen.outcome.exit_status, 53);
        EXPECT_FALSE(screen.ended_before_late_keys);
        EXPECT_TRUE(screen.modes_as_found);
    }
}

}  // namespace
}  // namespace e2e
