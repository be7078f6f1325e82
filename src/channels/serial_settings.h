// Reads the settings of a serial line as written after "COM1:" or "COM2:":
//   [speed][,[parity][,[data bits][,[stop bits][,handshake]]]]
// speed 50 to 230400 (default 9600); parity N, E or O (default N); data
// bits 5 to 8 (default 8); stop bits 1 or 2 (default 1); handshake N
// (none, the default), H (RTS/CTS) or X (XON/XOFF). Letters may be of
// either case, blanks around a field are ignored, and an empty field takes
// its default.
#pragma once

#include <optional>

#include "core/text.h"
#include "platform/serial.h"

namespace channels {

// Returns the settings, or nothing when the text is not of that form.
std::optional<platform::SerialSettings> parse_serial_settings(core::TextView text);

}  // namespace channels
