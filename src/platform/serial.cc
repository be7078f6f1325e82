/*
 * Turns serial settings into termios modes and opens a port with them. The speed table serves both
 * the check for a supported speed and the building of the modes. Opening reads the port's present
 * modes, keeps a copy, changes only what the settings need and then makes the descriptor blocking.
 * A failure on the way closes the device and returns a fault.
 */
#include "platform/serial.h"

#include <fcntl.h>
#include <termios.h>

#include "platform/sys.h"

namespace platform {
namespace {

struct Speed {
    long bits_per_second;
    speed_t code;
};

// The B constants are codes, not necessarily the speeds themselves, so a number of bits per second
// has to be looked up.
constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
};

// `code` is left untouched when the speed is not in the table; serial_modes relies on this to stay
// at 9600.
bool speed_code(long speed, speed_t& code) {
    for (const Speed& s : kSpeeds)
        if (s.bits_per_second == speed) {
            code = s.code;
            return true;
        }
    return false;
}

tcflag_t size_flag(int data_bits) {
    switch (data_bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

}  // namespace

// `modes` must already hold the line's present modes, since fields not set here keep their values.
// cfmakeraw comes first because it sets 8 bits without parity, which would undo the choices below.
void serial_modes(const SerialSettings& settings, struct termios& modes) {
    cfmakeraw(&modes);
    speed_t code = B9600;
    speed_code(settings.speed, code);
    cfsetispeed(&modes, code);
    cfsetospeed(&modes, code);
    // The size is a field of several bits, so it must be cleared before a new one is set: CS7
    // added to CS8 would still read as CS8.
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    modes.c_cflag |= size_flag(settings.data_bits) | CLOCAL | CREAD;
    if (settings.parity != Parity::kNone) {
        modes.c_cflag |= PARENB;
        if (settings.parity == Parity::kOdd) modes.c_cflag |= PARODD;
        // Parity is checked on input only with this flag; PARENB alone does not turn the check on.
        modes.c_iflag |= INPCK;
    }
    if (settings.stop_bits == 2) modes.c_cflag |= CSTOPB;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (settings.handshake == Handshake::kHardware) modes.c_cflag |= CRTSCTS;
    if (settings.handshake == Handshake::kXonXoff) modes.c_iflag |= IXON | IXOFF;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
}

bool serial_speed_supported(long speed) {
    speed_t code;
    return speed_code(speed, code);
}

DosFault open_serial_port(const std::string& device, const SerialSettings& settings, int& handle,
                          SavedTerminal& saved) {
    // Opened without waiting for the modem's carrier; reads wait again once
    // the line is set up to ignore it.
    SysResult r = sys_open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK, 0);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kOpen);
    int fd = static_cast<int>(r.value);
    struct termios modes;
    SysResult got = sys_tcgetattr(fd, &modes);
    if (got.value < 0) {
        sys_close(fd);
        return fault_from_errno(got.error, FileStep::kTransfer);
    }
    // Copied before serial_modes changes `modes` in place.
    saved.modes = modes;
    saved.saved = true;
    serial_modes(settings, modes);
    SysResult set = sys_tcsetattr(fd, TCSANOW, &modes);
    // Each step runs only if the one before it worked, and otherwise passes that failure on, so
    // the single test of `blocking` covers all three calls.
    SysResult flags = set.value < 0 ? set : sys_fcntl(fd, F_GETFL, 0);
    SysResult blocking =
        flags.value < 0 ? flags : sys_fcntl(fd, F_SETFL, static_cast<int>(flags.value) & ~O_NONBLOCK);
    if (blocking.value < 0) {
        // Modes belong to the device and can outlast this descriptor, so they are put back while
        // it is still open.
        sys_tcsetattr(fd, TCSANOW, &saved.modes);
        sys_close(fd);
        return fault_from_errno(blocking.error, FileStep::kTransfer);
    }
    // Set only on success; from here on the caller has to close it.
    handle = fd;
    return {};
}

}  // namespace platform
