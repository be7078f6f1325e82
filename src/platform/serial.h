// Opens serial ports and sets their lines up through termios.
#pragma once

#include <string>
#include <termios.h>

#include "platform/dos_errors.h"
#include "platform/files.h"

namespace platform {

enum class Parity { kNone, kEven, kOdd };
enum class Handshake { kNone, kHardware, kXonXoff };

struct SerialSettings {
    long speed = 9600;  // bits per second
    Parity parity = Parity::kNone;
    int data_bits = 8;  // 5 to 8
    int stop_bits = 1;  // 1 or 2
    Handshake handshake = Handshake::kNone;
};

// Tells whether the line can be set to this speed.
bool serial_speed_supported(long speed);

// Sets `modes` up for the settings: raw bytes, no echo, reads that wait for
// one byte, the carrier line ignored.
void serial_modes(const SerialSettings& settings, struct termios& modes);

// Opens the port's device for reading and writing and sets the line: raw
// bytes, the settings, the modem's carrier line ignored. The port's old
// modes go to `saved`, to be put back when the channel closes.
DosFault open_serial_port(const std::string& device, const SerialSettings& settings, int& handle,
                          SavedTerminal& saved);

}  // namespace platform
