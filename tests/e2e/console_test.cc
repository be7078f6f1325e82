// Tests standard input and output on different devices: the key prompt
// shows only when both are terminals, and a terminal on standard input is
// given back as found at every end.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

struct Pty {
    int master = -1, slave = -1;
    Pty() {
        struct winsize size = {};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) master = slave = -1;
    }
    ~Pty() {
        if (master >= 0) close(master);
        if (slave >= 0) close(slave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

// Starts the program with the given standard input and output.
pid_t start(const ScratchDir& dir, int input, int output, const char* arg) {
    pid_t child = fork();
    if (child == 0) {
        setsid();
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        for (int fd = 3; fd < 64; ++fd) close(fd);
        exec_namepik({arg});
    }
    return child;
}

// Reads from fd until want appears, the fd closes, or time runs out.
std::string read_until(int fd, const std::string& want, int timeout_ms) {
    std::string seen;
    long long deadline = now_ms() + timeout_ms;
    while (seen.find(want) == std::string::npos && now_ms() < deadline) {
        struct pollfd watch = {fd, POLLIN, 0};
        if (poll(&watch, 1, 50) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return seen;
}

// Waits for the child; kills it when it is still there after timeout_ms.
int wait_status(pid_t child, int timeout_ms) {
    int status = 0;
    long long deadline = now_ms() + timeout_ms;
    while (waitpid(child, &status, WNOHANG) != child) {
        if (now_ms() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    return status;
}

TEST(Console, OutputRedirectedWithAKeyboardOnInputMeansNoKeyPrompt) {
    ScratchDir dir;
    Pty keyboard;
    ASSERT_GE(keyboard.master, 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = start(dir, keyboard.slave, out[1], "NONE.TXT");
    close(out[1]);
    std::string output = read_until(out[0], "\x01never", 5000);  // to the end of the output
    close(out[0]);
    int status = wait_status(child, 5000);
    ASSERT_TRUE(WIFEXITED(status)) << "the program waited for a key";
    EXPECT_EQ(WEXITSTATUS(status), 53);
    EXPECT_EQ(output, scan_output({}) + report("File not found", "0158"));
}

// Started with standard input and output closed: the files the program
// opens must not take their numbers, or screen text would go into the list.
TEST(Console, ClosedStandardHandlesAreNeverTakenByTheFiles) {
    ScratchDir dir;
    std::string names = numbered_lines(6000, 1000);
    dir.write("SRC.TXT", names);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        for (int fd = 0; fd < 64; ++fd)
            if (fd != STDERR_FILENO) close(fd);
        exec_namepik({"SRC.TXT"});
    }
    int status = wait_status(child, 10000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read("SRC.TXT"), names);
    EXPECT_EQ(dir.read("BADFILES.LST"), names);
}

TEST(Console, KeyboardOnAnotherTerminalGetsItsModesBackWhenASignalEndsThePrompt) {
    ScratchDir dir;
    Pty keyboard, display;
    ASSERT_GE(keyboard.master, 0);
    ASSERT_GE(display.master, 0);
    struct termios before;
    ASSERT_EQ(tcgetattr(keyboard.slave, &before), 0);
    pid_t child = start(dir, keyboard.slave, display.slave, "NONE.TXT");
    std::string shown = read_until(display.master, "Hit any key to return to system", 5000);
    ASSERT_NE(shown.find("Hit any key"), std::string::npos);
    usleep(500 * 1000);  // past the pause: the prompt waits for its key
    kill(child, SIGTERM);
    int status = wait_status(child, 5000);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    struct termios after;
    ASSERT_EQ(tcgetattr(keyboard.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

}  // namespace
}  // namespace e2e
