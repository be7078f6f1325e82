// Helpers for the screen's tests: a screen made as found, and its rows
// read back as bytes.
#pragma once

#include <string>

#include "core/fatal.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

namespace screen::testing {

inline ScreenStart found_at(int row, int column = 1, int rows = 25, int columns = 80) {
    ScreenStart found;
    found.rows = rows;
    found.columns = columns;
    found.cursor_row = row;
    found.cursor_column = column;
    return found;
}

// A screen whose grid holds "." in every cell, so that cells the program
// leaves alone can be told from blanks it writes.
inline void start_dotted(Screen& screen, const ScreenStart& found) {
    start_screen_with(screen, found);
    for (Cell& cell : screen.cells) cell.byte = '.';
}

// The bytes of a row, trailing blanks dropped.
inline std::string row_text(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.columns; ++column) text += static_cast<char>(cell_at(screen, row, column).byte);
    return text.erase(text.find_last_not_of(' ') + 1);
}

inline int attribute_at(const Screen& screen, int row, int column) { return cell_at(screen, row, column).attribute; }

struct Position {
    int row, column;
    bool operator==(const Position&) const = default;
};
inline Position position(const Screen& screen) { return {screen.row, screen.column}; }

// The error number a call ends the program with, or 0.
template <typename Call>
int error_of(Call call) {
    try {
        call();
    } catch (const core::ProgramEnd& end) {
        return end.end_reason - core::error_message_code(0);
    }
    return 0;
}

// Rows 4 to 25 scroll, rows 1 to 3 hold the set-up, as the scan run has it.
inline void lay_out_scan_screen(Screen& screen) {
    clear_screen(screen);
    set_colours(screen, 14, 1);
    show_line(screen, std::string(79, 'B'));
    show_line(screen, "");
    set_colours(screen, 15, 0);
    tab_to_column(screen, 35);
    show_line(screen, "Working...");
    set_text_region(screen, 4, 25);
}

}  // namespace screen::testing
