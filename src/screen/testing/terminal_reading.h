// For the tests that read the program's terminal output back through a
// terminal emulator: the PC colour each ANSI palette entry stands for, and
// the code point each byte of the PC character set is shown as in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/cp437.h"

namespace screen::testing {

// The PC colour (0-15) of an ANSI palette index 0-15; any other index is
// given back as it is.
constexpr int pc_colour_of_ansi(int index) {
    constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (index < 0 || index > 15) return index;
    return kPcOfAnsi[index % 8] + (index >= 8 ? 8 : 0);
}

// The code point of the byte's glyph, from its UTF-8 bytes.
inline char32_t glyph_of(std::uint8_t byte) {
    std::string_view bytes = glyph_utf8(byte);
    auto first = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return first;
    char32_t point = first & (bytes.size() == 2 ? 0x1f : 0x0f);
    for (std::size_t at = 1; at < bytes.size(); ++at) point = (point << 6) | (static_cast<unsigned char>(bytes[at]) & 0x3f);
    return point;
}

}  // namespace screen::testing
