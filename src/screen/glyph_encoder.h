// Finds, once at start, the bytes that show each glyph of the PC character set
// on the terminal in the locale's character set: a table of 256. Each is one
// column wide and holds no control byte: in UTF-8 the code page 437 glyph
// itself; in another set its own character, else the terminal's line-drawing
// character (between the on and off sequences) where the entry maps one, else
// a printable ASCII stand-in. None is a byte 80h-9Fh, which an 8-bit terminal
// takes for controls, and in ASCII none is from 80h up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

struct GlyphCode {
    char bytes[3] = {' ', 0, 0};
    std::uint8_t length = 1;
    bool line_drawing = false;  // a character of the line-drawing set
    std::string_view text() const { return {bytes, length}; }
};

struct GlyphSet {
    std::array<GlyphCode, 256> codes;
    bool utf8 = true;
    bool uses_line_drawing = false;  // some glyph is in the line-drawing set
};

// Makes the glyphs for the charset; line_drawing_map is the terminal's
// acsc, or "" where it has no line-drawing set to switch to.
GlyphSet make_glyph_set(const std::string& charset, std::string_view line_drawing_map);

}  // namespace screen
