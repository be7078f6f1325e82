// Tests the serial ports COM1 and COM2 and the settings after the colon,
// with a pseudo-terminal standing in for the port.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <termios.h>
#include <vector>

#include "channels/channels.h"
#include "channels/serial_settings.h"
#include "channels/test_support.h"
#include "platform/serial.h"

namespace channels_test {
namespace {

// COM1 leads to the slave end of a pseudo-terminal and COM2 to a path that does not exist. The
// slave path is known only once the pair is open, so the table is filled after that.
class ChannelSerial : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        ASSERT_TRUE(port_.open_pair());
        table_.serial_devices[0] = port_.slave_path;
        table_.serial_devices[1] = "/nonexistent/serial";
    }
    PseudoTerminal port_;
};

TEST_F(ChannelSerial, CarriageReturnAloneEndsALine) {
    ASSERT_EQ(open_reading("COM1:"), 0);
    // The reads give A, B and then the LF with the rest. On a device 1Ah is an ordinary byte and
    // stays in the line, where a disk file would end at it.
    port_.send("A\rB\r\nC\x1A\r");
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < 3; ++i) {
        channels::read_line(table_, 1, memory_, line);
        lines.push_back(line);
    }
    // The LF after a CR is not swallowed: it begins the next line.
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "\nC\x1A"}));
}

TEST_F(ChannelSerial, WrittenLinesEndWithCarriageReturnAndGoOutAtOnce) {
    ASSERT_EQ(open_appending("com1:"), 0);
    channels::write_line(table_, 2, "X\x1AY");
    // The channel is still open here, so the bytes left with write_line and not with the close.
    // The 1Ah is dropped on the way.
    EXPECT_EQ(port_.receive(3), "XY\r");
    channels::write_line(table_, 2, "Z");
    // An LF sent after the first CR would still be waiting and show up here in front of the Z.
    EXPECT_EQ(port_.receive(2), "Z\r");
}

TEST_F(ChannelSerial, SettingsReachTheLineAndOldModesComeBack) {
    ASSERT_TRUE(port_.canonical());
    ASSERT_EQ(open_appending("COM1:2400,E,7,2"), 0);
    struct termios modes = port_.modes();
    EXPECT_EQ(cfgetospeed(&modes), static_cast<speed_t>(B2400));
    EXPECT_TRUE(modes.c_cflag & CSTOPB);  // a pseudo-terminal holds 8 bits without parity
    EXPECT_TRUE(modes.c_cflag & CLOCAL);
    EXPECT_FALSE(port_.canonical());
    channels::close_all_files(table_);
    EXPECT_TRUE(port_.canonical());
}

TEST_F(ChannelSerial, OnePortOpensOnOneChannelOnly) {
    ASSERT_EQ(open_reading("COM1:9600"), 0);
    // Channel 1 holds the port, so a second open is refused even on another channel and for
    // writing.
    EXPECT_EQ(open_appending("COM1:9600"), 55);
    EXPECT_EQ(open_appending("COM2:"), 68);  // nothing behind COM2 here
    channels::close_all_files(table_);
    EXPECT_EQ(open_appending("COM1:"), 0);
}

// A port whose device is missing or does not answer is unavailable; one
// that refuses otherwise is an access error. The port is left closed.
TEST_F(ChannelSerial, PortThatCannotBeSetUp) {
    // The system call made to fail, the errno it gives, and the error number the open must end
    // with.
    struct Row {
        const char* call;
        int error;
        int expected;
    };
    const Row rows[] = {
        {"open", ENOENT, 68},    {"open", ENOTDIR, 68},   {"open", EIO, 68},      {"open", ENXIO, 68},
        {"open", EACCES, 75},    {"open", EBUSY, 75},     {"open", EAGAIN, 70},   {"tcgetattr", EIO, 68},
        {"tcsetattr", EINVAL, 75}, {"fcntl", EINVAL, 75},
    };
    for (const Row& row : rows) {
        fake_sys::reset();
        fake_sys::Rule rule = rule_for(row.call);
        rule.error = row.error;
        // Limits the failure to opens of the port itself.
        if (std::string(row.call) == "open") rule.path_part = port_.slave_path;
        fake_sys::add_rule(rule);
        EXPECT_EQ(open_reading("COM1:"), row.expected) << row.call << " errno " << row.error;
        fake_sys::reset();
        // The same channel and port again, now without the fake failure: an open that had left
        // either of them taken would make this one fail.
        EXPECT_EQ(open_reading("COM1:"), 0) << row.call << " errno " << row.error;
        channels::close_all_files(table_);
    }
    EXPECT_TRUE(port_.canonical());
}

// In each row the fields before the bad one are valid, so the error comes from the field under
// test. The last row has a sixth field.
TEST_F(ChannelSerial, BadSettingsAreError64) {
    EXPECT_EQ(open_reading("COM1:9601"), 64);
    EXPECT_EQ(open_reading("COM1:9600,Q"), 64);
    EXPECT_EQ(open_reading("COM1:9600,N,9"), 64);
    EXPECT_EQ(open_reading("COM1:9600,N,8,3"), 64);
    EXPECT_EQ(open_reading("COM1:9600,N,8,1,H,X"), 64);
}

// Works on a termios structure in memory, since a pseudo-terminal would not keep seven data bits
// or parity.
TEST(ChannelSerialSettings, ModesOfALine) {
    platform::SerialSettings settings;
    settings.speed = 1200;
    settings.parity = platform::Parity::kOdd;
    settings.data_bits = 7;
    settings.handshake = platform::Handshake::kHardware;
    struct termios modes {};
    // Set beforehand, so that the check further down shows them being cleared.
    modes.c_lflag = ICANON | ECHO;
    platform::serial_modes(settings, modes);
    EXPECT_EQ(cfgetispeed(&modes), static_cast<speed_t>(B1200));
    EXPECT_EQ(modes.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    // CSTOPB is in the mask but not in the expected value: one stop bit is the default.
    EXPECT_EQ(modes.c_cflag & (PARENB | PARODD | CSTOPB), static_cast<tcflag_t>(PARENB | PARODD));
    EXPECT_TRUE(modes.c_cflag & CRTSCTS);
    EXPECT_TRUE(modes.c_cflag & CLOCAL);
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(modes.c_cc[VMIN], 1);
    settings.parity = platform::Parity::kEven;
    settings.handshake = platform::Handshake::kXonXoff;
    // Uses the same structure again, so PARODD and CRTSCTS from the first call must be cleared and
    // not just left beside the new flags.
    platform::serial_modes(settings, modes);
    EXPECT_EQ(modes.c_cflag & (PARENB | PARODD | CRTSCTS), static_cast<tcflag_t>(PARENB));
    EXPECT_TRUE(modes.c_iflag & IXON);
}

TEST(ChannelSerialSettings, SyntaxAndDefaults) {
    using platform::Handshake;
    using platform::Parity;
    // An empty text still splits into one empty field, so every setting keeps its default.
    auto s = channels::parse_serial_settings("");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->speed, 9600);
    EXPECT_EQ(s->parity, Parity::kNone);
    EXPECT_EQ(s->data_bits, 8);
    EXPECT_EQ(s->stop_bits, 1);
    EXPECT_EQ(s->handshake, Handshake::kNone);
    s = channels::parse_serial_settings(" 19200 , o , 7 , 2 , h ");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->speed, 19200);
    EXPECT_EQ(s->parity, Parity::kOdd);
    EXPECT_EQ(s->data_bits, 7);
    EXPECT_EQ(s->stop_bits, 2);
    EXPECT_EQ(s->handshake, Handshake::kHardware);
    // Four commas lead to the fifth field, with the first four left at their defaults.
    s = channels::parse_serial_settings(",,,,X");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->speed, 9600);
    EXPECT_EQ(s->handshake, Handshake::kXonXoff);
    for (const char* bad : {"abc", "-300", "9600,NN", "9600,N,4", "9600,N,8,0", ",,,,Y", "1200,,,,,"})
        EXPECT_FALSE(channels::parse_serial_settings(bad)) << bad;
}

}  // namespace
}  // namespace channels_test
