// Reads a terminal type's entry from the terminal database (terminfo, through
// ncurses' libtinfo); nothing here writes to the terminal or sets up curses.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Reads the entry of the terminal type, or returns false when the database
// has none (or the name is empty); the previous entry is gone either way.
bool read_terminal_entry(const std::string& name);

// Returns a string capability of the entry read, or "" when it has none.
// Padding ("$<5>") is taken out: nothing here waits for a slow terminal.
std::string entry_string(const char* name);
// Returns a numeric capability, or -1 when the entry has none.
int entry_number(const char* name);

// Expands a parameterised capability with its parameters (tiparm).
std::string expand_capability(const std::string& capability, int first, int second = 0);
// Expands it in the library's own buffer (good until the next expansion),
// taking no memory; returns "" when it cannot be expanded.
std::string_view expand_capability_in_place(const std::string& capability, int first, int second);

}  // namespace platform
