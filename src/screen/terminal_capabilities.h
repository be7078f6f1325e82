// Reads, once at start, the few capabilities the drawing uses from the
// terminal's entry in the terminal database, each by its line in the table in
// terminal_capabilities.cc. The drawing sends no other control sequence.
#pragma once

#include <string>

namespace screen {

struct TerminalCapabilities {
    bool found = false;           // the database has an entry for the name
    std::string cursor_address;   // cup (row, column from 0)
    std::string scroll_region;    // csr (top, bottom from 0)
    std::string scroll_forward;   // ind: at the region's bottom, scrolls it
    std::string carriage_return;  // cr
    std::string erase_line;       // el: to the row's end, in the colours of the moment
    std::string attributes_off;   // sgr0
    std::string foreground, background;  // setaf, setab (ANSI colour numbers)
    int colours = 0;                     // colors; 0 without setaf and setab
    std::string bold, blink, reverse;
    std::string cursor_invisible, cursor_normal;  // civis, cnorm
    std::string line_drawing_on, line_drawing_off;  // smacs, rmacs
    std::string line_drawing_enable;                // enacs
    std::string line_drawing_map;                   // acsc: pairs of VT100 character, the terminal's
    std::string cursor_query;                       // u7
    std::string bell;                               // bel
};

// Returns the entry's capabilities, with found false when the database has
// no entry for the name (or it is empty).
TerminalCapabilities read_capabilities(const std::string& terminal_name);

// Tells whether the screen can be drawn on the terminal: it places the
// cursor and scrolls a region. Else the terminal gets the plain stream.
bool can_draw_screen(const TerminalCapabilities& capabilities);

}  // namespace screen
