// The glyph of every byte of the PC character set, as Unicode.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// The glyph shown for the byte, in UTF-8: the graphic glyphs for 01h-1Fh
// and 7Fh, a blank for 00h, a no-break space for FFh.
std::string_view glyph_utf8(std::uint8_t byte);

}  // namespace screen
