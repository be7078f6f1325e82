// Takes the terminal at start, gives it back at the end or before a stop,
// takes it again after, and follows a new size. Every redraw after a change
// goes over what the terminal holds, row by row, with no clear.
#include <algorithm>
#include <string_view>

#include "platform/console.h"
#include "platform/terminfo.h"
#include "screen/terminal_drawing.h"
#include "screen/model.h"
#include "screen/terminal_output.h"

namespace screen {
namespace {

constexpr int kCursorReplyTimeoutMs = 200;

// Finds where to leave the cursor for the shell: at the print position, or
// where the console left it once console text was written (below that text
// even past the region's last row), so the shell never writes over it.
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

// Shows the cursor where the shell goes on, in the terminal's own colours
// and character set, and writes it out.
void hand_cursor_to_shell(Screen& screen) {
    Terminal& terminal = screen.terminal;
    int row = 0, column = 0;
    cursor_for_the_shell(screen, &row, &column);
    if (terminal.cursor_row != row || terminal.cursor_column != column) move_cursor(terminal, row, column);
    reset_colours(terminal);
    leave_line_drawing(terminal);
    terminal.bytes += terminal.capabilities.cursor_normal;
    terminal.cursor_hidden = false;
    write_drawing(screen);
}

// Gives the terminal back at the end, right after a flush: colours reset,
// cursor shown where the shell goes on.
void end_terminal(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.given_back) return;
    hand_cursor_to_shell(screen);
    terminal.given_back = true;
}

// Sends the last drawing and the give-back in one write.
void terminal_end(Screen& screen) {
    draw_up_to_date(screen);
    if (screen.used) end_terminal(screen);
    write_drawing(screen);
    platform::give_back_terminal_modes(screen.console);
}

// Gives the terminal back without drawing, in one write that takes no
// memory (it also ends a start that ran out of it): the sequences are short,
// and a parameterised one comes back in the library's own buffer.
void give_back_terminal_now(Screen& screen) {
    Terminal& terminal = screen.terminal;
    if (terminal.given_back) return;
    terminal.given_back = true;
    int row = 0, column = 0;
    cursor_for_the_shell(screen, &row, &column);
    const TerminalCapabilities& caps = terminal.capabilities;
    char out[256];
    std::size_t length = 0;
    auto add = [&](std::string_view text) {
        std::size_t room = sizeof out - length;
        std::size_t taken = text.size() < room ? text.size() : room;
        text.copy(out + length, taken);
        length += taken;
    };
    add(platform::expand_capability_in_place(caps.scroll_region, 0, terminal.rows - 1));
    add(caps.attributes_off);
    if (terminal.glyphs.uses_line_drawing) add(caps.line_drawing_off);
    add(platform::expand_capability_in_place(caps.cursor_address, row - 1, column - 1));
    add(caps.cursor_normal);
    platform::write_output(screen.console, out, length);
}

void terminal_give_back(Screen& screen) {
    if (screen.used) give_back_terminal_now(screen);
    platform::give_back_terminal_modes(screen.console);
}

// Takes a new size and forgets what the terminal shows, so the next flush
// draws every row of the program again over what it holds.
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
    terminal.redraw_in_place = true;
}

// Draws everything before a stop, then gives the terminal back as at an
// end, modes included; the run goes on afterwards.
void terminal_release(Screen& screen) {
    bring_terminal_up_to_date(screen);
    Terminal& terminal = screen.terminal;
    if (screen.used) hand_cursor_to_shell(screen);
    forget_terminal(terminal);
    platform::give_back_terminal_modes(screen.console);
}

// Takes the modes again after a stop, asks the size and draws everything
// again.
void terminal_take_again(Screen& screen) {
    platform::take_terminal(screen.console);
    platform::ConsoleSize size = platform::terminal_size(screen.console);
    int rows = size.rows > 0 ? size.rows : screen.terminal.rows;
    int columns = size.columns > 0 ? size.columns : screen.terminal.columns;
    terminal_take_new_size(screen, rows, columns);
}

}  // namespace

void take_terminal_at_start(platform::Console& console, const TerminalCapabilities& capabilities, ScreenStart& found,
                            const std::function<void()>& meanwhile) {
    found.terminal = true;
    platform::take_terminal(console);
    platform::ConsoleSize size = platform::terminal_size(console);
    if (size.rows > 0 && size.columns > 0) {
        found.rows = size.rows;
        found.columns = size.columns;
    }
    int row = 0, column = 0;
    bool meanwhile_run = false;
    auto run_meanwhile = [&] {
        meanwhile_run = true;
        meanwhile();
    };
    bool answered = !capabilities.cursor_query.empty() &&
                    platform::ask_cursor_position(console, capabilities.cursor_query, kCursorReplyTimeoutMs, &row,
                                                  &column, run_meanwhile);
    if (!meanwhile_run) meanwhile();
    if (answered) {
        found.cursor_row = row;
        found.cursor_column = column;
    } else {
        found.cursor_row = found.rows;
        found.cursor_column = 1;
    }
}

void start_terminal(Screen& screen, const TerminalCapabilities& capabilities, const std::string& charset,
                    bool colour_wanted) {
    Terminal& terminal = screen.terminal;
    terminal = Terminal{};
    terminal.capabilities = capabilities;
    terminal.glyphs = make_glyph_set(charset, capabilities.line_drawing_map);
    choose_looks(terminal, colour_wanted);
    terminal.rows = screen.rows;
    terminal.columns = screen.columns;
    terminal.cells.assign(static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns), MirrorCell{});
    terminal.bytes.reserve(kDrawBufferBytes);
    // Counts the start as a write: the first frame waits its interval like
    // every other, so a run that ends within it is drawn once, at its end.
    terminal.last_written_ms = platform::milliseconds_now();
}

const Output kTerminalOutput = {
    .show_text = model_show_text,
    .end_line = model_end_line,
    .show_line = terminal_show_line,
    .tab_to_column = model_tab_to_column,
    .set_text_region = model_set_text_region,
    .scrolled = terminal_scrolled,
    .bell = terminal_bell,
    .operation_done = draw_if_due,
    .frame_due = frame_due,
    .console_byte = terminal_console_byte,
    .flush = bring_terminal_up_to_date,
    .end = terminal_end,
    .give_back = terminal_give_back,
    .take_new_size = terminal_take_new_size,
    .release = terminal_release,
    .take_again = terminal_take_again,
    .shows_key_prompt_again = false,
};

}  // namespace screen
