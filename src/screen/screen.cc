#include "screen/screen.h"

#include <algorithm>

#include "core/fatal.h"
#include "platform/console.h"
#include "screen/grid.h"
#include "screen/number_text.h"
#include "screen/redirected.h"
#include "screen/renderer.h"
#include "screen/screen_state.h"

namespace screen {
namespace {

constexpr int kCursorReplyTimeoutMs = 200;
// The row count that the program's own region is given for.
constexpr int kMadeForRows = 25;

// Every screen operation starts here. The first one of the run does the
// scroll left pending at start; clears, writes and line ends also hide the
// cursor until the end.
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

// The fit rule: a text longer than the room left on the row starts on the
// next row, unless the row is still empty.
bool needs_line_end_first(std::size_t length, int column, int room) {
    bool longer = length >= 256 || room < 0 || length > static_cast<std::size_t>(room);
    return longer && column != 1;
}

int tab_target(const Screen& screen, int n) {
    int steps = n > 0 ? n - 1 : 0;
    return steps % screen.columns + 1;
}

}  // namespace

void start_screen(Screen& screen) {
    ScreenStart found;
    platform::Console& console = screen.console;
    found.redirected = !platform::output_is_terminal(console);
    if (!found.redirected) {
        found.terminal = true;
        platform::take_terminal(console);
        platform::ConsoleSize size = platform::terminal_size(console);
        if (size.rows > 0 && size.columns > 0) {
            found.rows = size.rows;
            found.columns = size.columns;
        }
        int row = 0, column = 0;
        if (platform::ask_cursor_position(console, kCursorReplyTimeoutMs, &row, &column)) {
            found.cursor_row = row;
            found.cursor_column = column;
        } else {
            found.cursor_row = found.rows;
            found.cursor_column = 1;
        }
    }
    start_screen_with(screen, found);
}

void start_screen_with(Screen& screen, const ScreenStart& found) {
    // A grid needs a row that scrolls and the bottom row below it.
    screen.rows = std::max(found.rows, 2);
    screen.columns = std::max(found.columns, 1);
    std::size_t cells = static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns);
    screen.cells.assign(cells, Cell{});
    screen.set_by_program.assign(cells, 0);
    screen.row = std::clamp(found.cursor_row, 1, screen.rows);
    screen.column = std::clamp(found.cursor_column, 1, screen.columns);
    screen.foreground = 7;
    screen.background = 0;
    screen.attribute = 0x07;
    screen.region_top = 1;
    screen.region_bottom = screen.rows - 1;
    screen.redirected = found.redirected;
    screen.output_column = 1;
    screen.pending_scroll = false;
    screen.used = false;
    screen.cursor_hidden = false;
    screen.ended = false;
    screen.bells_rung = 0;
    screen.redirected_bytes.clear();
    if (screen.redirected) screen.redirected_bytes.reserve(kRedirectedBufferBytes);
    if (screen.row == screen.rows) {
        screen.row = screen.rows - 1;
        screen.pending_scroll = true;
    }
    screen.terminal = Terminal{};
    screen.terminal.active = found.terminal && !found.redirected;
    if (screen.terminal.active) start_terminal(screen);
}

void clear_screen(Screen& screen) {
    begin_operation(screen, true);
    blank_rows(screen, screen.region_top, screen.region_bottom, screen.attribute);
    blank_rows(screen, screen.rows, screen.rows, screen.attribute);
    screen.row = screen.region_top;
    screen.column = 1;
    draw_if_due(screen);
}

void set_colours(Screen& screen, int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        core::raise_error(core::kIllegalFunctionCall);
    begin_operation(screen, false);
    screen.foreground = foreground;
    screen.background = background;
    screen.attribute = static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) + 16 * (background % 8) + foreground % 16);
}

void show_text(Screen& screen, core::TextView text) {
    if (screen.redirected) {
        if (needs_line_end_first(text.size(), screen.output_column, 81 - screen.output_column))
            redirected_line_end(screen);
        redirected_text(screen, text);
        return;
    }
    begin_operation(screen, true);
    if (needs_line_end_first(text.size(), screen.column, screen.columns + 1 - screen.column)) line_end(screen);
    put_text(screen, text);
    draw_if_due(screen);
}

void end_line(Screen& screen) {
    if (screen.redirected) {
        redirected_line_end(screen);
        return;
    }
    begin_operation(screen, true);
    line_end(screen);
    draw_if_due(screen);
}

void show_line(Screen& screen, core::TextView text) {
    show_text(screen, text);
    end_line(screen);
}

void tab_to_column(Screen& screen, int column) {
    if (screen.redirected) {
        int target = (column > 0 ? column - 1 : 0) % 80 + 1;
        if (target < screen.output_column) redirected_line_end(screen);
        while (screen.output_column < target) redirected_byte(screen, ' ');
        return;
    }
    begin_operation(screen, true);
    int target = tab_target(screen, column);
    if (target < screen.column) line_end(screen);
    while (screen.column < target) put_glyph(screen, ' ');
    draw_if_due(screen);
}

void set_text_region(Screen& screen, int top, int bottom) {
    if (screen.redirected) return;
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

void show_number(Screen& screen, float value) { show_text(screen, number_text(value) + " "); }

void flush_screen(Screen& screen) {
    if (screen.redirected) write_redirected(screen);
    else if (screen.terminal.active) bring_terminal_up_to_date(screen);
}

void follow_console_line_end(Screen& screen) {
    if (screen.terminal.active) terminal_follows_console_line_end(screen);
    screen.column = 1;
    if (screen.row == screen.rows) screen.row = screen.region_bottom;
    else if (screen.row != screen.region_bottom) ++screen.row;
}

void end_screen(Screen& screen) {
    if (screen.ended) return;
    flush_screen(screen);
    if (screen.used) {
        screen.region_top = 1;
        screen.region_bottom = screen.rows - 1;
        screen.foreground = 7;
        screen.background = 0;
        screen.attribute = 0x07;
        if (screen.terminal.active) end_terminal(screen);
    }
    platform::give_back_terminal_modes(screen.console);
    screen.ended = true;
}

void give_back_terminal(Screen& screen) {
    if (screen.ended) return;
    if (screen.terminal.active && screen.used) give_back_terminal_now(screen);
    platform::give_back_terminal_modes(screen.console);
}

bool output_redirected(const Screen& screen) { return screen.redirected; }

}  // namespace screen
