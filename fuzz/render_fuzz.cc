// Fuzzes the renderer through a terminal emulator (libvterm). Checks at
// every flush that cells the program set show as the model has them
// (glyph, colours, blink) and cells it never set show what they held at
// start, moved by the scrolls since; at the end, that the cursor shows at
// the print position. Console text (the fatal error report) is checked
// alike, and once begun only more of it follows. A new size clears the
// terminal; then only cells it has room for are looked at.
extern "C" {
#include <vterm.h>
}

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screen/testing/terminal_reading.h"
#include "screen_model.h"
#include "screen_ops.h"

namespace {

using fuzz::check;
using fuzz::From;
using fuzz::Model;
using fuzz::Op;
using fuzz::OpKind;

// Returns what a cell showed before the program started: letters no PC
// character is shown as, so that none can pass for the program's own.
char32_t found_glyph(int row, int column) { return U'\u0100' + static_cast<char32_t>((row * 7 + column) % 128); }

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

struct Emulator {
    VTerm* vt = nullptr;
    VTermScreen* vts = nullptr;
    bool cursor_visible = true;
    std::FILE* file = nullptr;  // where the renderer writes
    off_t read = 0;

    Emulator(int rows, int columns) {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vts = vterm_obtain_screen(vt);
        static VTermScreenCallbacks callbacks = {};
        callbacks.settermprop = [](VTermProp property, VTermValue* value, void* user) {
            if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursor_visible = value->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(vts, &callbacks, this);
        vterm_screen_reset(vts, 1);
        file = std::tmpfile();
        check(file != nullptr, "no file for the renderer's output");
    }
    ~Emulator() {
        vterm_free(vt);
        std::fclose(file);
    }
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    // Feeds the emulator everything written since the last time in one
    // piece: libvterm takes a UTF-8 sequence split over two inputs, right
    // after a printable character, for a bad one.
    void take_output() {
        std::string bytes;
        char buffer[16384];
        for (;;) {
            ssize_t got = pread(fileno(file), buffer, sizeof buffer, read);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            read += got;
        }
        feed(bytes);
    }
    VTermScreenCell cell(int row, int column) {
        VTermScreenCell c;
        vterm_screen_get_cell(vts, VTermPos{row - 1, column - 1}, &c);
        return c;
    }
    VTermPos cursor() {
        VTermPos position;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
        return position;
    }
};

// Returns the PC colour number of a colour the emulator shows; -1 for its
// default colour, -2 for one the PC palette does not have.
int pc_colour(const VTermColor& colour, bool default_colour) {
    if (default_colour) return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
    int index = colour.indexed.idx;
    return index < 16 ? screen::testing::pc_colour_of_ansi(index) : -2;
}

// Checks the cells the terminal has room for against the model.
void check_terminal(Emulator& emulator, Model& model, int rows, int columns, const std::string& about) {
    for (int r = 1; r <= std::min(model.rows, rows); ++r)
        for (int c = 1; c <= std::min(model.columns, columns); ++c) {
            const fuzz::ModelCell& expected = model.at(r, c);
            if (expected.from == From::kUnknown) continue;
            const VTermScreenCell shown = emulator.cell(r, c);
            const std::string where = "cell " + std::to_string(r) + "," + std::to_string(c) + ": ";
            if (expected.from == From::kFound) {
                if (shown.chars[0] != found_glyph(expected.found_row, expected.found_column))
                    fuzz::finding(where + "what the terminal had there is gone: " + about);
                continue;
            }
            // A cell the terminal erased holds no character, which shows as a blank.
            const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
            const int foreground = pc_colour(shown.fg, VTERM_COLOR_IS_DEFAULT_FG(&shown.fg));
            const int background = pc_colour(shown.bg, VTERM_COLOR_IS_DEFAULT_BG(&shown.bg));
            // Before the program has used the screen it has set no colours on
            // the terminal: light grey on black is the terminal's own there.
            const bool own_colours = !model.used && expected.attribute == 0x07 && foreground == -1 && background == -1;
            if (glyph != screen::testing::glyph_of(expected.byte) ||
                (!own_colours && (foreground != (expected.attribute & 0x0f) ||
                                  background != ((expected.attribute >> 4) & 0x07))) ||
                (shown.attrs.blink != 0) != ((expected.attribute & 0x80) != 0))
                fuzz::finding(where + "shows " + std::to_string(glyph) + " in " + std::to_string(foreground) +
                              " on " + std::to_string(background) + ", the grid has byte " +
                              std::to_string(expected.byte) + " attribute " + std::to_string(expected.attribute) +
                              ": " + about);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    screen::ScreenStart found = fuzz::start_from(input);
    // The terminal's size is what the grid takes: at least two rows.
    found.rows = std::max(found.rows, 2);
    found.columns = std::max(found.columns, 1);
    found.cursor_row = std::clamp(found.cursor_row, 1, found.rows);
    found.cursor_column = std::clamp(found.cursor_column, 1, found.columns);
    found.terminal = true;
    const std::vector<Op> ops = fuzz::ops_from(input);

    Emulator emulator(found.rows, found.columns);
    std::string before;
    for (int r = 1; r <= found.rows; ++r) {
        before += "\x1b[" + std::to_string(r) + ";1H";
        for (int c = 1; c <= found.columns; ++c) before += utf8(found_glyph(r, c));
    }
    emulator.feed(before + "\x1b[" + std::to_string(found.cursor_row) + ";" + std::to_string(found.cursor_column) + "H");

    screen::Screen screen;
    screen::start_screen_with(screen, found);
    screen.console.output_handle = fileno(emulator.file);
    Model model;
    model.start(found);
    int terminal_rows = found.rows, terminal_columns = found.columns;

    bool console_began = false;
    for (std::size_t step = 0; step < ops.size(); ++step) {
        const Op& op = ops[step];
        if (console_began && op.kind != OpKind::kConsoleText) continue;
        auto about = [&] { return "step " + std::to_string(step) + ", " + fuzz::described(op); };
        if (op.kind == OpKind::kResize) {
            // No terminal has no rows; one of a single row has no room for
            // the grid's scrolling row and the bottom row below it.
            if (op.a <= 1 || op.b <= 0) continue;
            // The terminal takes its new size and is cleared and drawn again:
            // what it had at start is gone.
            vterm_set_size(emulator.vt, op.a, op.b);
            terminal_rows = op.a, terminal_columns = op.b;
            screen::resize_screen(screen, op.a, op.b);
            screen::flush_screen(screen);
            model.take_state_of(screen);
            emulator.take_output();
            check_terminal(emulator, model, terminal_rows, terminal_columns, about());
            continue;
        }
        const int error = fuzz::apply(screen, op);
        const int expected_error = model.apply(op);
        check(error == expected_error, "error " + std::to_string(error) + ", expected " +
                                           std::to_string(expected_error) + ": " + about());
        if (error != 0) break;  // the program ends here
        console_began |= op.kind == OpKind::kConsoleText;
        if (op.kind == OpKind::kFlush || op.kind == OpKind::kConsoleText) {
            screen::flush_screen(screen);
            emulator.take_output();
            check_terminal(emulator, model, terminal_rows, terminal_columns, about());
        }
    }
    screen::end_screen(screen);
    emulator.take_output();
    check_terminal(emulator, model, terminal_rows, terminal_columns, "at the end");
    if (model.used) {
        // The cursor is given back where the console left it, or else at
        // the print position.
        int row = model.row, column = std::min(model.column, model.columns);
        if (model.console_row > 0) row = model.console_row, column = model.console_column;
        row = std::min(row, terminal_rows);
        column = std::min(column, terminal_columns);
        const VTermPos cursor = emulator.cursor();
        check(cursor.row + 1 == row && cursor.col + 1 == column,
              "the cursor ends at " + std::to_string(cursor.row + 1) + "," + std::to_string(cursor.col + 1) +
                  ", not at " + std::to_string(row) + "," + std::to_string(column));
        check(emulator.cursor_visible, "the cursor is not shown again");
    }
    return 0;
}
