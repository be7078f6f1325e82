// Tests a terminal that answers the cursor query late, as over a slow or
// far link: the program reads the answer whenever it comes, and it reaches
// neither the shell nor the key prompt.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

// Sets up a run under a shell that holds the terminal after it, on a
// terminal that answers `delay_ms` after each query, with a key or two
// typed right behind each answer.
TerminalRun slow_link_run(int delay_ms) {
    TerminalRun run;
    run.under_shell = true;
    run.shell_holds_terminal = true;
    run.answer_delay_ms = delay_ms;
    run.keys_after_answer = "ls";
    return run;
}

// Whatever the answer's delay, the run's end reads it and nothing behind it:
// the keys typed after it wait for the shell, and the usage text stands
// where a terminal answering at once (the answer in time) or never (late)
// has it.
TEST(LateAnswer, NeverReachesTheShellAndLeavesTheKeysTypedAfterIt) {
    ScratchDir reference_dir;
    TerminalRun at_once, never;
    at_once.shown_before = never.shown_before = "$ namepik\r\n";
    never.answer_cursor_query = false;
    TerminalScreen answered = run_in_terminal(reference_dir, at_once);
    TerminalScreen unanswered = run_in_terminal(reference_dir, never);
    ASSERT_NE(screen_differences(answered, unanswered), "") << "the start position must show on the screen";

    for (int delay_ms : {0, 300, 800, 1500}) {
        SCOPED_TRACE("answered " + std::to_string(delay_ms) + " ms late");
        ScratchDir dir;
        TerminalRun run = slow_link_run(delay_ms);
        run.shown_before = "$ namepik\r\n";
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_EQ(screen.outcome.exit_status, 0);
        EXPECT_EQ(screen.left_in_input, "ls");
        EXPECT_TRUE(screen.modes_as_found);
        // The shell's prompt follows on the program's last row.
        const TerminalScreen& expected = delay_ms == 0 ? answered : unanswered;
        int prompt_row = screen.cursor_row;
        EXPECT_EQ(screen.row_text(prompt_row).rfind("shell$", 0), 0u) << screen.row_text(prompt_row);
        EXPECT_EQ(prompt_row, expected.cursor_row);
        for (int row = 1; row < prompt_row; ++row) EXPECT_EQ(screen.row_text(row), expected.row_text(row)) << row;
    }
}

// The answer comes after the prompt's pause, or its first bytes during the
// pause and the rest after it; the prompt takes no part of it for its key
// and waits on until the real key comes.
TEST(LateAnswer, KeyPromptWaitsOnForARealKey) {
    struct Case {
        int delay_ms, rest_delay_ms;
    } cases[] = {{400, 0}, {900, 0}, {300, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE("answered " + std::to_string(c.delay_ms) + " ms late, its rest " +
                     std::to_string(c.rest_delay_ms) + " ms later");
        ScratchDir dir;
        TerminalRun run = slow_link_run(c.delay_ms);
        run.args = {"NONE.TXT"};
        run.keys_after_answer = "";
        run.answer_rest_delay_ms = c.rest_delay_ms;
        // The key comes well after the answer, which the terminal sent
        // first: the order is the link's, whatever the machine's load.
        run.prompt_wait_ms = c.delay_ms + c.rest_delay_ms + 700;
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_FALSE(screen.ended_before_late_keys);
        EXPECT_TRUE(screen.prompt_waiting_for_keys);
        EXPECT_EQ(screen.outcome.exit_status, 53);
        EXPECT_EQ(screen.row_text(7), "Hit any key to return to system");
        // The test types its key again now and then, in case a busy machine
        // stretched the prompt's pause: the prompt took one of those, and
        // nothing but the others may be left.
        EXPECT_EQ(screen.left_in_input.find_first_not_of('x'), std::string::npos) << screen.left_in_input;
        EXPECT_LT(static_cast<int>(screen.left_in_input.size()), screen.keys_at_prompt_typed);
        EXPECT_TRUE(screen.modes_as_found);
    }
}

// Runs the program fed through a FIFO, so that it still goes when the test
// acts.
struct FedSlowRun {
    ScratchDir dir;
    std::unique_ptr<TerminalSession> session;
    int feed = -1;

    explicit FedSlowRun(TerminalRun run) {
        if (mkfifo((dir.path + "/FEED.TXT").c_str(), 0666) != 0) return;
        run.args = {"FEED.TXT"};
        session = std::make_unique<TerminalSession>(dir, run);
        feed = open_feed(*session, dir.path + "/FEED.TXT");
    }
    ~FedSlowRun() {
        if (feed >= 0) close(feed);
    }
};

// A resize or a stop while the answer is due: the resize leaves it to the
// end, and the stop reads it before the terminal goes to the shell, which
// would otherwise read it. Either way the run goes on as usual.
TEST(LateAnswer, ResizeOrStopWhileTheAnswerIsDue) {
    struct Case {
        const char* change;
        std::function<void(TerminalSession&)> make;
    } cases[] = {
        {"resized",
         [](TerminalSession& session) {
             session.resize(20, 60);
             session.read_until_quiet(100);
             session.resize(25, 80);
         }},
        {"stopped",
         [](TerminalSession& session) {
             session.signal_foreground(SIGTSTP);
             ASSERT_TRUE(session.read_until("Stopped"));
             // Whatever reaches the terminal's input during the stop is the
             // shell's.
             EXPECT_EQ(session.input_waiting(), "");
             session.bring_to_foreground();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TerminalRun run = slow_link_run(1500);
        run.keys_after_answer = "";
        run.shell_on_stop = "\r\n[1]+  Stopped\r\n";
        FedSlowRun fed(run);
        ASSERT_GE(fed.feed, 0);
        ASSERT_TRUE(fed.session->read_until_shown("Working..."));
        c.make(*fed.session);
        std::string lines = numbered_lines(2);
        ASSERT_EQ(write(fed.feed, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        close(fed.feed);
        fed.feed = -1;
        TerminalScreen screen = fed.session->finish();
        EXPECT_EQ(screen.outcome.exit_status, 0);
        EXPECT_EQ(screen.left_in_input, "");
        EXPECT_TRUE(screen.modes_as_found);
        EXPECT_EQ(screen.row_text(4), "NAME1.TXT");
        EXPECT_EQ(screen.row_text(5), "NAME2.TXT");
        EXPECT_EQ(fed.dir.read("BADFILES.LST"), numbered_lines(2));
    }
}

// Stopped at the key prompt while the answer is due, and continued: the
// prompt waits again, for a real key.
TEST(LateAnswer, StopAtTheKeyPromptWhileTheAnswerIsDue) {
    TerminalRun run = slow_link_run(900);
    run.args = {"NONE.TXT"};
    run.keys_after_answer = "";
    run.shell_on_stop = "\r\n[1]+  Stopped\r\n";
    ScratchDir dir;
    TerminalSession session(dir, run);
    ASSERT_TRUE(session.read_until_shown("Hit any key to return to system"));
    session.signal_foreground(SIGTSTP);
    ASSERT_TRUE(session.read_until("Stopped"));
    EXPECT_EQ(session.input_waiting(), "");
    session.bring_to_foreground();
    TerminalScreen screen = session.finish();
    EXPECT_TRUE(screen.prompt_waiting_for_keys);
    EXPECT_EQ(screen.outcome.exit_status, 53);
    EXPECT_EQ(screen.left_in_input.find_first_not_of('x'), std::string::npos) << screen.left_in_input;
    EXPECT_LT(static_cast<int>(screen.left_in_input.size()), screen.keys_at_prompt_typed);
    EXPECT_TRUE(screen.modes_as_found);
}

// Ended by a signal while the answer is due: the end waits for it, a
// bounded while, and reads nothing behind it.
TEST(LateAnswer, SignalEndWhileTheAnswerIsDueReadsIt) {
    TerminalRun run = slow_link_run(1500);
    FedSlowRun fed(run);
    ASSERT_GE(fed.feed, 0);
    ASSERT_TRUE(fed.session->read_until_shown("Working..."));
    fed.session->signal_foreground(SIGTERM);
    TerminalScreen screen = fed.session->finish();
    EXPECT_EQ(screen.outcome.signal, SIGTERM);
    EXPECT_EQ(screen.left_in_input, "ls");
    EXPECT_TRUE(screen.modes_as_found);
}

}  // namespace
}  // namespace e2e
