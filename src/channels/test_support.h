// Helpers for the file channels' tests: a temporary directory to work in,
// files written and read back whole, and the error a call ends with.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <termios.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "channels/channels.h"
#include "core/fatal.h"
#include "platform/testing/fake_sys.h"
#include "support/scratch.h"

namespace channels_test {

// Returns the error number a call ends the program with; 0 when it returns.
inline int error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const core::ProgramEnd& end) {
        return end.end_reason - core::error_message_code(0);
    }
    return 0;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a rule of the test fake for calls named `name`; the caller sets
// the rest.
inline fake_sys::Rule rule_for(const char* name) {
    fake_sys::Rule rule;
    rule.name = name;
    return rule;
}

// Cuts every later read to at most `size` bytes (none for 0), so that a
// test can put the read buffer's edges wherever it wants them.
inline void cut_reads_to(long long size) {
    if (size <= 0) return;
    fake_sys::Rule rule = rule_for("read");
    rule.times = -1;
    rule.limit_size = size;
    fake_sys::add_rule(rule);
}

// Runs `body` in a forked child and returns the error number it ended with
// (0 when it returned). With `as_nobody` the child first gives up root, so
// that permissions hold for it.
inline int error_in_child(const std::function<void()>& body, bool as_nobody = false) {
    pid_t child = fork();
    if (child == 0) {
        if (as_nobody && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(250);
        }
        _exit(error_of(body));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 251;
}

// Opens a pseudo-terminal pair: the slave end stands for a terminal or a
// serial port, and the test talks to it through the master end.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;  // kept open, so that the terminal's modes stay readable
    std::string slave_path;

    bool open_pair() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        slave_path = ptsname(master);
        slave = open(slave_path.c_str(), O_RDWR | O_NOCTTY);
        return slave >= 0;
    }
    ~PseudoTerminal() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    struct termios modes() const {
        struct termios m {};
        tcgetattr(slave, &m);
        return m;
    }
    bool canonical() const { return (modes().c_lflag & ICANON) != 0; }
    void send(const std::string& bytes) const {
        ssize_t ignored = write(master, bytes.data(), bytes.size());
        (void)ignored;
    }
    // Returns what the other end has received, up to `size` bytes.
    std::string receive(std::size_t size) const {
        std::string got;
        char byte;
        while (got.size() < size) {
            struct pollfd watch = {master, POLLIN, 0};
            if (poll(&watch, 1, 2000) != 1 || read(master, &byte, 1) != 1) break;
            got += byte;
        }
        return got;
    }
};

// Runs each test in a fresh directory of its own and puts the working
// directory back afterwards.
class InTempDir : public ::testing::Test {
protected:
    void SetUp() override {
        fake_sys::reset();
        char saved[PATH_MAX];
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        saved_cwd_ = saved;
        // In the test process's scratch parent, open to all, so that a
        // child without root's privileges can work here.
        dir_ = scratch::make_folder("n");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        fake_sys::reset();
        ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
        scratch::remove_tree(dir_);
    }

    // Tells whether every name on the folder's path is a short name, so that
    // a test may give the program that path from the root. TMPDIR decides.
    bool folder_reached_from_the_root() const { return scratch::made_of_short_names(dir_); }

    // Returns "" when user nobody can reach the folder, else why not, for a
    // test whose child gives up root. A TMPDIR closed to others (mktemp -d
    // makes one) would make every refusal the child meets that one.
    std::string why_nobody_cannot_reach() const {
        if (geteuid() != 0) return "";
        pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(access(dir_.c_str(), X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
        return "user nobody cannot reach " + dir_ + " (TMPDIR is closed to other users), and this test's child "
               "runs as nobody";
    }

    // Returns the temporary directory as the prepared path shows it.
    std::string dos_dir() const {
        std::string text = "C:" + dir_;
        for (char& c : text)
            if (c == '/') c = '\\';
        return text;
    }

    std::string dir_;
    std::string saved_cwd_;
};

// Gives each test a fresh directory and channel table, and opens that
// return the error number they end with (0 when they succeed).
class ChannelTest : public InTempDir {
protected:
    int open_reading(const std::string& path, int channel = 1) {
        return error_of([&] { channels::open_for_reading(table_, path, channel); });
    }
    int open_appending(const std::string& path, int channel = 2) {
        return error_of([&] { channels::open_for_appending(table_, path, channel); });
    }
    channels::ChannelTable table_;
    core::TextMemory memory_;
};

// Makes a listing of about `size` bytes that puts the line rules to work:
// periods at every place, lines far longer than a name, CR LF, bare CRs, LF
// runs, NULs, control bytes, bytes from 80h up, now and then an end-of-file
// mark. The same seed gives the same bytes.
inline std::string random_listing(unsigned seed, std::size_t size) {
    unsigned state = seed * 2654435761u + 1;
    auto below = [&state](unsigned n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % n;
    };
    static const char* const kEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n\r"};
    std::string bytes;
    while (bytes.size() < size) {
        switch (below(12)) {
            case 0: case 1: case 2: case 3: {  // a name, its period anywhere in the first 14
                bytes.append(below(14), static_cast<char>('A' + below(26)));
                bytes += '.';
                bytes.append(below(6), 'E');
                break;
            }
            case 4: bytes.append(13 + below(300), below(2) ? 'L' : ' '); break;
            case 5: bytes.append(std::string(1, '\0') + (below(2) ? "N.TXT" : "")); break;
            case 6: bytes += static_cast<char>(0x80 + below(128)); break;
            case 7: bytes += "\t\x0b\x0c\x1b"[below(4)]; break;
            case 8: if (below(40) == 0) bytes += '\x1A'; break;
            default: bytes += kEnds[below(8)]; break;
        }
    }
    return bytes;
}

// Returns the descriptor of the last file the channels opened.
inline int last_opened_fd() {
    int fd = -1;
    for (const fake_sys::Call& call : fake_sys::calls())
        if (call.name == "open" && call.value >= 0) fd = static_cast<int>(call.value);
    return fd;
}

}  // namespace channels_test
