// The command line: what it asks for, and the command tail as DOS would have
// kept it, rebuilt from the separate arguments Linux hands over.
#pragma once

#include "core/text.h"

namespace platform {

// "--help" or "--version" as the whole command line asks for that answer,
// as Linux tools take them; every other command line, those words beside
// others or in another spelling included, is a command tail to run.
enum class CommandLineRequest { kRun, kHelp, kVersion };
CommandLineRequest command_line_request(int argc, const char* const* argv);

// An answer to --help or --version: the text to standard output whole, with
// no screen and no terminal set-up. Gives the exit status: 0, or for a write
// that failed (but to a reader that stopped) its error number, after one
// line on standard error says why.
int write_answer(core::TextView text);

// The longest tail kept before its carriage return, the leading blank
// included.
inline constexpr std::size_t kRawTailMaxBytes = 126;

// One blank, the arguments joined by single blanks, cut to 126 bytes, then
// CR. With no arguments it is CR alone. Arguments' bytes are taken as they
// are.
core::Text raw_command_tail(int argc, const char* const* argv);

}  // namespace platform
