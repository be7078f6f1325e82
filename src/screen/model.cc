#include "screen/model.h"

#include <algorithm>
#include <cstdint>

#include "core/fatal.h"
#include "screen/grid.h"

namespace screen {
namespace {

// The row count that the program's own region is given for.
constexpr int kMadeForRows = 25;

int tab_target(const Screen& screen, int n) {
    int steps = n > 0 ? n - 1 : 0;
    return steps % screen.columns + 1;
}

}  // namespace

void end_operation(Screen& screen) {
    if (--screen.operations_until_told > 0) return;
    screen.operations_until_told = kOperationsPerTelling;
    screen.output->operation_done(screen);
}

void begin_operation(Screen& screen, bool hides_cursor) {
    if (!screen.used) {
        screen.used = true;
        if (screen.pending_scroll) {
            screen.pending_scroll = false;
            scroll_up(screen, 1, screen.rows - 1, 0x07);
        }
    }
    if (hides_cursor) screen.cursor_hidden = true;
}

void model_show_text(Screen& screen, core::TextView text) {
    begin_operation(screen, true);
    if (needs_line_end_first(text.size(), screen.column, screen.columns + 1 - screen.column)) line_end(screen);
    put_text(screen, text);
    end_operation(screen);
}

void model_end_line(Screen& screen) {
    begin_operation(screen, true);
    line_end(screen);
    end_operation(screen);
}

void model_show_line(Screen& screen, core::TextView text) {
    model_show_text(screen, text);
    model_end_line(screen);
}

void model_tab_to_column(Screen& screen, int column) {
    begin_operation(screen, true);
    int target = tab_target(screen, column);
    if (target < screen.column) line_end(screen);
    while (screen.column < target) put_glyph(screen, ' ');
    end_operation(screen);
}

void model_set_text_region(Screen& screen, int top, int bottom) {
    // The program's region ends on row 25; a shorter screen ends it on its
    // last row instead, a taller one allows rows below 25.
    if (top < 1 || top > bottom || bottom > std::max(screen.rows, kMadeForRows))
        core::raise_error(core::kIllegalFunctionCall);
    begin_operation(screen, false);
    screen.asked_region_top = top;
    screen.asked_region_bottom = bottom;
    screen.region_bottom = std::min(bottom, screen.rows);
    screen.region_top = std::min(top, screen.region_bottom);
    screen.row = screen.region_top;
    screen.column = 1;
}

void model_console_byte(Screen& screen, std::uint8_t byte) {
    int row = 0, column = 0;
    console_cursor(screen, &row, &column);
    auto next_row = [&] {
        if (row < screen.rows) {
            ++row;
            return;
        }
        // The console scrolls the whole screen; the row that comes in is
        // blank in the colours of the cell the cursor stood on.
        std::uint8_t blank = console_attribute(screen, row, std::min(column, screen.console_columns));
        scroll_whole_screen(screen);
        blank_rows(screen, row, row, blank);
    };
    if (byte == '\r') {
        column = 1;
    } else if (byte == '\n') {
        next_row();
    } else {
        if (column > screen.console_columns) {
            next_row();
            column = 1;
        }
        put_console_glyph(screen, row, column, byte);
        ++column;
    }
    screen.console_row = row;
    screen.console_column = column;
}

const Output kMemoryOutput = {
    .show_text = model_show_text,
    .end_line = model_end_line,
    .show_line = model_show_line,
    .tab_to_column = model_tab_to_column,
    .set_text_region = model_set_text_region,
    .scrolled = output_does_nothing,
    .bell = output_does_nothing,
    .operation_done = output_does_nothing,
    .console_byte = output_does_nothing,
    .flush = output_does_nothing,
    .end = output_does_nothing,
    .give_back = output_does_nothing,
    .take_new_size = output_does_nothing,
    .release = output_does_nothing,
    .take_again = output_does_nothing,
};

}  // namespace screen
