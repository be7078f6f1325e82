// Serves the console as the fatal error report and its key prompt use it:
// bytes straight to standard output, and one key from standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/console.h"

namespace platform {

// Opens /dev/null in place of standard input, output or error where one is
// closed at start, so that no file the program opens can take its number
// and receive the screen's text or the report.
void hold_standard_handles();

// Tells whether standard input is a terminal.
bool stdin_is_console();

// Writes all the bytes to fd in as few writes as the system allows: after
// a short write the rest follows, and an output that is full though left
// non-blocking is waited for (a termination signal ends the run then).
// Any other failure drops what is left, and so does a further termination
// signal during the end the first one started, so that an output that
// never drains cannot hold the end. Returns the bytes written; a write
// that failed leaves its errno in *error when one is given.
std::size_t write_all(int fd, const char* bytes, std::size_t size, int* error = nullptr);

// Writes text for the user to standard error, whatever standard output is.
void tell_on_standard_error(const std::string& text);

// Writes one byte to standard output in a write of its own, ignoring failure.
void console_out(std::uint8_t byte);

// Waits for a key. Standard input's terminal first stops echoing and
// making the interrupt and quit signals (the suspend character still stops
// the program); then show_prompt writes the prompt, so from the moment it
// shows, Ctrl-C is a key. After a pause of about 200 ms the keys typed so
// far are discarded, one byte is read, and the terminal's modes are put
// back, also when a termination signal ends the wait. It gives up quietly
// when input is closed. A cursor answer still due on the console's
// terminal is no key: it is read and dropped, and the wait goes on.
void wait_for_key(Console& console, const std::function<void()>& show_prompt);

}  // namespace platform
