// The terminal database (terminfo, through ncurses' libtinfo): the entry of
// a terminal type and its capabilities. Only the entry is read; nothing is
// written to the terminal here, and no curses screen is set up.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads the entry of the terminal type. False when the database has none
// (or the name is empty); the previous entry is gone either way.
bool read_terminal_entry(const std::string& name);

// A string capability of the entry read, "" when it has none. Padding
// ("$<5>") is taken out: nothing here waits for a slow terminal.
std::string entry_string(const char* name);
// A numeric capability, -1 when the entry has none.
int entry_number(const char* name);

// A parameterised capability with its parameters put in (tiparm).
std::string expand_capability(const std::string& capability, int first, int second = 0);
// The same, in the library's own buffer (good until the next expansion),
// taking no memory; "" when it cannot be expanded.
std::string_view expand_capability_in_place(const std::string& capability, int first, int second);

}  // namespace platform
