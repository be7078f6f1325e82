// Models the text screen plainly for the fuzz targets on a grid of any size:
// text byte by byte through the byte rule, line ends, scrolls, the fit rule,
// tabs, colours, region, bells, and where each cell's content comes from.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

#include "numbers/number_text.h"
#include "screen_ops.h"

namespace fuzz {

// Tells where a cell's content comes from: the program, the terminal as
// found at start (from the cell at found_row, found_column there, moved by
// scrolls since), or somewhere the model cannot tell (the console wrote
// over it, or the terminal scrolled it in).
enum class From { kProgram, kFound, kUnknown };

struct ModelCell {
    std::uint8_t byte = ' ', attribute = 0x07;
    From from = From::kFound;
    int found_row = 0, found_column = 0;
};

struct Model {
    int rows = 0, columns = 0;
    std::vector<ModelCell> cells;
    int row = 1, column = 1;
    int top = 1, bottom = 1;
    std::uint8_t attribute = 0x07;
    bool used = false, pending_scroll = false;
    int bells = 0;

    ModelCell& at(int r, int c) { return cells[static_cast<std::size_t>((r - 1) * columns + (c - 1))]; }

    void start(const screen::ScreenStart& found) {
        rows = std::max(found.rows, 2);
        columns = std::max(found.columns, 1);
        cells.assign(static_cast<std::size_t>(rows * columns), ModelCell{});
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) at(r, c).found_row = r, at(r, c).found_column = c;
        row = std::clamp(found.cursor_row, 1, rows);
        column = std::clamp(found.cursor_column, 1, columns);
        top = 1;
        bottom = rows - 1;
        console_columns = columns;
        if (row == rows) {
            row = rows - 1;
            pending_scroll = true;
        }
    }
    void begin() {
        if (used) return;
        used = true;
        if (pending_scroll) scroll(1, rows - 1, 0x07);
        pending_scroll = false;
    }
    void blank(int r, std::uint8_t a) {
        for (int c = 1; c <= columns; ++c) at(r, c) = {' ', a, From::kProgram};
    }
    void scroll(int first, int last, std::uint8_t a) {
        for (int r = first; r < last; ++r)
            for (int c = 1; c <= columns; ++c) at(r, c) = at(r + 1, c);
        blank(last, a);
    }
    void line_end() {
        column = 1;
        if (row == rows) row = bottom;
        if (row == bottom) scroll(top, bottom, attribute);
        else ++row;
    }
    void clear() {
        for (int r = top; r <= bottom; ++r) blank(r, attribute);
        blank(rows, attribute);
        row = top;
        column = 1;
    }
    void glyph(std::uint8_t byte) {
        if (column == columns + 1) line_end();
        at(row, column++) = {byte, attribute, From::kProgram};
    }
    bool in_region() const { return row >= top && row <= bottom; }
    void byte(std::uint8_t b) {
        switch (b) {
        case 0x07: ++bells; break;
        case 0x09:
            do glyph(' ');
            while ((column - 1) % 8 != 0 && column <= columns);
            break;
        case 0x0a:
        case 0x0d: line_end(); break;
        case 0x0b: row = top, column = 1; break;
        case 0x0c: clear(); break;
        case 0x1c:
            if (column + 1 <= columns) ++column;
            else if (in_region() && row < bottom) ++row, column = 1;
            break;
        case 0x1d:
            if (column > 1) --column;
            else if (in_region() && row > top) --row, column = columns;
            break;
        case 0x1e:
            if (in_region() && row > top) --row;
            break;
        case 0x1f:
            if (in_region() && row < bottom) ++row;
            break;
        default: glyph(b); break;
        }
    }
    void text(std::string_view t) {
        begin();
        const int room = columns + 1 - column;
        const bool longer = t.size() >= 256 || room < 0 || t.size() > static_cast<std::size_t>(room);
        if (longer && column != 1) line_end();
        for (char c : t) byte(static_cast<std::uint8_t>(c));
    }
    // Console text (the fatal error report, the key prompt) goes where the
    // console's cursor is, as a terminal writes it. A glyph takes the
    // colours of the cell it lands on (light grey on black where the
    // program never wrote) and wraps past the last column (the terminal's,
    // when a new size made it narrower than the grid); CR goes to column 1;
    // LF goes to the next row, and on the last row moves the whole screen
    // up, the new row blank in the colours the cursor stood on. Each CR LF
    // moves the print position on as a line end would, without a scroll.
    int console_row = 0, console_column = 0;
    int console_columns = 0;
    std::uint8_t console_colours(int r, int c) { return at(r, c).from == From::kProgram ? at(r, c).attribute : 0x07; }
    void console_next_row(int& r, int c) {
        if (r < rows) {
            ++r;
            return;
        }
        const std::uint8_t blank_colours = console_colours(r, std::min(c, console_columns));
        for (int rr = 1; rr < rows; ++rr)
            for (int cc = 1; cc <= columns; ++cc) at(rr, cc) = at(rr + 1, cc);
        blank(rows, blank_colours);
    }
    void console_text(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            int r = console_row > 0 ? console_row : row;
            int c = console_row > 0 ? console_column : column;
            const char b = bytes[i];
            if (b == '\r') {
                c = 1;
            } else if (b == '\n') {
                console_next_row(r, c);
            } else {
                if (c > console_columns) {
                    console_next_row(r, c);
                    c = 1;
                }
                at(r, c) = {static_cast<std::uint8_t>(b), console_colours(r, c), From::kProgram};
                ++c;
            }
            console_row = r;
            console_column = c;
            if (b == '\n' && i > 0 && bytes[i - 1] == '\r') {
                column = 1;
                if (row == rows) row = bottom;
                else if (row != bottom) ++row;
            }
        }
    }

    // Takes over the program's screen as it stands, for what follows a
    // change that the model leaves to the program (a new size).
    void take_state_of(const screen::Screen& screen) {
        const Shown now = shown_state(screen);
        rows = now.rows, columns = now.columns;
        row = now.row, column = now.column;
        top = now.region_top, bottom = now.region_bottom;
        attribute = now.attribute;
        used = now.used, pending_scroll = now.pending_scroll;
        console_row = now.console_row, console_column = now.console_column;
        console_columns = now.console_columns;
        cells.assign(static_cast<std::size_t>(rows * columns), ModelCell{});
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c) {
                const screen::Cell cell = cell_of(screen, r, c);
                at(r, c) = {cell.byte, cell.attribute, set_by_program_at(screen, r, c) ? From::kProgram : From::kUnknown};
            }
    }

    // Applies the operation; returns the error number it ends the run with, or 0.
    int apply(const Op& op) {
        switch (op.kind) {
        case OpKind::kClear: begin(), clear(); break;
        case OpKind::kColours:
            if (op.a < 0 || op.a > 31 || op.b < 0 || op.b > 15) return 5;
            begin();
            attribute = static_cast<std::uint8_t>((op.a >= 16 ? 0x80 : 0) + 16 * (op.b % 8) + op.a % 16);
            break;
        case OpKind::kText: text(op.text); break;
        case OpKind::kEndLine: begin(), line_end(); break;
        case OpKind::kLine: text(op.text), line_end(); break;
        case OpKind::kTab: {
            begin();
            const int target = (op.a > 0 ? op.a - 1 : 0) % columns + 1;
            if (target < column) line_end();
            while (column < target) glyph(' ');
            break;
        }
        case OpKind::kRegion:
            // A region may end below row 25 only on a taller screen; on a
            // shorter one it ends on the last row.
            if (op.a < 1 || op.a > op.b || op.b > std::max(rows, 25)) return 5;
            begin();
            bottom = std::min(op.b, rows);
            top = std::min(op.a, bottom);
            row = top, column = 1;
            break;
        case OpKind::kNumber: text(numbers::number_text(op.number) + " "); break;
        case OpKind::kConsoleText: console_text(console_bytes(op)); break;
        case OpKind::kFlush: break;
        case OpKind::kResize: break;  // the caller takes the program's state
        }
        return 0;
    }
};

}  // namespace fuzz
