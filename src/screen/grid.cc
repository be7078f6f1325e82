#include "screen/grid.h"

#include <algorithm>


namespace screen {

void blank_rows(Screen& screen, int first, int last, std::uint8_t attribute) {
    if (first > last) return;
    std::size_t from = cell_index(screen, first, 1), to = cell_index(screen, last, screen.columns) + 1;
    std::fill(screen.cells.begin() + from, screen.cells.begin() + to, Cell{' ', attribute});
    std::fill(screen.set_by_program.begin() + from, screen.set_by_program.begin() + to, 1);
    ++screen.changes;
}

void scroll_up(Screen& screen, int top, int bottom, std::uint8_t attribute) {
    if (top < bottom) {
        std::size_t to = cell_index(screen, top, 1), from = cell_index(screen, top + 1, 1);
        std::size_t end = cell_index(screen, bottom, screen.columns) + 1;
        std::copy(screen.cells.begin() + from, screen.cells.begin() + end, screen.cells.begin() + to);
        std::copy(screen.set_by_program.begin() + from, screen.set_by_program.begin() + end,
                  screen.set_by_program.begin() + to);
        screen.output->scrolled(screen, top, bottom);
    }
    blank_rows(screen, bottom, bottom, attribute);
}

void forget_rows(Screen& screen, int first, int last) {
    std::size_t from = cell_index(screen, first, 1), to = cell_index(screen, last, screen.columns) + 1;
    std::fill(screen.set_by_program.begin() + from, screen.set_by_program.begin() + to, 0);
}

void scroll_whole_screen(Screen& screen) {
    std::size_t width = static_cast<std::size_t>(screen.columns);
    std::copy(screen.cells.begin() + static_cast<std::ptrdiff_t>(width), screen.cells.end(), screen.cells.begin());
    std::copy(screen.set_by_program.begin() + static_cast<std::ptrdiff_t>(width), screen.set_by_program.end(),
              screen.set_by_program.begin());
    forget_rows(screen, screen.rows, screen.rows);
}

void line_end(Screen& screen) {
    screen.column = 1;
    if (screen.row == screen.rows) screen.row = screen.region_bottom;
    if (screen.row == screen.region_bottom) scroll_up(screen, screen.region_top, screen.region_bottom, screen.attribute);
    else ++screen.row;
}

void put_glyph(Screen& screen, std::uint8_t byte) {
    if (screen.column > screen.columns) line_end(screen);
    std::size_t at = cell_index(screen, screen.row, screen.column);
    screen.cells[at] = Cell{byte, screen.attribute};
    screen.set_by_program[at] = 1;
    ++screen.changes;
    ++screen.column;
}

namespace {

bool inside_region(const Screen& screen) {
    return screen.row >= screen.region_top && screen.row <= screen.region_bottom;
}

void put_tab(Screen& screen) {
    do put_glyph(screen, ' ');
    while ((screen.column - 1) % 8 != 0 && screen.column <= screen.columns);
}

void move_right(Screen& screen) {
    if (screen.column + 1 <= screen.columns) ++screen.column;
    else if (inside_region(screen) && screen.row < screen.region_bottom) {
        ++screen.row;
        screen.column = 1;
    }
}

void move_left(Screen& screen) {
    if (screen.column > 1) --screen.column;
    else if (inside_region(screen) && screen.row > screen.region_top) {
        --screen.row;
        screen.column = screen.columns;
    }
}

}  // namespace

void put_byte(Screen& screen, std::uint8_t byte) {
    if (!is_acting_byte(byte)) {
        put_glyph(screen, byte);
        return;
    }
    switch (byte) {
    case 0x07:
        ++screen.bells_rung;
        screen.output->bell(screen);
        break;
    case 0x09: put_tab(screen); break;
    case 0x0a:
    case 0x0d: line_end(screen); break;
    case 0x0b:
        screen.row = screen.region_top;
        screen.column = 1;
        break;
    case 0x0c:
        blank_rows(screen, screen.region_top, screen.region_bottom, screen.attribute);
        blank_rows(screen, screen.rows, screen.rows, screen.attribute);
        screen.row = screen.region_top;
        screen.column = 1;
        break;
    case 0x1c: move_right(screen); break;
    case 0x1d: move_left(screen); break;
    case 0x1e:
        if (inside_region(screen) && screen.row > screen.region_top) --screen.row;
        break;
    case 0x1f:
        if (inside_region(screen) && screen.row < screen.region_bottom) ++screen.row;
        break;
    default: break;
    }
}

void put_text(Screen& screen, core::TextView text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // The glyphs up to the next acting byte, as far as the row reaches.
        if (screen.column <= screen.columns) {
            std::size_t room = static_cast<std::size_t>(screen.columns + 1 - screen.column);
            std::size_t run = 0;
            while (run < room && at + run < text.size() && !is_acting_byte(static_cast<std::uint8_t>(text[at + run])))
                ++run;
            if (run > 0) {
                std::size_t first = cell_index(screen, screen.row, screen.column);
                for (std::size_t i = 0; i < run; ++i) {
                    screen.cells[first + i] = Cell{static_cast<std::uint8_t>(text[at + i]), screen.attribute};
                    screen.set_by_program[first + i] = 1;
                }
                ++screen.changes;
                screen.column += static_cast<int>(run);
                at += run;
                continue;
            }
        }
        put_byte(screen, static_cast<std::uint8_t>(text[at]));
        ++at;
    }
}

}  // namespace screen
