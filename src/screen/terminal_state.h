// The terminal output's own state: what the terminal can do, the glyphs
// it is sent, its size, a mirror of what it is believed to show, and what
// has still to be sent. The model never reads or writes any of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/glyph_encoder.h"
#include "screen/terminal_capabilities.h"

namespace screen {

// A cell as the terminal is believed to show it.
struct MirrorCell {
    std::uint8_t byte = 0;
    std::uint8_t attribute = 0;
    bool known = false;
};

// A scroll of rows top to bottom by count rows, done on the grid and not
// yet sent to the terminal.
struct RegionScroll {
    int top = 0, bottom = 0, count = 0;
};

// How a PC attribute is shown on this terminal: colours as ANSI numbers
// (-1: the terminal's own) and the renditions it is given besides.
struct AttributeLook {
    static constexpr std::uint8_t kBold = 1, kBlink = 2, kReverse = 4;
    std::int8_t foreground = -1, background = -1;
    std::uint8_t renditions = 0;
    bool operator==(const AttributeLook&) const = default;
};

// Whether the terminal is in its line-drawing set.
enum class LineDrawing : std::uint8_t { unknown, off, on };

// Zero (or -1 for the attribute) means "not known".
struct Terminal {
    TerminalCapabilities capabilities;
    GlyphSet glyphs;
    std::array<AttributeLook, 256> looks;
    // The entry's colour sequences by ANSI number, made when first sent.
    std::array<std::string, 16> foreground_codes, background_codes;

    int rows = 0, columns = 0;  // the terminal's own size
    std::vector<MirrorCell> cells;
    int cursor_row = 0, cursor_column = 0;
    int region_top = 0, region_bottom = 0;
    int attribute = -1;
    LineDrawing line_drawing = LineDrawing::unknown;
    bool line_drawing_enabled = false;
    bool cursor_hidden = false;
    bool given_back = false;
    bool changed = false;               // something to draw besides the model's changes
    bool redraw_in_place = false;       // every row drawn over and erased to its end
    bool bell_due = false;              // a bell rung since the last write
    std::uint64_t drawn_changes = 0;    // the model's change count when last drawn
    std::vector<RegionScroll> scrolls;  // in the order they were done
    std::string bytes;                  // drawn, not yet written
    bool write_in_progress = false;     // a write that has not come back
    long long last_written_ms = 0;
};

}  // namespace screen
