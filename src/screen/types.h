// Defines the plain records every part of the screen uses: a cell of the
// grid, and what the program finds when it starts.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0x07;
};

// Describes what the program finds when it starts.
struct ScreenStart {
    bool redirected = false;  // standard output is not the console
    int rows = 25;
    int columns = 80;
    int cursor_row = 25;     // 1-based
    int cursor_column = 1;   // 1-based
    bool terminal = false;   // the grid is drawn on the terminal of standard output
    // Standard output is a terminal that takes plain text only: it gets the
    // redirected byte stream, and is still the console.
    bool plain_terminal = false;
    bool colours = true;     // the terminal is drawn in colour, where it has colours
    // The terminal's type names its entry in the terminal database, which
    // says how to draw on it; the glyphs go out in the locale's charset.
    std::string terminal_name = "xterm-256color";
    std::string charset = "UTF-8";
};

}  // namespace screen
