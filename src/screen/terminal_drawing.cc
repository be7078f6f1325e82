#include "screen/terminal_drawing.h"

#include <algorithm>

#include "core/short_text.h"
#include "platform/console.h"
#include "platform/terminfo.h"
#include "screen/grid.h"
#include "screen/model.h"
#include "screen/terminal_output.h"

namespace screen {
namespace {

// Sends scrolls at once when more than this many of differing regions wait.
constexpr std::size_t kMaxPendingScrolls = 16;
// Redraws matching cells rather than end a run when the gap is at most
// this long, which is cheaper than placing the cursor again.
constexpr int kMaxGapInRun = 6;

// Gives the ANSI colour number of each PC colour 0-7.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Returns how light a PC colour is (its luma in the PC's palette), for the
// monochrome rendering.
constexpr int lightness(int pc_colour) {
    constexpr int kRgb[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                 {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                 {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                 {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    return 299 * kRgb[pc_colour][0] + 587 * kRgb[pc_colour][1] + 114 * kRgb[pc_colour][2];
}

std::size_t mirror_index(const Terminal& terminal, int row, int column) {
    return static_cast<std::size_t>((row - 1) * terminal.columns + (column - 1));
}

// Returns the rows and columns that both the model and the terminal have.
int drawn_rows(const Screen& screen) { return std::min(screen.rows, screen.terminal.rows); }
int drawn_columns(const Screen& screen) { return std::min(screen.columns, screen.terminal.columns); }

bool model_changed(const Screen& screen) {
    return screen.terminal.changed || screen.changes != screen.terminal.drawn_changes;
}

const std::string& colour_code(std::array<std::string, 16>& codes, const std::string& capability, int ansi) {
    std::string& code = codes[static_cast<std::size_t>(ansi)];
    if (code.empty()) code = platform::expand_capability(capability, ansi);
    return code;
}

void attributes_off(Terminal& terminal) {
    const TerminalCapabilities& caps = terminal.capabilities;
    terminal.bytes += caps.attributes_off;
    // Some entries' attributes off leave the line-drawing set too.
    if (!caps.line_drawing_off.empty() && caps.attributes_off.find(caps.line_drawing_off) != std::string::npos)
        terminal.line_drawing = LineDrawing::off;
}

void add_renditions(Terminal& terminal, std::uint8_t renditions) {
    const TerminalCapabilities& caps = terminal.capabilities;
    if (renditions & AttributeLook::kBold) terminal.bytes += caps.bold;
    if (renditions & AttributeLook::kBlink) terminal.bytes += caps.blink;
    if (renditions & AttributeLook::kReverse) terminal.bytes += caps.reverse;
}

void switch_line_drawing(Terminal& terminal, bool wanted) {
    const TerminalCapabilities& caps = terminal.capabilities;
    if (wanted) {
        if (terminal.line_drawing == LineDrawing::on) return;
        if (!terminal.line_drawing_enabled) {
            terminal.bytes += caps.line_drawing_enable;
            terminal.line_drawing_enabled = true;
        }
        terminal.bytes += caps.line_drawing_on;
        terminal.line_drawing = LineDrawing::on;
    } else if (terminal.line_drawing != LineDrawing::off) {
        terminal.bytes += caps.line_drawing_off;
        terminal.line_drawing = LineDrawing::off;
    }
}

void send_scrolls(Screen& screen) {
    Terminal& terminal = screen.terminal;
    for (const RegionScroll& scroll : terminal.scrolls) {
        int count = std::min(scroll.count, scroll.bottom - scroll.top + 1);
        set_region(screen, scroll.top, scroll.bottom);
        // Rows that come in are blank in the terminal's current colours;
        // past the screen's width, which nothing draws over, those must be
        // the terminal's own.
        if (terminal.columns > screen.columns) reset_colours(terminal);
        move_cursor(terminal, scroll.bottom, 1);
        for (int line = 0; line < count; ++line) terminal.bytes += terminal.capabilities.scroll_forward;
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
    bool line_drawing_used = terminal.glyphs.uses_line_drawing;
    for (int column = first; column <= last; ++column) {
        const Cell& cell = cell_at(screen, row, column);
        // Some terminals draw some non-ASCII glyphs two cells wide; placing
        // the next cell again keeps the row from drifting.
        if (!placed) move_cursor(terminal, row, column);
        set_attribute(terminal, cell.attribute);
        const GlyphCode& code = terminal.glyphs.codes[cell.byte];
        if (line_drawing_used) switch_line_drawing(terminal, code.line_drawing);
        terminal.bytes += code.text();
        placed = code.length == 1;
        terminal.cells[mirror_index(terminal, row, column)] = MirrorCell{cell.byte, cell.attribute, true};
    }
    // After the last column, or a glyph that may have been drawn wide, the
    // cursor's place depends on the terminal.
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

// Erases, in the terminal's own colours, what a row drawn over in place
// holds right of the grid, since nothing draws over it.
void erase_past_the_grid(Screen& screen, int row) {
    Terminal& terminal = screen.terminal;
    if (terminal.columns <= screen.columns || terminal.capabilities.erase_line.empty()) return;
    move_cursor(terminal, row, screen.columns + 1);
    reset_colours(terminal);
    terminal.bytes += terminal.capabilities.erase_line;
}

}  // namespace

void choose_looks(Terminal& terminal, bool colour_wanted) {
    const TerminalCapabilities& caps = terminal.capabilities;
    int colours = colour_wanted ? caps.colours : 0;
    for (int attribute = 0; attribute < 256; ++attribute) {
        int foreground = attribute & 0x0f, background = (attribute >> 4) & 0x07;
        bool bright = foreground >= 8;
        AttributeLook look;
        std::uint8_t renditions = 0;
        if (colours >= 16) {
            look.foreground = static_cast<std::int8_t>(kAnsiColour[foreground & 7] + (bright ? 8 : 0));
            look.background = static_cast<std::int8_t>(kAnsiColour[background]);
        } else if (colours >= 8) {
            look.foreground = static_cast<std::int8_t>(kAnsiColour[foreground & 7]);
            look.background = static_cast<std::int8_t>(kAnsiColour[background]);
            if (bright) renditions |= AttributeLook::kBold;
        } else {
            if (lightness(background) > lightness(foreground)) renditions |= AttributeLook::kReverse;
            if (bright) renditions |= AttributeLook::kBold;
        }
        if (attribute & 0x80) renditions |= AttributeLook::kBlink;
        if (caps.bold.empty()) renditions &= static_cast<std::uint8_t>(~AttributeLook::kBold);
        if (caps.blink.empty()) renditions &= static_cast<std::uint8_t>(~AttributeLook::kBlink);
        if (caps.reverse.empty()) renditions &= static_cast<std::uint8_t>(~AttributeLook::kReverse);
        look.renditions = renditions;
        terminal.looks[static_cast<std::size_t>(attribute)] = look;
    }
}

void move_cursor(Terminal& terminal, int row, int column) {
    terminal.bytes += platform::expand_capability_in_place(terminal.capabilities.cursor_address, row - 1, column - 1);
    terminal.cursor_row = row;
    terminal.cursor_column = column;
}

// Sends only the parts of the look that differ from what the terminal has;
// a rendition or colour that has to go is taken away by attributes off.
void set_attribute(Terminal& terminal, int attribute) {
    if (terminal.attribute == attribute) return;
    const AttributeLook& next = terminal.looks[static_cast<std::size_t>(attribute)];
    bool known = terminal.attribute >= 0;
    AttributeLook now = known ? terminal.looks[static_cast<std::size_t>(terminal.attribute)] : AttributeLook{};
    terminal.attribute = attribute;
    if (known && now == next) return;
    bool again = !known || (now.renditions & ~next.renditions) != 0 || (now.foreground >= 0 && next.foreground < 0) ||
                 (now.background >= 0 && next.background < 0);
    if (again) {
        attributes_off(terminal);
        now = AttributeLook{};
    }
    if (next.foreground >= 0 && next.foreground != now.foreground)
        terminal.bytes += colour_code(terminal.foreground_codes, terminal.capabilities.foreground, next.foreground);
    if (next.background >= 0 && next.background != now.background)
        terminal.bytes += colour_code(terminal.background_codes, terminal.capabilities.background, next.background);
    add_renditions(terminal, static_cast<std::uint8_t>(next.renditions & ~now.renditions));
}

void reset_colours(Terminal& terminal) {
    if (terminal.attribute >= 0 && terminal.looks[static_cast<std::size_t>(terminal.attribute)] == AttributeLook{}) {
        terminal.attribute = -1;
        return;
    }
    attributes_off(terminal);
    terminal.attribute = -1;
}

void leave_line_drawing(Terminal& terminal) {
    if (terminal.glyphs.uses_line_drawing) switch_line_drawing(terminal, false);
}

void set_region(Screen& screen, int top, int bottom) {
    Terminal& terminal = screen.terminal;
    if (terminal.region_top == top && terminal.region_bottom == bottom) return;
    terminal.bytes += platform::expand_capability_in_place(terminal.capabilities.scroll_region, top - 1, bottom - 1);
    terminal.region_top = top;
    terminal.region_bottom = bottom;
    // Setting the region homes the cursor.
    terminal.cursor_row = terminal.cursor_column = 0;
}

void shift_mirror(Terminal& terminal, int top, int bottom, int count) {
    std::size_t width = static_cast<std::size_t>(terminal.columns);
    auto row_start = [&](int row) { return terminal.cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * width); };
    int kept = bottom - top + 1 - count;
    if (kept > 0) std::copy(row_start(top + count), row_start(bottom + 1), row_start(top));
    std::fill(row_start(top + std::max(kept, 0)), row_start(bottom + 1), MirrorCell{});
}

// Forgets the terminal's state. A write cut off by a termination signal
// leaves the terminal between what was sent and what was meant, so the end
// draws every cell of the program again.
void forget_terminal(Terminal& terminal) {
    std::fill(terminal.cells.begin(), terminal.cells.end(), MirrorCell{});
    terminal.cursor_row = terminal.cursor_column = 0;
    terminal.region_top = terminal.region_bottom = 0;
    terminal.attribute = -1;
    terminal.line_drawing = LineDrawing::unknown;
    terminal.line_drawing_enabled = false;  // another program may have set the sets since
    terminal.cursor_hidden = false;
    terminal.changed = true;
}

void write_drawing(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!terminal.bytes.empty()) {
        // The bytes are swapped out first: a signal that ends the write must
        // not make the same scrolls go out twice.
        std::string out;
        out.swap(terminal.bytes);
        terminal.write_in_progress = true;
        platform::write_output(screen.console, out.data(), out.size());
        terminal.write_in_progress = false;
        out.clear();
        terminal.bytes.swap(out);
    }
    terminal.bell_due = false;
    terminal.last_written_ms = platform::milliseconds_now();
}

void draw_changes(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.write_in_progress) {
        terminal.write_in_progress = false;
        forget_terminal(terminal);
    }
    if (screen.cursor_hidden && !screen.key_wait && !terminal.cursor_hidden) {
        terminal.bytes += terminal.capabilities.cursor_invisible;
        terminal.cursor_hidden = true;
    }
    if (!model_changed(screen)) return;
    send_scrolls(screen);
    for (int row = 1; row <= drawn_rows(screen); ++row) {
        draw_row(screen, row);
        if (terminal.redraw_in_place) erase_past_the_grid(screen, row);
    }
    terminal.redraw_in_place = false;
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

// Rings the bell in order with the drawing before it, once per frame, so a
// listing full of bells does not flood the terminal.
void terminal_bell(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.bell_due) return;
    draw_changes(screen);
    terminal.bytes += terminal.capabilities.bell;
    terminal.bell_due = true;
}

bool frame_due(Screen& screen) {
    return platform::milliseconds_now() - screen.terminal.last_written_ms >= kDrawIntervalMs;
}

// Draws and writes when the last write is long enough ago. The model calls
// it once per draw pace (end_operation).
void draw_if_due(Screen& screen) {
    if (!model_changed(screen)) return;
    if (!frame_due(screen)) return;
    draw_changes(screen);
    write_drawing(screen);
}

void bring_terminal_up_to_date(Screen& screen) {
    draw_up_to_date(screen);
    write_drawing(screen);
}

void draw_up_to_date(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (!screen.used) return;
    draw_changes(screen);
    // Console output that follows scrolls the whole terminal; it starts at
    // the print position, goes on from where it left the cursor, and takes
    // the colours of the cells it lands on.
    set_region(screen, 1, terminal.rows);
    int row = screen.row, column = std::min(screen.column, screen.columns);
    if (screen.console_row > 0) {
        row = screen.console_row;
        // Past a full row the console's cursor waits on its last column.
        column = std::min(screen.console_column, screen.console_columns);
    }
    if (terminal.cursor_row != row || terminal.cursor_column != column) move_cursor(terminal, row, column);
    if (set_by_program(screen, row, column)) set_attribute(terminal, cell_at(screen, row, column).attribute);
    leave_line_drawing(terminal);
    if (screen.key_wait && terminal.cursor_hidden) {
        terminal.bytes += terminal.capabilities.cursor_normal;
        terminal.cursor_hidden = false;
    }
}

// Readies the terminal for a byte of console text: brings it up to date,
// puts the cursor where the console writes and takes the colours of the
// cell the byte lands on, so the byte (written by the console) shows as the
// model will hold it.
void terminal_console_byte(Screen& screen, std::uint8_t byte) {
    Terminal& terminal = screen.terminal;
    draw_changes(screen);
    set_region(screen, 1, terminal.rows);
    leave_line_drawing(terminal);
    int row = 0, column = 0;
    console_cursor(screen, &row, &column);
    bool last_row = row == screen.rows;
    if (byte == '\r') {
        if (terminal.cursor_row > 0) terminal.cursor_column = 1;
        write_drawing(screen);
        return;
    }
    if (byte != '\n' && column > screen.console_columns) {
        // The console wraps onto the next row first, as a line end would.
        if (last_row) {
            move_cursor(terminal, row, 1);
            set_attribute(terminal, console_attribute(screen, row, screen.console_columns));
            terminal.bytes += terminal.capabilities.scroll_forward;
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
    // A line end on the last row scrolls in a row in the current colours;
    // past the screen's width, where nothing draws over them, those must be
    // the terminal's own.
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
        // Past the terminal's last column the byte goes over that column
        // rather than wrap onto a row the screen does not have it on; the
        // column is drawn again from the model afterwards.
        terminal.cells[mirror_index(terminal, row, terminal.columns)] = MirrorCell{};
        terminal.cursor_row = terminal.cursor_column = 0;
    }
}

namespace {

bool has_control_byte(core::TextView text) {
    // Every control byte lies below 20h, which names seldom hold.
    if (core::is_short_text(text.size()) && !core::short_text_has_byte_below(text, kFirstGlyphByte)) return false;
    return std::any_of(text.begin(), text.end(), [](char byte) { return is_control_byte(static_cast<std::uint8_t>(byte)); });
}

}  // namespace

bool takes_lines_held_back(const Screen& screen) {
    return screen.output->show_line == terminal_show_line && screen.used && screen.row == screen.region_bottom &&
           screen.column == 1 && screen.region_top < screen.region_bottom;
}

bool takes_line_blocks_held_back(const Screen& screen) {
    return takes_lines_held_back(screen) && screen.columns >= static_cast<int>(kHeldLinesBlock);
}

void terminal_show_line(Screen& screen, core::TextView text) {
    // A line from the first column that fits in the bottom row needs only
    // its glyphs and a scroll of the region, so it can be held back.
    if (takes_lines_held_back(screen) && text.size() <= static_cast<std::size_t>(screen.columns) && !has_control_byte(text))
        hold_line_back(screen, text);
    else
        model_show_line(screen, text);
}

std::size_t names_before_draw(const Screen& screen) {
    return static_cast<std::size_t>(
        std::clamp<int>((screen.operations_until_draw + 1) / 2, 1, static_cast<int>(kMostNamesBeforeDraw)));
}

}  // namespace screen
