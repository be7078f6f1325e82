// Tests the seam's own rules through the fake's tries: an interrupted call is
// made again, a termination signal ends the run instead, a close is never
// failed by an interruption, and a full output is waited for.
#include "platform/sys.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/fatal.h"
#include "platform/signals.h"
#include "platform/testing/fake_sys.h"

namespace platform {
namespace {

fake_sys::Rule failing(const char* name, int error, int times = 1) {
    fake_sys::Rule rule;
    rule.name = name;
    rule.error = error;
    rule.times = times;
    return rule;
}

int tries_of(const char* name) {
    int count = 0;
    for (const fake_sys::Call& call : fake_sys::calls()) count += call.name == name;
    return count;
}

struct Pipe {
    int read_end = -1, write_end = -1;
    Pipe() {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read_end = ends[0];
        write_end = ends[1];
    }
    ~Pipe() {
        close(read_end);
        close(write_end);
    }
};

TEST(Seam, InterruptedCallsAreMadeAgainUntilTheyGoThrough) {
    fake_sys::reset();
    Pipe channel;
    fake_sys::add_rule(failing("write", EINTR, 3));
    SysResult wrote = sys_write(channel.write_end, "AB", 2);
    EXPECT_EQ(wrote.value, 2);
    EXPECT_EQ(tries_of("write"), 4);
    fake_sys::add_rule(failing("read", EINTR, 2));
    char got[2] = {};
    EXPECT_EQ(sys_read(channel.read_end, got, 2).value, 2);
    EXPECT_EQ(std::string(got, 2), "AB");
    // Other failures come back as they are, and only once.
    fake_sys::reset();
    fake_sys::add_rule(failing("write", EIO));
    SysResult failed = sys_write(channel.write_end, "A", 1);
    EXPECT_EQ(failed.value, -1);
    EXPECT_EQ(failed.error, EIO);
    EXPECT_EQ(tries_of("write"), 1);
    fake_sys::reset();
}

TEST(Seam, AnInterruptedCloseHasClosed) {
    fake_sys::reset();
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    fake_sys::add_rule(failing("close", EINTR));
    EXPECT_EQ(sys_close(fd).value, 0);
    EXPECT_EQ(tries_of("close"), 1);
    EXPECT_LT(fcntl(fd, F_GETFD), 0);
    fake_sys::reset();
}

// Runs body in a child, as signal handling stays the process's for good.
int status_of_child(void (*body)()) {
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(Seam, ATerminationSignalEndsAnInterruptedCallOnce) {
    int status = status_of_child([] {
        fake_sys::reset();
        install_signal_handling();
        Pipe channel;
        // SIGUSR1 arrives just before the try, which the fake then fails as
        // the system would have.
        fake_sys::Rule interrupted = failing("write", EINTR);
        interrupted.signal = SIGUSR1;
        fake_sys::add_rule(interrupted);
        try {
            sys_write(channel.write_end, "A", 1);
            _exit(1);
        } catch (const core::ProgramEnd& end) {
            if (end.end_reason != -SIGUSR1) _exit(2);
        }
        // The end that the signal started goes on: its calls are made again.
        fake_sys::add_rule(failing("write", EINTR));
        if (sys_write(channel.write_end, "A", 1).value != 1) _exit(3);
        _exit(0);
    });
    EXPECT_EQ(status, 0);
}

// A wait for input is where the terminal's signals are followed, also one
// that came with the input; a wait for output, inside the drawing, leaves
// them noted for later.
TEST(Seam, AWaitForInputFollowsTheTerminalFirst) {
    int status = status_of_child([] {
        fake_sys::reset();
        install_signal_handling();
        install_terminal_signal_handling();
        static int resized = 0;
        TerminalFollower follower;
        follower.new_size = [] { ++resized; };
        follow_terminal_signals(follower);
        Pipe channel;
        if (write(channel.write_end, "A", 1) != 1) _exit(1);
        raise(SIGWINCH);
        if (sys_wait_for_output(channel.write_end).value != 1 || resized != 0) _exit(2);
        if (!terminal_signal_noted()) _exit(3);
        if (sys_wait_for_input(channel.read_end).value != 1 || resized != 1) _exit(4);
        if (terminal_signal_noted()) _exit(5);
        // The signal comes while the wait finds the input ready.
        fake_sys::Rule together;
        together.name = "wait";
        together.signal = SIGWINCH;
        fake_sys::add_rule(together);
        if (sys_wait_for_input(channel.read_end).value != 1 || resized != 2) _exit(6);
        _exit(0);
    });
    EXPECT_EQ(status, 0);
}

TEST(Seam, AFullOutputIsWaitedForUntilItDrains) {
    fake_sys::reset();
    Pipe channel;
    ASSERT_EQ(fcntl(channel.write_end, F_SETFL, O_NONBLOCK), 0);
    std::string block(4096, 'x');
    while (write(channel.write_end, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, EAGAIN);
    std::thread reader([&] {
        usleep(50 * 1000);
        char buffer[4096];
        [[maybe_unused]] ssize_t got = read(channel.read_end, buffer, sizeof buffer);
    });
    EXPECT_EQ(sys_wait_for_output(channel.write_end).value, 1);
    reader.join();
    EXPECT_GT(sys_write(channel.write_end, "A", 1).value, 0);
}

// The steady clock goes through the seam too, so a test can hold it or move
// it; once the test lets go, the system's clock is read again.
TEST(Seam, TheSteadyClockIsTheTestsWhileItHoldsOne) {
    fake_sys::reset();
    long long system_before = sys_monotonic_ms().value;
    EXPECT_GT(system_before, 0);
    fake_sys::set_clock_ms(5);
    EXPECT_EQ(sys_monotonic_ms().value, 5);
    EXPECT_EQ(sys_monotonic_ms().value, 5);
    fake_sys::advance_clock_ms(120);
    EXPECT_EQ(sys_monotonic_ms().value, 125);
    fake_sys::reset();
    EXPECT_GE(sys_monotonic_ms().value, system_before);
}

}  // namespace
}  // namespace platform
