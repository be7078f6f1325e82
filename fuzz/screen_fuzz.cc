// Fuzzes the screen model against a plain one that writes text byte by
// byte. Checks after every operation the same cells (and which were set),
// print position, region, attribute and bells. Checks too that the print
// position stays in the grid (or just past its last column), the grid holds
// its size but for a new row count, and rows outside the region never move
// (only a clear may blank the bottom row). A new size restarts the plain
// model from the program's state.
#include <string>
#include <vector>

#include "screen_model.h"
#include "screen_ops.h"

namespace {

using fuzz::check;
using fuzz::Model;
using fuzz::ModelCell;
using fuzz::Op;
using fuzz::OpKind;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    const screen::ScreenStart found = fuzz::start_from(input);
    const std::vector<Op> ops = fuzz::ops_from(input);

    screen::Screen screen;
    screen::start_screen_with(screen, found);
    Model model;
    model.start(found);

    for (std::size_t step = 0; step < ops.size(); ++step) {
        const Op& op = ops[step];
        auto about = [&] { return "step " + std::to_string(step) + ", " + fuzz::described(op); };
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
        if (op.kind == OpKind::kResize) {
            // The new row count, or the old one for a size the terminal
            // cannot have; the width stays.
            const int rows = op.a > 0 && op.b > 0 ? std::max(op.a, 2) : before.rows;
            check(now.rows == rows && now.columns == before.columns, "the grid took the wrong size: " + about());
            model.take_state_of(screen);
        }
        check(fuzz::cell_count(screen) == static_cast<std::size_t>(now.rows * now.columns),
              "the grid holds the wrong number of cells: " + about());
        check(now.row >= 1 && now.row <= now.rows && now.column >= 1 && now.column <= now.columns + 1,
              "print position " + std::to_string(now.row) + "," + std::to_string(now.column) + " outside: " + about());
        check(now.console_row == 0 || (now.console_row <= now.rows && now.console_column >= 1 &&
                                       now.console_column <= now.columns + 1),
              "console cursor outside: " + about());
        // Console text writes where the console's cursor is, and a new size
        // reshapes the grid: neither is bound to the region.
        const bool may_clear = op.kind == OpKind::kClear || op.text.find('\x0c') != std::string::npos;
        const bool bound = op.kind != OpKind::kConsoleText && op.kind != OpKind::kResize;
        // A print position outside the region (after a new size) writes on
        // its way into the region; no other row outside it may change.
        const int lowest = std::min(before.row, before.region_top), highest = std::max(before.row, before.region_bottom);
        std::size_t index = 0;
        for (int r = 1; bound && r <= before.rows; ++r) {
            if (r >= before.region_top && r <= before.region_bottom) continue;
            for (int c = 1; c <= before.columns; ++c, ++index) {
                const screen::Cell cell = fuzz::cell_of(screen, r, c);
                const bool kept = (cell.byte == outside[index].byte && cell.attribute == outside[index].attribute) ||
                                  (r >= lowest && r <= highest);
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
                if (fuzz::set_by_program_at(screen, r, c) != (expected.from == fuzz::From::kProgram))
                    fuzz::finding("cell " + std::to_string(r) + "," + std::to_string(c) +
                                  " set by the program or not: " + about());
            }
    }
    screen::end_screen(screen);
    return 0;
}
