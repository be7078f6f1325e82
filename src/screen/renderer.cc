#include "screen/renderer.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "screen/cp437.h"
#include "screen/grid.h"
#include "screen/model.h"

namespace screen {
namespace {

// Drawing goes out at most this often while the program writes; the
// terminal is always brought fully up to date at a flush.
constexpr long long kDrawIntervalMs = 40;
constexpr int kCursorReplyTimeoutMs = 200;
// Pending bytes past this size are written at once.
constexpr std::size_t kDrawBufferBytes = 64 * 1024;
// More scrolls of differing regions than this are sent without waiting.
constexpr std::size_t kMaxPendingScrolls = 16;
// Cells that already match are redrawn rather than ending a run of cells
// when the gap is at most this long: cheaper than a new cursor placement.
constexpr int kMaxGapInRun = 6;

// ANSI colour number of each PC colour 0-7.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int value) { out += std::to_string(value); }

std::size_t mirror_index(const Terminal& terminal, int row, int column) {
    return static_cast<std::size_t>((row - 1) * terminal.columns + (column - 1));
}

// The rows and columns that both the model and the terminal have.
int drawn_rows(const Screen& screen) { return std::min(screen.rows, screen.terminal.rows); }
int drawn_columns(const Screen& screen) { return std::min(screen.columns, screen.terminal.columns); }

bool model_changed(const Screen& screen) {
    return screen.terminal.changed || screen.changes != screen.terminal.drawn_changes;
}

void move_cursor(Terminal& terminal, int row, int column) {
    std::string& out = terminal.bytes;
    out += "\x1b[";
    append_number(out, row);
    if (column != 1) {
        out += ';';
        append_number(out, column);
    }
    out += 'H';
    terminal.cursor_row = row;
    terminal.cursor_column = column;
}

int foreground_code(int attribute) {
    int colour = attribute & 0x0f;
    return (colour >= 8 ? 90 : 30) + kAnsiColour[colour & 7];
}
int background_code(int attribute) { return 40 + kAnsiColour[(attribute >> 4) & 7]; }

// Sends only the parts of the attribute that differ from what the terminal
// has; nothing on a terminal drawn without colours.
void set_attribute(Terminal& terminal, int attribute) {
    if (terminal.attribute == attribute || !terminal.colours) return;
    std::string& out = terminal.bytes;
    out += "\x1b[";
    bool unknown = terminal.attribute < 0;
    bool first = true;
    auto part = [&](int code) {
        if (!first) out += ';';
        append_number(out, code);
        first = false;
    };
    if (unknown) part(0);
    if (unknown || (terminal.attribute & 0x0f) != (attribute & 0x0f)) part(foreground_code(attribute));
    if (unknown || (terminal.attribute & 0x70) != (attribute & 0x70)) part(background_code(attribute));
    if (attribute & 0x80) {
        if (unknown || !(terminal.attribute & 0x80)) part(5);
    } else if (!unknown && (terminal.attribute & 0x80)) {
        part(25);
    }
    out += 'm';
    terminal.attribute = attribute;
}

// The terminal's own colours again.
void reset_colours(Terminal& terminal) {
    if (terminal.colours) terminal.bytes += "\x1b[0m";
    terminal.attribute = -1;
}

// Where the cursor is left when the terminal is given back: at the print
// position, or once console text has been written, where the console left
// it, which is below that text also where it went on past the region's
// last row (on a taller terminal): the shell never writes over it.
void cursor_for_the_shell(const Screen& screen, int* row, int* column) {
    *row = screen.row;
    *column = std::min(screen.column, screen.columns);
    if (screen.console_row > 0) {
        *row = screen.console_row;
        *column = screen.console_column;
    }
    *row = std::min(*row, screen.terminal.rows);
    *column = std::min(*column, screen.terminal.columns);
}

void set_region(Screen& screen, int top, int bottom) {
    Terminal& terminal = screen.terminal;
    if (terminal.region_top == top && terminal.region_bottom == bottom) return;
    if (top == 1 && bottom == terminal.rows) {
        terminal.bytes += "\x1b[r";
    } else {
        terminal.bytes += "\x1b[";
        append_number(terminal.bytes, top);
        terminal.bytes += ';';
        append_number(terminal.bytes, bottom);
        terminal.bytes += 'r';
    }
    terminal.region_top = top;
    terminal.region_bottom = bottom;
    // Setting the region homes the cursor.
    terminal.cursor_row = terminal.cursor_column = 0;
}

// Moves mirror rows top + count to bottom up by count; the rows that come
// in are not known.
void shift_mirror(Terminal& terminal, int top, int bottom, int count) {
    std::size_t width = static_cast<std::size_t>(terminal.columns);
    auto row_start = [&](int row) { return terminal.cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * width); };
    int kept = bottom - top + 1 - count;
    if (kept > 0) std::copy(row_start(top + count), row_start(bottom + 1), row_start(top));
    std::fill(row_start(top + std::max(kept, 0)), row_start(bottom + 1), MirrorCell{});
}

void send_scrolls(Screen& screen) {
    Terminal& terminal = screen.terminal;
    for (const RegionScroll& scroll : terminal.scrolls) {
        int count = std::min(scroll.count, scroll.bottom - scroll.top + 1);
        set_region(screen, scroll.top, scroll.bottom);
        // The rows that come in are blank in the terminal's colours of the
        // moment: past the screen's width, which nothing draws over, those
        // must be the terminal's own.
        if (terminal.columns > screen.columns) reset_colours(terminal);
        move_cursor(terminal, scroll.bottom, 1);
        terminal.bytes.append(static_cast<std::size_t>(count), '\n');
        shift_mirror(terminal, scroll.top, scroll.bottom, count);
        terminal.cursor_row = terminal.cursor_column = 0;
    }
    terminal.scrolls.clear();
}

bool needs_drawing(const Screen& screen, int row, int column) {
    if (!set_by_program(screen, row, column)) return false;
    const MirrorCell& shown = screen.terminal.cells[mirror_index(screen.terminal, row, column)];
    const Cell& cell = cell_at(screen, row, column);
    return !shown.known || shown.byte != cell.byte || shown.attribute != cell.attribute;
}

void draw_run(Screen& screen, int row, int first, int last) {
    Terminal& terminal = screen.terminal;
    move_cursor(terminal, row, first);
    bool placed = true;
    for (int column = first; column <= last; ++column) {
        const Cell& cell = cell_at(screen, row, column);
        // Some terminals draw some of the non-ASCII glyphs two cells wide:
        // the cell after one is placed again, so the row cannot drift.
        if (!placed) move_cursor(terminal, row, column);
        set_attribute(terminal, cell.attribute);
        std::string_view glyph = glyph_utf8(cell.byte);
        terminal.bytes += glyph;
        placed = glyph.size() == 1;
        terminal.cells[mirror_index(terminal, row, column)] = MirrorCell{cell.byte, cell.attribute, true};
    }
    // Where the cursor stands after the last column, or after a glyph that
    // may have been drawn wide, depends on the terminal.
    if (last < terminal.columns && placed) terminal.cursor_column = last + 1;
    else terminal.cursor_row = terminal.cursor_column = 0;
}

void draw_row(Screen& screen, int row) {
    int columns = drawn_columns(screen);
    int column = 1;
    while (column <= columns) {
        if (!needs_drawing(screen, row, column)) {
            ++column;
            continue;
        }
        int first = column, last = column;
        for (int next = column + 1; next <= columns && next - last <= kMaxGapInRun + 1; ++next) {
            if (!set_by_program(screen, row, next)) break;
            if (needs_drawing(screen, row, next)) last = next;
        }
        draw_run(screen, row, first, last);
        column = last + 1;
    }
}

// A write cut off by a termination signal leaves the terminal somewhere
// between what was sent and what was meant; from then on nothing of it is
// taken as known, so the end draws every cell of the program again.
void forget_terminal(Terminal& terminal) {
    std::fill(terminal.cells.begin(), terminal.cells.end(), MirrorCell{});
    terminal.cursor_row = terminal.cursor_column = 0;
    terminal.region_top = terminal.region_bottom = 0;
    terminal.attribute = -1;
    terminal.cursor_hidden = false;
    terminal.changed = true;
}

void write_drawing(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!terminal.bytes.empty()) {
        // Sent at most once: a signal that ends the write must not make the
        // same scrolls go out twice.
        std::string out;
        out.swap(terminal.bytes);
        terminal.write_in_progress = true;
        platform::write_output(screen.console, out.data(), out.size());
        terminal.write_in_progress = false;
        out.clear();
        terminal.bytes.swap(out);
    }
    terminal.last_written_ms = platform::milliseconds_now();
}


// Puts what changed in the grid into the bytes to send.
void draw_changes(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.write_in_progress) {
        terminal.write_in_progress = false;
        forget_terminal(terminal);
    }
    if (screen.cursor_hidden && !terminal.cursor_hidden) {
        terminal.bytes += "\x1b[?25l";
        terminal.cursor_hidden = true;
    }
    if (!model_changed(screen)) return;
    send_scrolls(screen);
    for (int row = 1; row <= drawn_rows(screen); ++row) draw_row(screen, row);
    terminal.changed = false;
    terminal.drawn_changes = screen.changes;
    if (terminal.bytes.size() >= kDrawBufferBytes) write_drawing(screen);
}

void terminal_scrolled(Screen& screen, int top, int bottom) {
    Terminal& terminal = screen.terminal;
    terminal.changed = true;
    if (!terminal.scrolls.empty() && terminal.scrolls.back().top == top && terminal.scrolls.back().bottom == bottom) {
        ++terminal.scrolls.back().count;
        return;
    }
    terminal.scrolls.push_back({top, bottom, 1});
    if (terminal.scrolls.size() > kMaxPendingScrolls) draw_changes(screen);
}

// The console bell, in order with the drawing before it.
void terminal_bell(Screen& screen) {
    draw_changes(screen);
    screen.terminal.bytes += '\a';
}

// Draws and writes when the last write is long enough ago. The model
// calls it once per so many operations (end_operation).
void draw_if_due(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!model_changed(screen)) return;
    if (platform::milliseconds_now() - terminal.last_written_ms < kDrawIntervalMs) return;
    draw_changes(screen);
    write_drawing(screen);
}

// Draws everything, leaves the terminal with its whole screen scrolling,
// the cursor where console text would go on and the colours of the cell
// there, and writes.
void bring_terminal_up_to_date(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!screen.used) {
        write_drawing(screen);
        return;
    }
    draw_changes(screen);
    // Console output that follows scrolls the whole terminal. It starts at
    // the print position, goes on from wherever it left the cursor itself,
    // and takes the colours of the cells it lands on.
    set_region(screen, 1, terminal.rows);
    int row = screen.row, column = std::min(screen.column, screen.columns);
    if (screen.console_row > 0) {
        row = screen.console_row;
        // Past a full row the console's cursor waits on its last column.
        column = std::min(screen.console_column, screen.console_columns);
    }
    if (terminal.cursor_row != row || terminal.cursor_column != column) move_cursor(terminal, row, column);
    if (set_by_program(screen, row, column)) set_attribute(terminal, cell_at(screen, row, column).attribute);
    write_drawing(screen);
}

// A byte of console text is about to go out: the terminal is brought up
// to date, its cursor put where the console writes and its colours made
// those of the cell the byte lands on, so that the byte itself (written by
// the console, not here) shows as the model will hold it.
void terminal_console_byte(Screen& screen, std::uint8_t byte) {
    Terminal& terminal = screen.terminal;
    draw_changes(screen);
    set_region(screen, 1, terminal.rows);
    int row = 0, column = 0;
    console_cursor(screen, &row, &column);
    bool last_row = row == screen.rows;
    if (byte == '\r') {
        if (terminal.cursor_row > 0) terminal.cursor_column = 1;
        write_drawing(screen);
        return;
    }
    if (byte != '\n' && column > screen.console_columns) {
        // The console wraps onto the next row first: as a line end here.
        if (last_row) {
            move_cursor(terminal, row, 1);
            set_attribute(terminal, console_attribute(screen, row, screen.console_columns));
            terminal.bytes += '\n';
            shift_mirror(terminal, 1, terminal.rows, 1);
        } else {
            ++row;
        }
        column = 1;
    }
    int shown_column = std::min(column, screen.columns);
    if (row <= terminal.rows && column > terminal.columns) move_cursor(terminal, row, terminal.columns);
    else if (row <= terminal.rows && (terminal.cursor_row != row || terminal.cursor_column != column))
        move_cursor(terminal, row, column);
    // A line end on the last row scrolls, and the row that comes in takes
    // the colours of the moment: past the screen's width, where nothing
    // draws over them, those must be the terminal's own.
    if (byte == '\n' && last_row && terminal.columns > screen.columns) reset_colours(terminal);
    else set_attribute(terminal, console_attribute(screen, row, shown_column));
    write_drawing(screen);
    if (byte == '\n') {
        // The next row is the terminal's to make; the model's blank row
        // replaces it at the next drawing.
        if (last_row) shift_mirror(terminal, 1, terminal.rows, 1);
        terminal.cursor_row = terminal.cursor_column = 0;
        return;
    }
    if (row <= terminal.rows && column <= terminal.columns) {
        terminal.cells[mirror_index(terminal, row, column)] =
            MirrorCell{byte, static_cast<std::uint8_t>(console_attribute(screen, row, shown_column)), true};
        if (column < terminal.columns) terminal.cursor_column = column + 1;
        else terminal.cursor_row = terminal.cursor_column = 0;
    } else if (row <= terminal.rows) {
        // Past the terminal's last column: the byte goes over that column
        // rather than wrapping onto a row the screen does not have it on,
        // and the column is drawn again from the model afterwards.
        terminal.cells[mirror_index(terminal, row, terminal.columns)] = MirrorCell{};
        terminal.cursor_row = terminal.cursor_column = 0;
    }
}

// The cursor shown where the shell is to go on, in the terminal's own
// colours, and written out.
void hand_cursor_to_shell(Screen& screen) {
    Terminal& terminal = screen.terminal;
    int row = 0, column = 0;
    cursor_for_the_shell(screen, &row, &column);
    if (terminal.cursor_row != row || terminal.cursor_column != column) move_cursor(terminal, row, column);
    reset_colours(terminal);
    terminal.bytes += "\x1b[?25h";
    terminal.cursor_hidden = false;
    write_drawing(screen);
}

// The terminal given back at the end: colours reset, cursor shown at the
// print position. Comes right after a flush.
void end_terminal(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.given_back) return;
    hand_cursor_to_shell(screen);
    terminal.given_back = true;
}

void terminal_end(Screen& screen) {
    if (screen.used) end_terminal(screen);
    platform::give_back_terminal_modes(screen.console);
}

// The same without drawing first, in one write made without allocating.
void give_back_terminal_now(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.given_back) return;
    terminal.given_back = true;
    char out[64];
    std::size_t length = 0;
    auto add = [&](const char* text) {
        while (*text && length < sizeof out) out[length++] = *text++;
    };
    auto add_number = [&](int value) {
        char digits[12];
        int count = 0;
        do digits[count++] = static_cast<char>('0' + value % 10);
        while ((value /= 10) > 0 && count < 12);
        while (count > 0 && length < sizeof out) out[length++] = digits[--count];
    };
    int row = 0, column = 0;
    cursor_for_the_shell(screen, &row, &column);
    add(terminal.colours ? "\x1b[r\x1b[0m\x1b[" : "\x1b[r\x1b[");
    add_number(row);
    add(";");
    add_number(column);
    add("H\x1b[?25h");
    platform::write_output(screen.console, out, length);
}

void terminal_give_back(Screen& screen) {
    if (screen.used) give_back_terminal_now(screen);
    platform::give_back_terminal_modes(screen.console);
}

// Nothing the terminal shows is known any more: it is cleared, and every
// cell of the program drawn again at the next flush.
void terminal_take_new_size(Screen& screen, int rows, int columns) {
    Terminal& terminal = screen.terminal;
    terminal.rows = rows;
    terminal.columns = columns;
    terminal.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), MirrorCell{});
    terminal.scrolls.clear();
    forget_terminal(terminal);
    // Before the first screen operation the terminal shows only its own
    // text, which the program leaves as it is.
    if (!screen.used) return;
    set_region(screen, 1, rows);
    reset_colours(terminal);
    terminal.bytes += "\x1b[H\x1b[2J";
}

// Before a stop: everything drawn, then the terminal given back as at an
// end, its modes included; the run goes on afterwards.
void terminal_release(Screen& screen) {
    bring_terminal_up_to_date(screen);
    Terminal& terminal = screen.terminal;
    if (screen.used) hand_cursor_to_shell(screen);
    forget_terminal(terminal);
    platform::give_back_terminal_modes(screen.console);
}

// After a stop: the modes taken again, the size asked, and everything
// drawn again.
void terminal_take_again(Screen& screen) {
    platform::take_terminal(screen.console);
    platform::ConsoleSize size = platform::terminal_size(screen.console);
    int rows = size.rows > 0 ? size.rows : screen.terminal.rows;
    int columns = size.columns > 0 ? size.columns : screen.terminal.columns;
    terminal_take_new_size(screen, rows, columns);
}

}  // namespace

void take_terminal_at_start(platform::Console& console, ScreenStart& found) {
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

void start_terminal(Screen& screen) {
    Terminal& terminal = screen.terminal;
    terminal = Terminal{};
    terminal.rows = screen.rows;
    terminal.columns = screen.columns;
    terminal.cells.assign(static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns), MirrorCell{});
    terminal.bytes.reserve(kDrawBufferBytes);
}

const Output kTerminalOutput = {
    .show_text = model_show_text,
    .end_line = model_end_line,
    .show_line = model_show_line,
    .tab_to_column = model_tab_to_column,
    .set_text_region = model_set_text_region,
    .scrolled = terminal_scrolled,
    .bell = terminal_bell,
    .operation_done = draw_if_due,
    .console_byte = terminal_console_byte,
    .flush = bring_terminal_up_to_date,
    .end = terminal_end,
    .give_back = terminal_give_back,
    .take_new_size = terminal_take_new_size,
    .release = terminal_release,
    .take_again = terminal_take_again,
};

}  // namespace screen
