// The glyph of every byte of the PC character set, as Unicode.
#pragma once

#include <cstdint>
#include <string_view>

namespace screen {

// The code point shown for the byte: the graphic glyphs for 01h-1Fh and
// 7Fh, a blank for 00h, a no-break space for FFh.
char32_t glyph_of(std::uint8_t byte);

// The same in UTF-8.
std::string_view glyph_utf8(std::uint8_t byte);

}  // namespace screen
