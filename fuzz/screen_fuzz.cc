// The screen model over arbitrary screens, texts and operations, held
// after every operation against a plain model that writes every text byte
// by byte: the same cells, print position, region, attribute and bells.
// Whatever the model says, the print position stays inside the grid (or
// just past its last column), the grid keeps its size, and rows outside
// the region never move: only a clear may blank the bottom row.
#include <string>
#include <vector>

#include "screen/number_text.h"
#include "screen_ops.h"

namespace {

using fuzz::check;
using fuzz::Op;
using fuzz::OpKind;

struct ModelCell {
    std::uint8_t byte = ' ', attribute = 0x07;
    bool operator==(const ModelCell&) const = default;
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
        row = std::clamp(found.cursor_row, 1, rows);
        column = std::clamp(found.cursor_column, 1, columns);
        top = 1;
        bottom = rows - 1;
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
        for (int c = 1; c <= columns; ++c) at(r, c) = {' ', a};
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
        at(row, column++) = {byte, attribute};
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
    // The error number the operation ends the program with, or 0.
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
        case OpKind::kNumber: text(screen::number_text(op.number) + " "); break;
        case OpKind::kConsoleLine:
            // The console wrote a line end: next row, no scroll.
            column = 1;
            if (row == rows) row = bottom;
            else if (row != bottom) ++row;
            break;
        case OpKind::kFlush: break;
        }
        return 0;
    }
};

std::string described(const Op& op) {
    return "operation " + std::to_string(static_cast<int>(op.kind)) + " (" + std::to_string(op.a) + ", " +
           std::to_string(op.b) + ", " + fuzz::shown(op.text.substr(0, 100)) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    const screen::ScreenStart found = fuzz::start_from(input);
    const std::vector<Op> ops = fuzz::ops_from(input);

    screen::Screen screen;
    screen::start_screen_with(screen, found);
    Model model;
    model.start(found);
    const std::size_t cells = fuzz::cell_count(screen);

    for (std::size_t step = 0; step < ops.size(); ++step) {
        const Op& op = ops[step];
        auto about = [&] { return "step " + std::to_string(step) + ", " + described(op); };
        const fuzz::Shown before = fuzz::shown_state(screen);
        std::vector<screen::Cell> outside;  // rows outside the region, before
        for (int r = 1; r <= before.rows; ++r)
            if (r < before.region_top || r > before.region_bottom)
                for (int c = 1; c <= before.columns; ++c) outside.push_back(fuzz::cell_of(screen, r, c));

        const int error = fuzz::apply(screen, op);
        const int expected_error = model.apply(op);
        check(error == expected_error, "error " + std::to_string(error) + ", expected " +
                                           std::to_string(expected_error) + ": " + about());
        if (error != 0) break;  // the program ends here

        const fuzz::Shown now = fuzz::shown_state(screen);
        check(fuzz::cell_count(screen) == cells && now.rows == before.rows && now.columns == before.columns,
              "the grid changed size: " + about());
        check(now.row >= 1 && now.row <= now.rows && now.column >= 1 && now.column <= now.columns + 1,
              "print position " + std::to_string(now.row) + "," + std::to_string(now.column) + " outside: " + about());
        const bool may_clear = op.kind == OpKind::kClear || op.text.find('\x0c') != std::string::npos;
        std::size_t index = 0;
        for (int r = 1; r <= before.rows; ++r) {
            if (r >= before.region_top && r <= before.region_bottom) continue;
            for (int c = 1; c <= before.columns; ++c, ++index) {
                const screen::Cell cell = fuzz::cell_of(screen, r, c);
                const bool kept = cell.byte == outside[index].byte && cell.attribute == outside[index].attribute;
                const bool cleared = may_clear && r == before.rows && cell.byte == ' ' && cell.attribute == now.attribute;
                if (!kept && !cleared) fuzz::finding("row " + std::to_string(r) + " outside the region changed: " + about());
            }
        }

        check(now.row == model.row && now.column == model.column,
              "print position " + std::to_string(now.row) + "," + std::to_string(now.column) + ", model " +
                  std::to_string(model.row) + "," + std::to_string(model.column) + ": " + about());
        check(now.region_top == model.top && now.region_bottom == model.bottom, "region: " + about());
        check(now.attribute == model.attribute, "attribute: " + about());
        check(fuzz::bells_of(screen) == model.bells, "bells: " + about());
        for (int r = 1; r <= now.rows; ++r)
            for (int c = 1; c <= now.columns; ++c) {
                const screen::Cell cell = fuzz::cell_of(screen, r, c);
                const ModelCell& expected = model.at(r, c);
                if (cell.byte != expected.byte || cell.attribute != expected.attribute)
                    fuzz::finding("cell " + std::to_string(r) + "," + std::to_string(c) + ": " + about());
            }
    }
    screen::end_screen(screen);
    return 0;
}
