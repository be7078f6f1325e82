// The hint for a listing whose lines end with LF alone, as a Linux text
// file's do: the program reads it as one line, so after the run it says
// why and how to convert it.
#pragma once

#include "core/text.h"

namespace namepik {

// The hint's two lines for standard error, naming the source path of the
// raw command tail as it was typed.
core::Text line_end_hint(core::TextView raw_tail);

}  // namespace namepik
