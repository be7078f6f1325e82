// Follows a terminal that changes under the running program: a resize, or
// a stop and continue. The model takes a new size in its row count; the
// output draws everything again.
#include <algorithm>

#include "platform/console.h"
#include "screen/grid.h"
#include "screen/model.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

namespace screen {
namespace {

// Removes count rows from row first on; the rows below move up.
void remove_rows(Screen& screen, int first, int count) {
    auto width = static_cast<std::ptrdiff_t>(screen.columns);
    std::ptrdiff_t from = (first - 1) * width, to = (first - 1 + count) * width;
    screen.cells.erase(screen.cells.begin() + from, screen.cells.begin() + to);
    screen.set_by_program.erase(screen.set_by_program.begin() + from, screen.set_by_program.begin() + to);
    screen.stored_rows.erase(screen.stored_rows.begin() + first - 1, screen.stored_rows.begin() + first - 1 + count);
}

// Moves a position on a row at or below first as count rows from first on
// are removed.
void follow_removed_rows(int& row, int first, int count) {
    if (row >= first + count) row -= count;
    else if (row >= first) row = first;
}

// Gives the model a new row count. With fewer rows, when the print position
// (or console cursor) would fall off, the region's top rows go as scrolling
// would take them, and what lies below the lower of the two goes. With more,
// blank rows in the current colours come in at the bottom, as scrolled-in
// rows do. The region is the one asked for, cut at the last row. The width
// stays: what the terminal lacks of it is not shown until it widens.
void change_row_count(Screen& screen, int rows) {
    store_rows_in_order(screen);
    std::size_t width = static_cast<std::size_t>(screen.columns);
    if (rows < screen.rows) {
        int lowest = std::max(screen.row, screen.console_row);
        int excess = lowest - rows;
        if (excess > 0) {
            int first = screen.region_top + excess <= lowest ? screen.region_top : 1;
            remove_rows(screen, first, excess);
            follow_removed_rows(screen.row, first, excess);
            if (screen.console_row > 0) follow_removed_rows(screen.console_row, first, excess);
        }
        screen.cells.resize(static_cast<std::size_t>(rows) * width);
        screen.set_by_program.resize(static_cast<std::size_t>(rows) * width);
        screen.stored_rows.resize(static_cast<std::size_t>(rows));
    } else {
        screen.cells.resize(static_cast<std::size_t>(rows) * width, Cell{' ', screen.attribute});
        screen.set_by_program.resize(static_cast<std::size_t>(rows) * width, screen.used ? 1 : 0);
        screen.stored_rows.resize(static_cast<std::size_t>(rows));
    }
    // After a reshape no row claims anything.
    for (Screen::StoredRow& stored : screen.stored_rows) stored = Screen::StoredRow{screen.columns, 0x07, false};
    screen.rows = rows;
    screen.row = std::min(screen.row, rows);
    screen.console_row = std::min(screen.console_row, rows);
    if (screen.asked_region_bottom == 0) {
        screen.region_top = 1;
        screen.region_bottom = rows - 1;
    } else {
        screen.region_bottom = std::min(screen.asked_region_bottom, rows);
        screen.region_top = std::min(screen.asked_region_top, screen.region_bottom);
    }
    if (!screen.used && screen.row == rows) {
        screen.row = rows - 1;
        screen.pending_scroll = true;
    }
    ++screen.changes;
}

// Returns the model's rows for a terminal of that many: a grid needs a row
// that scrolls and the bottom row below it.
int model_rows_for(int terminal_rows) { return std::max(terminal_rows, 2); }

}  // namespace

void resize_screen(Screen& screen, int rows, int columns) {
    if (rows <= 0 || columns <= 0) return;
    settle_lines(screen);
    if (model_rows_for(rows) != screen.rows) change_row_count(screen, model_rows_for(rows));
    screen.console_columns = std::min(screen.columns, columns);
    screen.output->take_new_size(screen, rows, columns);
}

void follow_new_size(Screen& screen) {
    if (screen.ended) return;
    platform::ConsoleSize size = platform::terminal_size(screen.console);
    resize_screen(screen, size.rows, size.columns);
    flush_screen(screen);
}

void give_back_for_stop(Screen& screen) {
    if (screen.ended) return;
    flush_screen(screen);
    screen.output->release(screen);
}

void take_back_after_stop(Screen& screen) {
    if (screen.ended) return;
    settle_lines(screen);
    platform::ConsoleSize size = platform::terminal_size(screen.console);
    if (size.rows > 0 && size.columns > 0) {
        if (model_rows_for(size.rows) != screen.rows) change_row_count(screen, model_rows_for(size.rows));
        screen.console_columns = std::min(screen.columns, size.columns);
    }
    screen.output->take_again(screen);
    if (screen.key_wait && screen.output->shows_key_prompt_again) show_console_text(screen, screen.key_prompt);
    flush_screen(screen);
}

}  // namespace screen
