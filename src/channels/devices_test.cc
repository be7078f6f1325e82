// Tests named devices, character devices reached through the file system,
// and sources that may hold the program waiting.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "channels/channels.h"
#include "channels/test_support.h"
#include "platform/signals.h"

namespace channels_test {
namespace {

using ChannelDevices = ChannelTest;

TEST_F(ChannelDevices, NamedDevicesTable) {
    struct Row {
        const char* path;
        int reading;
        int appending;
    };
    const Row rows[] = {
        {"SCRN:", 54, 54}, {"CONS:", 54, 54}, {"LPT1:", 54, 54}, {"lpt2:", 54, 54},
        {"LPT3:x", 54, 54}, {"PIPE:", 68, 68}, {"KYBD:", 0, 54},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(open_reading(row.path, 1), row.reading) << row.path;
        EXPECT_EQ(open_appending(row.path, 2), row.appending) << row.path;
        channels::close_all_files(table_);
    }
    EXPECT_EQ(open_reading("PIPE:", 0), 52);  // the channel number is checked first
    EXPECT_EQ(open_reading("LPT1"), 53);      // no colon: a plain name
    EXPECT_EQ(open_appending(" LPT1:"), 64);  // no device name: its colon is refused
    EXPECT_EQ(open_reading("LPT4:"), 64);
}

TEST_F(ChannelDevices, KeyboardEndTestIsError5) {
    ASSERT_EQ(open_reading("kybd:"), 0);
    EXPECT_EQ(open_appending("BADFILES.LST"), 0);  // list opened and positioned first
    EXPECT_TRUE(std::filesystem::exists("BADFILES.LST"));
    EXPECT_EQ(error_of([&] { channels::source_at_end(table_, 1); }), 5);
}

TEST_F(ChannelDevices, CharacterDeviceListGetsOneByteWritesWithoutEndOfFileMarks) {
    ASSERT_EQ(open_appending("\\dev\\null"), 0);  // found as /dev/null
    int fd = last_opened_fd();
    channels::write_line(table_, 2, "A\x1A" "B");
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{1, 1, 1, 1}));  // A B CR LF
    channels::close_all_files(table_);
    EXPECT_EQ(fake_sys::write_sizes(fd).size(), 4u);
}

TEST_F(ChannelDevices, ReadsThatMayWaitAreAnnouncedFirst) {
    int announced = 0;
    table_.before_wait = [&announced] { ++announced; };
    write_file("PLAIN.TXT", "A\r\n");
    ASSERT_EQ(open_reading("PLAIN.TXT", 1), 0);
    EXPECT_FALSE(channels::source_at_end(table_, 1));
    EXPECT_EQ(announced, 0);
    ASSERT_EQ(open_reading("/dev/null", 3), 0);
    EXPECT_TRUE(channels::source_at_end(table_, 3));
    EXPECT_EQ(announced, 1);
}

// The FIFO is found under its own name and, in lower case, only by the
// folder's listing: either way the open knows it for a FIFO and waits.
TEST_F(ChannelDevices, FifoSourceIsReadAndAnnounced) {
    for (const char* on_disk : {"FIFO", "fifo"}) {
        ASSERT_EQ(mkfifo(on_disk, 0666), 0);
        pid_t writer = fork();
        if (writer == 0) {
            int fd = open(on_disk, O_WRONLY);
            const char text[] = "ONE.TXT\r\nTWO.TXT\r\n";
            ssize_t ignored = write(fd, text, sizeof text - 1);
            (void)ignored;
            _exit(0);
        }
        int announced = 0;
        table_.before_wait = [&announced] { ++announced; };
        ASSERT_EQ(open_reading("fifo"), 0) << on_disk;
        EXPECT_EQ(announced, 1) << on_disk;  // the open waited for the writer
        std::vector<std::string> lines;
        std::string line;
        while (!channels::source_at_end(table_, 1)) {
            channels::read_line(table_, 1, memory_, line);
            lines.push_back(line);
        }
        waitpid(writer, nullptr, 0);
        EXPECT_EQ(lines, (std::vector<std::string>{"ONE.TXT", "TWO.TXT"})) << on_disk;
        EXPECT_GE(announced, 2) << on_disk;
        channels::close_all_files(table_);
        unlink(on_disk);
    }
}

TEST_F(ChannelDevices, FifoListCannotBePositionedError63) {
    ASSERT_EQ(mkfifo("FIFO", 0666), 0);
    EXPECT_EQ(open_appending("FIFO"), 63);
    channels::close_all_files(table_);  // nothing is written to it
}

// A device that never ends (NUL bytes without a line end) does not stop a
// termination signal from ending the run.
TEST_F(ChannelDevices, EndlessDeviceGivesWayToATerminationSignal) {
    pid_t child = fork();
    if (child == 0) {
        platform::install_signal_handling();
        channels::ChannelTable table;
        channels::open_for_reading(table, "\\dev\\zero", 1);
        alarm(1);  // SIGALRM would kill the child if the signal went unseen
        raise(SIGTERM);
        std::string line;
        try {
            channels::read_line(table, 1, core::TextMemory{}, line);
        } catch (const core::ProgramEnd& end) {
            _exit(end.end_reason == -SIGTERM ? 0 : 1);
        }
        _exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Stands a pseudo-terminal in for a terminal device in the file system.
class ChannelTerminal : public ChannelDevices {
protected:
    void SetUp() override {
        ChannelDevices::SetUp();
        ASSERT_TRUE(pty_.open_pair());
        slave_path_ = pty_.slave_path;
    }
    PseudoTerminal pty_;
    std::string slave_path_;
};

TEST_F(ChannelTerminal, RawWhileOpenAndPutBackAtClosing) {
    ASSERT_TRUE(pty_.canonical());
    ASSERT_EQ(open_reading(slave_path_), 0);
    EXPECT_FALSE(pty_.canonical());
    pty_.send("AB\x1A\r\n");
    std::string line;
    channels::read_line(table_, 1, memory_, line);
    EXPECT_EQ(line, "AB\x1A");  // 1Ah is an ordinary byte on a device
    channels::close_all_files(table_);
    EXPECT_TRUE(pty_.canonical());
}

TEST_F(ChannelTerminal, RawModeRefusedIsError57) {
    fake_sys::add_rule([] {
        fake_sys::Rule rule = rule_for("tcsetattr");
        rule.error = EIO;
        return rule;
    }());
    EXPECT_EQ(open_reading(slave_path_), 57);
    EXPECT_EQ(open_reading("A.TXT", 1), 53);  // the channel was not left open
}

TEST_F(ChannelTerminal, TerminalListIsWrittenOutAfterEachLine) {
    ASSERT_EQ(open_appending(slave_path_), 0);
    channels::write_line(table_, 2, "NAME.TXT");
    EXPECT_EQ(pty_.receive(10), "NAME.TXT\r\n");
}

}  // namespace
}  // namespace channels_test
