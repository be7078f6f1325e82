#include "screen/screen.h"

#include <algorithm>

#include "core/fatal.h"
#include "platform/console.h"
#include "platform/charset.h"
#include "platform/console_io.h"
#include "screen/grid.h"
#include "screen/model.h"
#include "numbers/number_text.h"
#include "screen/redirected.h"
#include "screen/terminal_output.h"
#include "screen/screen_state.h"

namespace screen {
namespace {
void start_screen_from(Screen& screen, const ScreenStart& found, const TerminalCapabilities& capabilities);
}  // namespace

void start_screen(Screen& screen) {
    ScreenStart found;
    found.redirected = !platform::output_is_terminal(screen.console);
    TerminalCapabilities capabilities;
    // The terminal database and the locale are read only for a terminal.
    if (!found.redirected) {
        platform::TerminalKind kind = platform::terminal_kind();
        found.terminal_name = kind.name;
        found.colours = kind.colours;
        capabilities = read_capabilities(found.terminal_name);
        found.plain_terminal = !can_draw_screen(capabilities);
        // Reads the locale while the terminal answers the cursor query.
        auto read_charset = [&found] { found.charset = platform::locale_charset(); };
        // A plain terminal is sent no cursor query, so the character set is read directly;
        // otherwise the reader is handed to take_terminal_at_start to run during the wait.
        if (found.plain_terminal) read_charset();
        else take_terminal_at_start(screen.console, capabilities, found, read_charset);
    }
    start_screen_from(screen, found, capabilities);
}

void start_screen_with(Screen& screen, const ScreenStart& found) {
    TerminalCapabilities capabilities;
    if (found.terminal) capabilities = read_capabilities(found.terminal_name);
    start_screen_from(screen, found, capabilities);
}

namespace {
void start_screen_from(Screen& screen, const ScreenStart& found, const TerminalCapabilities& capabilities) {
    // A grid needs a row that scrolls and the bottom row below it.
    screen.rows = std::max(found.rows, 2);
    screen.columns = std::max(found.columns, 1);
    start_grid(screen);
    screen.row = std::clamp(found.cursor_row, 1, screen.rows);
    screen.column = std::clamp(found.cursor_column, 1, screen.columns);
    screen.foreground = 7;
    screen.background = 0;
    screen.attribute = 0x07;
    screen.region_top = 1;
    screen.region_bottom = screen.rows - 1;
    screen.asked_region_top = screen.asked_region_bottom = 0;
    screen.console_row = screen.console_column = 0;
    screen.console_columns = screen.columns;
    screen.redirected = found.redirected;
    screen.pending_scroll = false;
    screen.used = false;
    screen.cursor_hidden = false;
    screen.ended = false;
    screen.bells_rung = 0;
    screen.operations_until_draw = 1;
    screen.lines_to_show = Screen::LinesToShow{};
    if (screen.row == screen.rows) {
        screen.row = screen.rows - 1;
        screen.pending_scroll = true;
    }
    screen.stream = Stream{};
    screen.terminal = Terminal{};
    if (found.redirected || found.plain_terminal) {
        screen.output = &kStreamOutput;
        screen.stream.buffer.resize(kRedirectedBufferBytes);
        if (!found.redirected) start_stream_on_terminal(screen, found.charset);
    } else if (found.terminal) {
        screen.output = &kTerminalOutput;
        start_terminal(screen, capabilities, found.charset, found.colours);
    } else {
        screen.output = &kMemoryOutput;
    }
}
}  // namespace

// Blanks the scrolling region and the bottom row only. With 25 rows and a region of 5 to 10, rows
// 1 to 4 and 11 to 24 keep their text, and printing resumes at row 5, column 1.
void clear_screen(Screen& screen) {
    begin_operation(screen, true);
    blank_rows(screen, screen.region_top, screen.region_bottom, screen.attribute);
    blank_rows(screen, screen.rows, screen.rows, screen.attribute);
    screen.row = screen.region_top;
    screen.column = 1;
    end_operation(screen);
}

void set_colours(Screen& screen, int foreground, int background) {
    // Checked before the operation begins, so a bad value is reported with the old colours still
    // in place.
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        core::raise_error(core::kIllegalFunctionCall);
    begin_operation(screen, false);
    screen.foreground = foreground;
    screen.background = background;
    // Foregrounds from 16 up set the blink bit, and backgrounds wrap at 8. Foreground 20 on
    // background 9 gives 0x80 + 16 + 4 = 0x94.
    screen.attribute = static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) + 16 * (background % 8) + foreground % 16);
}

void show_text(Screen& screen, core::TextView text) { screen.output->show_text(screen, text); }

void end_line(Screen& screen) { screen.output->end_line(screen); }

void show_line(Screen& screen, core::TextView text) { screen.output->show_line(screen, text); }

void tab_to_column(Screen& screen, int column) { screen.output->tab_to_column(screen, column); }

void set_text_region(Screen& screen, int top, int bottom) { screen.output->set_text_region(screen, top, bottom); }

void show_number(Screen& screen, float value) { show_text(screen, numbers::number_text(value) + " "); }

void flush_screen(Screen& screen) {
    settle_lines(screen);
    screen.output->flush(screen);
}

void follow_console_line_end(Screen& screen) {
    screen.column = 1;
    // With 25 rows and a region of 1 to 24, row 25 goes to 24, row 24 stays, and row 10 goes to
    // 11.
    if (screen.row == screen.rows) screen.row = screen.region_bottom;
    else if (screen.row != screen.region_bottom) ++screen.row;
}

void show_console_text(Screen& screen, core::TextView bytes) {
    flush_screen(screen);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::uint8_t byte = static_cast<std::uint8_t>(bytes[at]);
        // The order matters: the output prepares cursor and colours from the model as it stands
        // before the byte, then the byte is written, and only then does the model take it.
        screen.output->console_byte(screen, byte);
        platform::write_output(screen.console, reinterpret_cast<const char*>(&byte), 1);
        model_console_byte(screen, byte);
        // The pair must lie within one call: an LF that opens the text is not matched with a CR
        // that closed the previous one.
        if (byte == '\n' && at > 0 && bytes[at - 1] == '\r') follow_console_line_end(screen);
    }
    flush_screen(screen);
}

void begin_key_wait(Screen& screen, core::TextView prompt) {
    show_console_text(screen, prompt);
    screen.key_prompt.assign(prompt.data(), prompt.size());
    screen.key_wait = true;
    // Flushed again because key_wait was not yet set during the flushes inside show_console_text.
    flush_screen(screen);
}

void end_key_wait(Screen& screen) {
    screen.key_wait = false;
    screen.key_prompt.clear();
}

void end_screen(Screen& screen) {
    if (screen.ended) return;
    // Leaves the update to the output's end, so that a terminal's last
    // drawing goes out in one write with its give-back.
    settle_lines(screen);
    screen.output->end(screen);
    if (screen.used) {
        screen.region_top = 1;
        screen.region_bottom = screen.rows - 1;
        screen.asked_region_top = screen.asked_region_bottom = 0;
        screen.foreground = 7;
        screen.background = 0;
        screen.attribute = 0x07;
    }
    // Set last, so give_back_terminal still acts if it is called before the end has completed.
    screen.ended = true;
}

void give_back_terminal(Screen& screen) {
    if (screen.ended) return;
    settle_lines(screen);
    screen.output->give_back(screen);
}

bool output_redirected(const Screen& screen) { return screen.redirected; }

platform::OutputFailure output_failure(const Screen& screen) { return platform::output_failure_of(screen.console.write_error); }

}  // namespace screen
