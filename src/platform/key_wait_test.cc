// Tests the key prompt's wait while a late cursor answer is due.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/console_io.h"
#include "platform/sys.h"
#include "platform/testing/fake_sys.h"

namespace platform {
namespace {

int calls_named(const char* name) {
    int count = 0;
    for (const fake_sys::Call& call : fake_sys::calls()) count += call.name == name;
    return count;
}

// Makes standard input a pseudo-terminal for the test's life, as at a prompt.
struct KeyWaitOnATerminal : ::testing::Test {
    int master = -1, slave = -1, saved_input = -1;
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        saved_input = dup(STDIN_FILENO);
        ASSERT_GE(dup2(slave, STDIN_FILENO), 0);
        fake_sys::reset();
        fake_sys::Rule no_pause;
        no_pause.name = "sleep";
        no_pause.times = -1;
        no_pause.limit_size = 0;
        fake_sys::add_rule(no_pause);
    }
    void TearDown() override {
        fake_sys::reset();
        dup2(saved_input, STDIN_FILENO);
        close(saved_input);
        close(slave);
        close(master);
    }
};

// Half an answer has come when the wait for its rest cannot be made: the
// held bytes are the key, at once, not after a spin on the failing wait.
TEST_F(KeyWaitOnATerminal, AFailingWaitForTheAnswersRestEndsTheWait) {
    Console console;
    console.reply_handle = slave;
    console.answer_due = true;
    console.answer_asked_ms = milliseconds_now();
    console.answer.take(0x1B);
    console.answer.take('[');
    ASSERT_TRUE(console.answer.within_answer());
    fake_sys::Rule failing_poll;
    failing_poll.name = "poll";
    failing_poll.times = -1;
    failing_poll.error = ENOMEM;
    fake_sys::add_rule(failing_poll);
    wait_for_key(console, [] {});
    EXPECT_LE(calls_named("poll"), 3);
    EXPECT_LT(milliseconds_now() - console.answer_asked_ms, kCursorAnswerLimitMs);
    EXPECT_FALSE(console.answer_due);
}

}  // namespace
}  // namespace platform
