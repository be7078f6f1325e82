// Reads what the command line asks for, and rebuilds the command tail DOS
// would have held from the separate arguments Linux hands over.
#pragma once

#include "core/text.h"

namespace platform {

// Tells what the command line asks for. "--help" or "--version" as the
// whole line asks for that answer, as Linux tools take them; every other
// line, those words beside others or spelled otherwise too, is a command
// tail to run.
enum class CommandLineRequest { kRun, kHelp, kVersion };
CommandLineRequest command_line_request(int argc, const char* const* argv);

// Writes an answer to --help or --version to standard output whole, with
// no screen and no terminal set-up. Returns the exit status: 0, or for a
// write that failed (but to a reader that stopped) its error number, after
// one line on standard error says why.
int write_answer(core::TextView text);

// A tail holds at most this many bytes before its CR, leading blank included.
inline constexpr std::size_t kRawTailMaxBytes = 126;

// Returns one blank, the arguments' bytes as they are joined by single blanks,
// cut to 126 bytes, then CR (CR alone for no arguments).
core::Text raw_command_tail(int argc, const char* const* argv);

}  // namespace platform
