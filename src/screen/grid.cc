#include "screen/grid.h"

#include <algorithm>
#include <cstring>

namespace screen {
namespace {

std::size_t row_start(const Screen& screen, int row) { return cell_index(screen, row, 1); }

// Stores a cell with one two-byte store rather than two byte stores.
void store_cell(Cell* at, Cell cell) { std::memcpy(at, &cell, sizeof cell); }

void fill_cells(Cell* first, std::size_t count, Cell cell) {
    for (std::size_t i = 0; i < count; ++i) store_cell(first + i, cell);
}

// stored_row counts from 1, the vector from 0. The record belongs to the storage, so it travels
// with the cells when the ring turns.
Screen::StoredRow& stored_row_of(Screen& screen, int row) {
    return screen.stored_rows[static_cast<std::size_t>(stored_row(screen, row) - 1)];
}

// Notes that the program wrote count cells of the row from column first on.
void note_written(Screen& screen, int row, int first, int count) {
    // written is the last column that may differ from the row's blank, not a count of cells: three
    // cells from column 5 on make it at least 7. Cells beyond it must still be blanks in
    // blank_attribute, as blank_row leaves them alone.
    Screen::StoredRow& stored = stored_row_of(screen, row);
    stored.written = std::max(stored.written, first + count - 1);
    if (!stored.all_set_by_program) std::fill_n(screen.set_by_program.begin() + cell_index(screen, row, first), count, 1);
    ++screen.changes;
}

// Blanks a row for a scroll. Where the names wrote only a few cells, only
// those cells, not the whole row, need blanking again.
void blank_row(Screen& screen, int row, std::uint8_t attribute) {
    Screen::StoredRow& stored = stored_row_of(screen, row);
    std::size_t from = row_start(screen, row);
    // A change of attribute makes every old blank wrong, so the whole row is filled then.
    int count = stored.blank_attribute == attribute ? stored.written : screen.columns;
    // Blanking whole blocks of sixteen cells clears a name of any length up
    // to sixteen with the same few stores, with no branch on its length.
    constexpr int kBlock = 16;
    Cell blank{' ', attribute};
    Cell* cells = &screen.cells[from];
    if (count <= kBlock && screen.columns >= kBlock) {
        fill_cells(cells, kBlock, blank);
    } else {
        // With 80 columns a count of 20 is rounded up to 32; with 25 columns it stops at 25, so
        // the fill never runs into the next stored row.
        int rounded = std::min((count + kBlock - 1) / kBlock * kBlock, screen.columns);
        fill_cells(cells, static_cast<std::size_t>(rounded), blank);
    }
    stored.written = 0;
    stored.blank_attribute = attribute;
    // This one flag stands for the marks of the whole row, which are left stale in set_by_program
    // until store_rows_in_order writes them out.
    stored.all_set_by_program = true;
}

// Makes rows top to bottom the ring, the rows stored in screen order first.
void make_ring(Screen& screen, int top, int bottom) {
    // Undoes the old turn before the new bounds are set. The stored row ring_turn places below
    // ring_top holds the ring's first screen row, so rotating by that many rows restores the
    // order; cells, marks and row records must all turn alike.
    if (screen.ring_turn != 0) {
        std::ptrdiff_t width = screen.columns, turn = screen.ring_turn * width;
        std::ptrdiff_t first = (screen.ring_top - 1) * width, end = screen.ring_bottom * width;
        std::rotate(screen.cells.begin() + first, screen.cells.begin() + first + turn, screen.cells.begin() + end);
        std::rotate(screen.set_by_program.begin() + first, screen.set_by_program.begin() + first + turn,
                    screen.set_by_program.begin() + end);
        auto rows = screen.stored_rows.begin();
        std::rotate(rows + screen.ring_top - 1, rows + screen.ring_top - 1 + screen.ring_turn, rows + screen.ring_bottom);
    }
    screen.ring_top = top;
    screen.ring_bottom = bottom;
    screen.ring_turn = 0;
}

}  // namespace

void blank_rows(Screen& screen, int first, int last, std::uint8_t attribute) {
    for (int row = first; row <= last; ++row) blank_row(screen, row, attribute);
    if (first <= last) ++screen.changes;
}

void scroll_up(Screen& screen, int top, int bottom, std::uint8_t attribute) {
    if (top < bottom) {
        // Only a change of region costs a rotation of the storage; repeated scrolls of the same
        // one just advance the turn, which runs from 0 to bottom - top.
        if (top != screen.ring_top || bottom != screen.ring_bottom) make_ring(screen, top, bottom);
        // The top row's place becomes the bottom row's.
        if (++screen.ring_turn > bottom - top) screen.ring_turn = 0;
        screen.output->scrolled(screen, top, bottom);
    }
    // Must follow the turn: row bottom now names the storage of the old top row, whose cells are
    // the ones to blank. A region of one row is only blanked.
    blank_rows(screen, bottom, bottom, attribute);
}

void forget_rows(Screen& screen, int first, int last) {
    for (int row = first; row <= last; ++row) {
        std::size_t from = row_start(screen, row), to = from + static_cast<std::size_t>(screen.columns);
        std::fill(screen.set_by_program.begin() + from, screen.set_by_program.begin() + to, 0);
        // With written at the full width the next blank_row fills the whole row, and with the flag
        // off the marks just cleared are the ones that count.
        stored_row_of(screen, row) = Screen::StoredRow{screen.columns, 0x07, false};
    }
}

void start_grid(Screen& screen) {
    std::size_t cells = static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns);
    screen.cells.assign(cells, Cell{});
    screen.set_by_program.assign(cells, 0);
    // What the terminal showed at start is not known.
    screen.stored_rows.assign(static_cast<std::size_t>(screen.rows), Screen::StoredRow{screen.columns, 0x07, false});
    // An empty ring: no region of two or more rows equals 1 to 0, so the first scroll sets its
    // own.
    screen.ring_top = 1;
    screen.ring_bottom = 0;
    screen.ring_turn = 0;
    screen.changes = 0;
}

void store_rows_in_order(Screen& screen) {
    // Takes the turn out and leaves the ring empty, so that stored rows and screen rows agree.
    make_ring(screen, 1, 0);
    for (int row = 1; row <= screen.rows; ++row) {
        Screen::StoredRow& stored = stored_row_of(screen, row);
        if (!stored.all_set_by_program) continue;
        // The marks have to be written out before the flag that stood for them is dropped.
        std::fill_n(screen.set_by_program.data() + row_start(screen, row), screen.columns, 1);
        stored.all_set_by_program = false;
    }
}

void scroll_whole_screen(Screen& screen) {
    // The copies below move storage as a whole, which is right only with the rows in screen order
    // and the marks exact.
    store_rows_in_order(screen);
    std::size_t width = static_cast<std::size_t>(screen.columns);
    std::copy(screen.cells.begin() + static_cast<std::ptrdiff_t>(width), screen.cells.end(), screen.cells.begin());
    std::copy(screen.set_by_program.begin() + static_cast<std::ptrdiff_t>(width), screen.set_by_program.end(),
              screen.set_by_program.begin());
    // The records move up with their rows; the old first one lands at the end, where forget_rows
    // replaces it.
    std::rotate(screen.stored_rows.begin(), screen.stored_rows.begin() + 1, screen.stored_rows.end());
    forget_rows(screen, screen.rows, screen.rows);
}

void console_cursor(const Screen& screen, int* row, int* column) {
    if (screen.console_row > 0) {
        *row = screen.console_row;
        *column = screen.console_column;
    } else {
        *row = screen.row;
        *column = screen.column;
    }
}

std::uint8_t console_attribute(const Screen& screen, int row, int column) {
    return set_by_program(screen, row, column) ? cell_at(screen, row, column).attribute : std::uint8_t{0x07};
}

void put_console_glyph(Screen& screen, int row, int column, std::uint8_t byte) {
    // The store below replaces the whole cell, so its colours are read first. From then on the
    // cell counts as the program's.
    std::uint8_t attribute = console_attribute(screen, row, column);
    store_cell(&screen.cells[cell_index(screen, row, column)], Cell{byte, attribute});
    note_written(screen, row, column, 1);
}

void line_end(Screen& screen) {
    screen.column = 1;
    // The last row may lie below the region. With a region of rows 2 to 24 on 25 rows, a line end
    // on row 25 goes to row 24 and scrolls.
    if (screen.row == screen.rows) screen.row = screen.region_bottom;
    if (screen.row == screen.region_bottom) scroll_up(screen, screen.region_top, screen.region_bottom, screen.attribute);
    else ++screen.row;
}

void put_glyph(Screen& screen, std::uint8_t byte) {
    // column may rest at columns + 1 after a full row. The line end waits for the next glyph, so
    // text that just fills the bottom row does not scroll it yet.
    if (screen.column > screen.columns) line_end(screen);
    std::size_t at = cell_index(screen, screen.row, screen.column);
    screen.cells[at] = Cell{byte, screen.attribute};
    note_written(screen, screen.row, screen.column, 1);
    ++screen.column;
}

namespace {

bool inside_region(const Screen& screen) {
    return screen.row >= screen.region_top && screen.row <= screen.region_bottom;
}

void put_tab(Screen& screen) {
    // Writes at least one blank, so a tab at a stop goes on to the next: from column 9 to 17. The
    // second test ends it at the right edge, where a narrow screen may have no stop.
    do put_glyph(screen, ' ');
    while (!is_tab_stop(screen.column) && screen.column <= screen.columns);
}

void move_right(Screen& screen) {
    // At the right edge it wraps only within the region and never scrolls; on the region's bottom
    // row the position stays put.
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
    if (!is_control_byte(byte)) {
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
        // The glyphs up to the next control byte, as far as the row reaches,
        // go into the cells in one pass.
        if (screen.column <= screen.columns) {
            std::size_t room = static_cast<std::size_t>(screen.columns + 1 - screen.column);
            std::size_t limit = std::min(room, text.size() - at);
            Cell* cells = &screen.cells[cell_index(screen, screen.row, screen.column)];
            const std::uint8_t attribute = screen.attribute;
            std::size_t run = 0;
            for (; run < limit; ++run) {
                auto byte = static_cast<std::uint8_t>(text[at + run]);
                if (is_control_byte(byte)) break;
                store_cell(cells + run, Cell{byte, attribute});
            }
            if (run > 0) {
                note_written(screen, screen.row, screen.column, static_cast<int>(run));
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
