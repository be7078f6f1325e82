#include "screen/glyph_encoder.h"

#include "platform/charset.h"
#include "screen/cp437.h"

namespace screen {
namespace {

// The stand-ins cover 00h-1Fh, then 7Fh-FFh; 20h-7Eh stand for themselves.
constexpr std::string_view kLowStandIns = " oo*****#o#oodd*><|!PS_|^v><L-^v";
constexpr std::string_view kHighStandIns =
    "^"                  // 7F
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "###|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#####"   // D0
    "aBGpSsutFOOd8fen"   // E0
    "=+><()/~o..vn2# ";  // F0
// The lookups in ascii_stand_in have no range check of their own; these sizes keep them inside the
// tables: 20h entries for 00h-1Fh and 81h for 7Fh-FFh.
static_assert(kLowStandIns.size() == 0x20 && kHighStandIns.size() == 0x81);

// Returns the VT100 line-drawing character of a glyph that has one, or 0.
char vt100_line_drawing(std::uint8_t byte) {
    // Double and mixed lines share the letter of the plain shape: c9h gives l just as dah does.
    // The result is a key for mapped to look up, not yet a byte for the terminal.
    switch (byte) {
    case 0xc4: case 0xcd: return 'q';  // horizontal lines
    case 0xb3: case 0xba: return 'x';  // vertical lines
    case 0xda: case 0xc9: case 0xd5: case 0xd6: return 'l';
    case 0xbf: case 0xbb: case 0xb7: case 0xb8: return 'k';
    case 0xc0: case 0xc8: case 0xd3: case 0xd4: return 'm';
    case 0xd9: case 0xbc: case 0xbd: case 0xbe: return 'j';
    case 0xc3: case 0xcc: case 0xc6: case 0xc7: return 't';
    case 0xb4: case 0xb9: case 0xb5: case 0xb6: return 'u';
    case 0xc2: case 0xcb: case 0xd1: case 0xd2: return 'w';
    case 0xc1: case 0xca: case 0xcf: case 0xd0: return 'v';
    case 0xc5: case 0xce: case 0xd7: case 0xd8: return 'n';
    case 0xdb: case 0xfe: return '0';              // blocks
    case 0xb0: case 0xb1: case 0xb2: return 'a';   // shades
    case 0x18: case 0x1e: return '-';              // up
    case 0x19: case 0x1f: return '.';              // down
    case 0x1a: case 0x10: return '+';              // right
    case 0x1b: case 0x11: return ',';              // left
    case 0x04: return '`';                         // diamond
    case 0x07: case 0xf9: case 0xfa: return '~';   // bullets
    case 0xf8: return 'f';                         // degree
    case 0xf1: return 'g';                         // plus-minus
    case 0xf3: return 'y';
    case 0xf2: return 'z';
    case 0xe3: return '{';                         // pi
    case 0x9c: return '}';                         // pound
    default: return 0;
    }
}

// Returns the terminal's character for a VT100 line-drawing character, or 0.
char mapped(std::string_view map, char vt100) {
    // The map is read as pairs, VT100 character first, the terminal's own second. A lone last
    // character is passed over, and an empty map gives 0.
    for (std::size_t at = 0; at + 1 < map.size(); at += 2)
        if (map[at] == vt100) {
            // The first matching pair decides, even when its character is refused. A byte from 80h
            // up fails one of the two tests whether char is signed (negative) or unsigned.
            char terminal = map[at + 1];
            return terminal > 0x20 && terminal < 0x7f ? terminal : 0;
        }
    return 0;
}

// Tells whether the converted glyph is one byte that a terminal of that
// set shows as a character of one column.
bool shows_as_one_column(const std::string& converted, bool ascii) {
    // Refuses an empty result as well as several bytes, so the caller may read the first byte once
    // this has returned true.
    if (converted.size() != 1) return false;
    auto byte = static_cast<std::uint8_t>(converted[0]);
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xa0)) return false;
    return !ascii || byte < 0x80;
}

bool is_ascii_charset(const std::string& charset) {
    return charset == "ANSI_X3.4-1968" || charset == "ASCII" || charset == "US-ASCII";
}

// Returns the printable ASCII stand-in of a byte's glyph.
char ascii_stand_in(std::uint8_t byte) {
    // For example dbh, the full block, is entry dbh - 7fh = 92 of the high table, a #.
    if (byte < 0x20) return kLowStandIns[byte];
    if (byte < 0x7f) return static_cast<char>(byte);
    return kHighStandIns[byte - 0x7f];
}

}  // namespace

GlyphSet make_glyph_set(const std::string& charset, std::string_view line_drawing_map) {
    GlyphSet set;
    if (platform::is_utf8_charset(charset)) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string_view glyph = glyph_utf8(static_cast<std::uint8_t>(byte));
            GlyphCode& code = set.codes[static_cast<std::size_t>(byte)];
            // The copy below relies on glyph_utf8 giving at most the three bytes that GlyphCode
            // has room for.
            code.length = static_cast<std::uint8_t>(glyph.size());
            for (std::size_t at = 0; at < glyph.size(); ++at) code.bytes[at] = glyph[at];
        }
        return set;
    }
    set.utf8 = false;
    std::array<std::string_view, 256> glyphs;
    for (int byte = 0; byte < 256; ++byte) glyphs[static_cast<std::size_t>(byte)] = glyph_utf8(static_cast<std::uint8_t>(byte));
    std::array<std::string, 256> converted = platform::convert_from_utf8(charset, glyphs);
    bool ascii = is_ascii_charset(charset);
    for (int byte = 0; byte < 256; ++byte) {
        auto index = static_cast<std::size_t>(byte);
        GlyphCode& code = set.codes[index];
        char line = vt100_line_drawing(static_cast<std::uint8_t>(byte));
        char terminal_line = line != 0 ? mapped(line_drawing_map, line) : 0;
        // Printable ASCII stands for itself whatever the conversion gave. In the branches from
        // here on length keeps its default of 1.
        if (byte >= 0x20 && byte < 0x7f) {
            code.bytes[0] = static_cast<char>(byte);
        } else if (shows_as_one_column(converted[index], ascii)) {
            code.bytes[0] = converted[index][0];
        } else if (terminal_line != 0) {
            code.bytes[0] = terminal_line;
            code.line_drawing = true;
            set.uses_line_drawing = true;
        } else {
            code.bytes[0] = ascii_stand_in(static_cast<std::uint8_t>(byte));
        }
    }
    return set;
}

}  // namespace screen
