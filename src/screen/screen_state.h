// The one screen state of a run: the model (the grid of cells, the print
// position, colours, region and flags) and the output chosen for it at
// start, whose states are their own (stream_state.h, terminal_state.h).
// The model only ever tells the output what changed, through the output's
// table; the output reads the model but never edits it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "screen/output.h"
#include "screen/screen.h"
#include "screen/stream_state.h"
#include "screen/terminal_state.h"

namespace screen {

struct Screen {
    // The model.
    int rows = 25, columns = 80;
    std::vector<Cell> cells;  // row by row, in the order the ring says
    // 1 where the program has set the cell. The other cells show whatever
    // the terminal had when the program started, and are never drawn. Read
    // through set_by_program(), which also knows the rows blanked whole.
    std::vector<std::uint8_t> set_by_program;
    // The rows that scroll are kept as a ring, so a scroll moves no cells:
    // screen row ring_top + k is stored in the place of row ring_top +
    // (k + ring_turn) mod height. Rows outside it are stored in order.
    int ring_top = 1, ring_bottom = 0, ring_turn = 0;
    // Per stored row: past its first `written` columns the row holds blanks
    // in `blank_attribute`, so blanking it again only has to reach that
    // far; and once the program has blanked the whole row, all of it is
    // the program's, whatever set_by_program says. Every change to the
    // cells' storage keeps this true (grid.cc); {columns, any, false}
    // claims nothing.
    struct StoredRow {
        int written = 0;
        std::uint8_t blank_attribute = 0x07;
        bool all_set_by_program = false;
    };
    std::vector<StoredRow> stored_rows;
    std::uint64_t changes = 0;  // grows whenever a cell changes

    int row = 25, column = 1;  // print position; column may be columns + 1
    int foreground = 7, background = 0;
    std::uint8_t attribute = 0x07;
    int region_top = 1, region_bottom = 24;
    // The region as the program asked for it, which a screen of fewer rows
    // cuts short; 0 for the region of the start (every row above the last).
    int asked_region_top = 0, asked_region_bottom = 0;
    // Where console text (the fatal error report) goes on from, which the
    // print position no longer tells once the two part; 0 before any.
    int console_row = 0, console_column = 0;
    // Where console text wraps: the screen's width, or the terminal's when
    // that is narrower (the terminal wraps it there).
    int console_columns = 80;

    bool redirected = false;
    bool pending_scroll = false;
    bool used = false;           // a screen operation has run
    bool cursor_hidden = false;  // a clear, write or line end has run
    bool ended = false;
    // While the key prompt waits: the cursor shows at the print position,
    // and the prompt, which is kept here, is shown again after a stop by
    // an output that does not draw the screen again.
    bool key_wait = false;
    std::string key_prompt;
    int bells_rung = 0;
    int operations_until_told = 1;  // until the output is told operations are done

    // Lines shown on the region's bottom row, each scrolling the region,
    // that are not in the cells yet (model.cc): on a terminal only a frame
    // reads the cells, and of the thousands of names that go by between
    // two frames only the last rows' worth can be seen in one. Every other
    // operation, and every frame, first puts them in.
    struct LinesToShow {
        std::uint64_t count = 0;
        int slots = 0;  // the region's height less its blank bottom row
        int next = 0;   // the slot of the next line; the oldest are overwritten
        std::vector<char> texts;  // `columns` bytes a slot
        std::vector<int> lengths;
    };
    LinesToShow lines_to_show;

    // The output, chosen once at start.
    const Output* output = nullptr;
    Stream stream;
    Terminal terminal;
    platform::Console console;
};

// Where a screen row is stored.
inline int stored_row(const Screen& screen, int row) {
    if (row < screen.ring_top || row > screen.ring_bottom) return row;
    int turned = row + screen.ring_turn;
    return turned > screen.ring_bottom ? turned - (screen.ring_bottom - screen.ring_top + 1) : turned;
}
inline std::size_t cell_index(const Screen& screen, int row, int column) {
    return static_cast<std::size_t>((stored_row(screen, row) - 1) * screen.columns + (column - 1));
}
inline const Cell& cell_at(const Screen& screen, int row, int column) {
    return screen.cells[cell_index(screen, row, column)];
}
inline bool set_by_program(const Screen& screen, int row, int column) {
    int stored = stored_row(screen, row);
    return screen.stored_rows[static_cast<std::size_t>(stored - 1)].all_set_by_program ||
           screen.set_by_program[static_cast<std::size_t>((stored - 1) * screen.columns + (column - 1))] != 0;
}

}  // namespace screen
