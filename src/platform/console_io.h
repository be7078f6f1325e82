// The console as the fatal error report and its key prompt use it: bytes
// straight to standard output, and one key from standard input.
#pragma once

#include <cstdint>

namespace platform {

// Opens /dev/null in place of standard input, output or error where one is
// closed at start, so that no file the program opens can take its number
// and receive the screen's text or the report.
void hold_standard_handles();

// True when standard input is a terminal.
bool stdin_is_console();

// One byte to standard output in a write of its own; a failure is ignored.
void console_out(std::uint8_t byte);

// The key wait: a pause of about 200 ms, type-ahead discarded, then one
// byte read without echo and without signals (Ctrl-C is a key), the
// terminal's modes put back. Gives up quietly when input is closed.
void wait_for_key();

}  // namespace platform
