// Makes the hint for a listing whose lines end with LF alone, as Linux
// text files' do: the program reads it as one line, so after the run it
// says why and how to convert it.
#pragma once

#include "core/text.h"

namespace namepik {

// Returns the hint's two lines for standard error, naming the source path
// as typed in the raw command tail.
core::Text line_end_hint(core::TextView raw_tail);

}  // namespace namepik
