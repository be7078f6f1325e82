#include "screen/model.h"

#include <algorithm>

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

void nothing(Screen&) {}
void nothing_scrolled(Screen&, int, int) {}
void nothing_resized(Screen&, int, int) {}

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
    screen.region_bottom = std::min(bottom, screen.rows);
    screen.region_top = std::min(top, screen.region_bottom);
    screen.row = screen.region_top;
    screen.column = 1;
}

int model_console_line_end(Screen& screen) {
    int written = screen.console_row > 0 ? screen.console_row : screen.row;
    forget_rows(screen, written, written);
    if (written < screen.rows) {
        screen.console_row = written + 1;
    } else {
        scroll_whole_screen(screen);
        screen.console_row = written;
    }
    screen.console_column = 1;
    return written;
}

const Output kMemoryOutput = {
    .show_text = model_show_text,
    .end_line = model_end_line,
    .tab_to_column = model_tab_to_column,
    .set_text_region = model_set_text_region,
    .scrolled = nothing_scrolled,
    .bell = nothing,
    .operation_done = nothing,
    .console_line_end = nothing,
    .flush = nothing,
    .end = nothing,
    .give_back = nothing,
    .take_new_size = nothing_resized,
    .release = nothing,
    .take_again = nothing,
};

}  // namespace screen
