#include "screen/renderer.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "screen/cp437.h"

namespace screen {
namespace {

// Drawing goes out at most this often while the program writes; the
// terminal is always brought fully up to date at a flush.
constexpr long long kDrawIntervalMs = 40;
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

// Sends only the parts of the attribute that differ from what the terminal has.
void set_attribute(Terminal& terminal, int attribute) {
    if (terminal.attribute == attribute) return;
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

void set_region(Screen& screen, int top, int bottom) {
    Terminal& terminal = screen.terminal;
    if (terminal.region_top == top && terminal.region_bottom == bottom) return;
    if (top == 1 && bottom == screen.rows) {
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
void shift_mirror(Screen& screen, int top, int bottom, int count) {
    Terminal& terminal = screen.terminal;
    std::size_t width = static_cast<std::size_t>(screen.columns);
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
        move_cursor(terminal, scroll.bottom, 1);
        terminal.bytes.append(static_cast<std::size_t>(count), '\n');
        shift_mirror(screen, scroll.top, scroll.bottom, count);
        terminal.cursor_row = terminal.cursor_column = 0;
    }
    terminal.scrolls.clear();
}

bool needs_drawing(const Screen& screen, std::size_t at) {
    if (!screen.set_by_program[at]) return false;
    const MirrorCell& shown = screen.terminal.cells[at];
    const Cell& cell = screen.cells[at];
    return !shown.known || shown.byte != cell.byte || shown.attribute != cell.attribute;
}

void draw_run(Screen& screen, int row, int first, int last) {
    Terminal& terminal = screen.terminal;
    move_cursor(terminal, row, first);
    bool placed = true;
    for (int column = first; column <= last; ++column) {
        std::size_t at = cell_index(screen, row, column);
        const Cell& cell = screen.cells[at];
        // Some terminals draw some of the non-ASCII glyphs two cells wide:
        // the cell after one is placed again, so the row cannot drift.
        if (!placed) move_cursor(terminal, row, column);
        set_attribute(terminal, cell.attribute);
        std::string_view glyph = glyph_utf8(cell.byte);
        terminal.bytes += glyph;
        placed = glyph.size() == 1;
        terminal.cells[at] = MirrorCell{cell.byte, cell.attribute, true};
    }
    // Where the cursor stands after the last column, or after a glyph that
    // may have been drawn wide, depends on the terminal.
    if (last < screen.columns && placed) terminal.cursor_column = last + 1;
    else terminal.cursor_row = terminal.cursor_column = 0;
}

void draw_row(Screen& screen, int row) {
    int column = 1;
    while (column <= screen.columns) {
        if (!needs_drawing(screen, cell_index(screen, row, column))) {
            ++column;
            continue;
        }
        int first = column, last = column;
        for (int next = column + 1; next <= screen.columns && next - last <= kMaxGapInRun + 1; ++next) {
            std::size_t at = cell_index(screen, row, next);
            if (!screen.set_by_program[at]) break;
            if (needs_drawing(screen, at)) last = next;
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

}  // namespace

void start_terminal(Screen& screen) {
    screen.terminal.cells.assign(screen.cells.size(), MirrorCell{});
    screen.terminal.bytes.reserve(kDrawBufferBytes);
}

void note_scroll(Screen& screen, int top, int bottom) {
    Terminal& terminal = screen.terminal;
    if (!terminal.active) return;
    terminal.changed = true;
    if (!terminal.scrolls.empty() && terminal.scrolls.back().top == top && terminal.scrolls.back().bottom == bottom) {
        ++terminal.scrolls.back().count;
        return;
    }
    terminal.scrolls.push_back({top, bottom, 1});
    if (terminal.scrolls.size() > kMaxPendingScrolls) draw_changes(screen);
}

void ring_bell(Screen& screen) {
    ++screen.bells_rung;
    if (!screen.terminal.active) return;
    draw_changes(screen);
    screen.terminal.bytes += '\a';
}

void draw_changes(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!terminal.active) return;
    if (terminal.write_in_progress) {
        terminal.write_in_progress = false;
        forget_terminal(terminal);
    }
    if (screen.cursor_hidden && !terminal.cursor_hidden) {
        terminal.bytes += "\x1b[?25l";
        terminal.cursor_hidden = true;
    }
    if (!terminal.changed) return;
    send_scrolls(screen);
    for (int row = 1; row <= screen.rows; ++row) draw_row(screen, row);
    terminal.changed = false;
    if (terminal.bytes.size() >= kDrawBufferBytes) write_drawing(screen);
}

void draw_if_due(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!terminal.active || !terminal.changed) return;
    if (platform::milliseconds_now() - terminal.last_written_ms < kDrawIntervalMs) return;
    draw_changes(screen);
    write_drawing(screen);
}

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
    set_region(screen, 1, screen.rows);
    int row = screen.row, column = std::min(screen.column, screen.columns);
    if (terminal.console_row > 0) {
        row = terminal.console_row;
        column = terminal.console_column;
    }
    if (terminal.cursor_row != row || terminal.cursor_column != column) move_cursor(terminal, row, column);
    if (set_by_program(screen, row, column)) set_attribute(terminal, cell_at(screen, row, column).attribute);
    write_drawing(screen);
}

void terminal_follows_console_line_end(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!screen.used) return;
    int row = terminal.cursor_row > 0 ? terminal.cursor_row : screen.row;
    // The console wrote on this row behind the renderer's back: what it shows
    // there now is the terminal's, never to be drawn over.
    std::size_t first = cell_index(screen, row, 1), end = first + static_cast<std::size_t>(screen.columns);
    std::fill(terminal.cells.begin() + static_cast<std::ptrdiff_t>(first),
              terminal.cells.begin() + static_cast<std::ptrdiff_t>(end), MirrorCell{});
    std::fill(screen.set_by_program.begin() + static_cast<std::ptrdiff_t>(first),
              screen.set_by_program.begin() + static_cast<std::ptrdiff_t>(end), 0);
    if (row < screen.rows) {
        ++row;
    } else {
        // The whole screen moved up, the grid with it.
        shift_mirror(screen, 1, screen.rows, 1);
        std::size_t width = static_cast<std::size_t>(screen.columns);
        std::copy(screen.cells.begin() + static_cast<std::ptrdiff_t>(width), screen.cells.end(), screen.cells.begin());
        std::copy(screen.set_by_program.begin() + static_cast<std::ptrdiff_t>(width), screen.set_by_program.end(),
                  screen.set_by_program.begin());
        std::fill(screen.set_by_program.end() - static_cast<std::ptrdiff_t>(width), screen.set_by_program.end(), 0);
    }
    terminal.cursor_row = terminal.console_row = row;
    terminal.cursor_column = terminal.console_column = 1;
}

void end_terminal(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.given_back) return;
    // After console output the cursor is where the console left it, which
    // the mirror follows only at line ends.
    int column = std::min(screen.column, screen.columns);
    if (terminal.console_row > 0 || terminal.cursor_row != screen.row || terminal.cursor_column != column)
        move_cursor(terminal, screen.row, column);
    terminal.bytes += "\x1b[0m\x1b[?25h";
    terminal.attribute = -1;
    terminal.cursor_hidden = false;
    write_drawing(screen);
    terminal.given_back = true;
}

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
    add("\x1b[r\x1b[0m\x1b[");
    add_number(screen.row);
    add(";");
    add_number(std::min(screen.column, screen.columns));
    add("H\x1b[?25h");
    platform::write_output(screen.console, out, length);
}

}  // namespace screen
