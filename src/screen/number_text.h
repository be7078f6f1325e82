// The text the program shows for a single-precision number.
#pragma once

#include "core/text.h"

namespace screen {

// A sign place ("-" or a blank), then at most seven significant digits in
// fixed or exponent form.
core::Text number_text(float value);

}  // namespace screen
