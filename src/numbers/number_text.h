// Writes a single-precision number as the program shows it.
#pragma once

#include "core/text.h"

namespace numbers {

// Returns a sign place ("-" or a blank), then at most seven significant
// digits in fixed form (" 1234.5", " .5") or, when the digits reach more
// than seven places from the point, in exponent form (" 1E+07",
// " 1.234567E-02"). The digits are the value's exact decimal digits rounded
// half up, so an exact half always rounds away from zero. Infinities and
// NaNs show as " 1.#INF", " 1.#NAN" and, for the default NaN, "-1.#IND".
core::Text number_text(float value);

}  // namespace numbers
