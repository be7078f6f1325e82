// Gives the Unicode glyph of every byte of the PC character set.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// Returns the glyph shown for the byte in UTF-8: the graphic glyphs for
// 01h-1Fh and 7Fh, a blank for 00h, a no-break space for FFh.
std::string_view glyph_utf8(std::uint8_t byte);

}  // namespace screen
