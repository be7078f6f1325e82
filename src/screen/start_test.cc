// Tests taking the screen at start on a pseudo-terminal: its size, the
// cursor report (answered, garbled, missing), echo off while the program owns
// it and back on at the end; and a redirected output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/testing/fake_sys.h"
#include "screen/screen_state.h"
#include "screen/test_support.h"

namespace screen {
namespace {

class StartOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        fake_sys::reset();
        // Uses xterm-256color's sequences, whatever the test runs in.
        setenv("TERM", "xterm-256color", 1);
        struct winsize size = {};
        size.ws_row = 30;
        size.ws_col = 100;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        screen_.console.output_handle = slave_;
    }
    void TearDown() override {
        close(master_);
        close(slave_);
    }

    // Writes the terminal's answer before the question comes.
    void answer(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    bool echo_on() {
        struct termios modes;
        EXPECT_EQ(tcgetattr(slave_, &modes), 0);
        return (modes.c_lflag & ECHO) != 0;
    }

    // Returns what the program sent to the terminal.
    std::string sent() {
        std::string bytes;
        char buffer[4096];
        for (;;) {
            struct timeval none = {0, 0};
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(master_, &readable);
            if (select(master_ + 1, &readable, nullptr, nullptr, &none) != 1) break;
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    int master_ = -1, slave_ = -1;
    Screen screen_;
};

TEST_F(StartOnTerminal, TakesSizeAndCursorAndSilencesEcho) {
    answer("\x1b[7;5R");
    start_screen(screen_);
    EXPECT_FALSE(screen_.redirected);
    EXPECT_EQ(screen_.output, &kTerminalOutput);
    EXPECT_EQ(screen_.rows, 30);
    EXPECT_EQ(screen_.columns, 100);
    EXPECT_EQ(screen_.row, 7);
    EXPECT_EQ(screen_.column, 5);
    EXPECT_EQ(screen_.region_bottom, 29);
    EXPECT_FALSE(screen_.pending_scroll);
    EXPECT_FALSE(echo_on());
    EXPECT_NE(sent().find("\x1b[6n"), std::string::npos);
    end_screen(screen_);
    EXPECT_TRUE(echo_on());
    EXPECT_EQ(sent(), "");  // never used: nothing drawn, nothing given back
}

TEST_F(StartOnTerminal, KeysTypedAheadOfTheAnswerArePassedOver) {
    answer("ab\x1b[x\x1b[30;1R");
    start_screen(screen_);
    EXPECT_EQ(screen_.row, 29);  // the bottom row: one scroll pending
    EXPECT_TRUE(screen_.pending_scroll);
    end_screen(screen_);
}

TEST_F(StartOnTerminal, NoAnswerMeansTheBottomRow) {
    start_screen(screen_);
    EXPECT_EQ(screen_.row, 29);
    EXPECT_EQ(screen_.column, 1);
    EXPECT_TRUE(screen_.pending_scroll);
    EXPECT_FALSE(echo_on());
    give_back_terminal(screen_);
    EXPECT_TRUE(echo_on());
}

TEST_F(StartOnTerminal, EndGivesBackRegionColoursAndCursor) {
    answer("\x1b[10;1R");
    start_screen(screen_);
    sent();
    show_line(screen_, "NAME");
    end_screen(screen_);
    std::string out = sent();
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
    // With xterm-256color's entry, the give-back makes the whole screen
    // scroll, turns attributes off and makes the cursor normal.
    EXPECT_NE(out.find("\x1b[1;30r"), std::string::npos);
    EXPECT_NE(out.find("\x1b(B\x1b[m\x1b[?12l\x1b[?25h"), std::string::npos);
    EXPECT_TRUE(echo_on());
}

TEST(StartRedirected, FileOnStandardOutputTouchesNoTerminal) {
    fake_sys::reset();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Screen screen;
    screen.console.output_handle = fileno(file);
    start_screen(screen);
    EXPECT_TRUE(screen.redirected);
    EXPECT_TRUE(output_redirected(screen));
    EXPECT_NE(screen.output, &kTerminalOutput);
    EXPECT_EQ(screen.rows, 25);
    EXPECT_EQ(screen.columns, 80);
    for (const fake_sys::Call& call : fake_sys::calls()) EXPECT_NE(call.name, "tcsetattr");
    end_screen(screen);
    std::fclose(file);
}

}  // namespace
}  // namespace screen
