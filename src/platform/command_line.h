// The command tail as DOS would have kept it, rebuilt from the separate
// arguments Linux hands over.
#pragma once

#include "core/text.h"

namespace platform {

// The longest tail kept before its carriage return, the leading blank
// included.
inline constexpr std::size_t kRawTailMaxBytes = 126;

// One blank, the arguments joined by single blanks, cut to 126 bytes, then
// CR. With no arguments it is CR alone. Arguments' bytes are taken as they
// are.
core::Text raw_command_tail(int argc, const char* const* argv);

}  // namespace platform
