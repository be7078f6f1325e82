// Holds a run's one screen state: the model (cells, print position,
// colours, region, flags), the output chosen at start and each output's own
// state. The model tells its output what changed only through the output's
// table; the output reads the model but never edits it, and the model never
// reads an output's state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/console.h"
#include "screen/glyph_encoder.h"
#include "screen/terminal_capabilities.h"
#include "screen/types.h"

namespace screen {

struct Screen;

// Sends the screen's text to the output chosen at start: the redirected
// byte stream, the model drawn on the terminal, or the model alone (for
// tests). Screen operations call through this table and never ask which.
struct Output {
    // Put text into the model, or send it straight out as bytes while the
    // model stays as it is.
    void (*show_text)(Screen& screen, core::TextView text);
    void (*end_line)(Screen& screen);
    // Does show_text then end_line; a scan shows every name this way.
    void (*show_line)(Screen& screen, core::TextView text);
    void (*tab_to_column)(Screen& screen, int column);
    void (*set_text_region)(Screen& screen, int top, int bottom);

    // Tell the output what changed in the model.
    void (*scrolled)(Screen& screen, int top, int bottom);  // rows top to bottom moved up by one
    void (*bell)(Screen& screen);
    void (*operation_done)(Screen& screen);  // runs once per draw pace: a moment to draw, if due
    // Tells whether operation_done would draw now, so that lines held back
    // go into the cells only when a frame needs them.
    bool (*frame_due)(Screen& screen);

    // Announces a byte of console text (the fatal error report, the key
    // prompt) before it goes out at the console's cursor, while the model
    // still shows the screen as it was.
    void (*console_byte)(Screen& screen, std::uint8_t byte);

    // Brings standard output, or the terminal, up to date with the model.
    void (*flush)(Screen& screen);
    // Runs once at the end, after a flush.
    void (*end)(Screen& screen);
    // Ends without drawing, where the usual end cannot be taken.
    void (*give_back)(Screen& screen);

    // Takes the terminal's new size; the next flush draws all of the model
    // again.
    void (*take_new_size)(Screen& screen, int rows, int columns);
    // Give the terminal back as at an end while the run goes on (before the
    // process stops), and take it again afterwards with a full redraw.
    void (*release)(Screen& screen);
    void (*take_again)(Screen& screen);
    // Tells whether a waiting key prompt is shown again after a stop: an
    // output that does not redraw leaves the shell's text above it.
    bool shows_key_prompt_again;
};

// Fill the entries an output has nothing to do for.
inline void output_does_nothing(Screen&) {}
inline void output_does_nothing(Screen&, int, int) {}
inline void output_does_nothing(Screen&, std::uint8_t) {}
inline bool output_never_draws(Screen&) { return false; }

extern const Output kStreamOutput;    // redirected.cc
extern const Output kTerminalOutput;  // terminal_handover.cc
extern const Output kMemoryOutput;    // model.cc

// Grows a vector without giving its bytes a value: zeroing the stream's
// 64 KiB block would touch every page at start, where a short run writes a
// few hundred bytes. Only bytes gathered into it are ever read.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using GatherBuffer = std::vector<char, UnsetAllocator<char>>;

// Holds the redirected byte stream's state: the output column, the block
// being gathered and, on a terminal that takes plain text, its glyphs.
struct Stream {
    int column = 1;            // the output column that the fit rule and tabs use
    GatherBuffer buffer;       // the block being gathered for standard output
    std::size_t gathered = 0;  // bytes of it not yet written
    // Maps each byte to what a terminal is sent: CR, LF, BS, HT and BEL as
    // themselves, every other byte as its glyph, so that no control byte of
    // a listing acts on the terminal. Null when the stream is redirected.
    std::unique_ptr<GlyphSet> glyphs;
    std::string shown;  // the block as the terminal is sent it
};

// Holds a cell as the terminal is believed to show it.
struct MirrorCell {
    std::uint8_t byte = 0;
    std::uint8_t attribute = 0;
    bool known = false;
};

// Records a scroll of rows top to bottom by count rows, done on the grid
// and not yet sent to the terminal.
struct RegionScroll {
    int top = 0, bottom = 0, count = 0;
};

// Tells how a PC attribute is shown on this terminal: colours as ANSI
// numbers (-1 for the terminal's own) and the renditions besides.
struct AttributeLook {
    static constexpr std::uint8_t kBold = 1, kBlink = 2, kReverse = 4;
    std::int8_t foreground = -1, background = -1;
    std::uint8_t renditions = 0;
    bool operator==(const AttributeLook&) const = default;
};

// Tells whether the terminal is in its line-drawing set.
enum class LineDrawing : std::uint8_t { unknown, off, on };

// Holds the terminal output's state: capabilities, glyphs, size, a mirror
// of what the terminal is believed to show, and what is still to be sent.
// The model never reads or writes it. Zero (-1 for the attribute) means
// "not known".
struct Terminal {
    TerminalCapabilities capabilities;
    GlyphSet glyphs;
    std::array<AttributeLook, 256> looks;
    // Holds the entry's colour sequences by ANSI number, made when first sent.
    std::array<std::string, 16> foreground_codes, background_codes;

    int rows = 0, columns = 0;  // the terminal's own size
    std::vector<MirrorCell> cells;
    int cursor_row = 0, cursor_column = 0;
    int region_top = 0, region_bottom = 0;
    int attribute = -1;
    LineDrawing line_drawing = LineDrawing::unknown;
    bool line_drawing_enabled = false;
    bool cursor_hidden = false;
    bool given_back = false;
    bool changed = false;               // something to draw besides the model's changes
    bool redraw_in_place = false;       // every row drawn over and erased to its end
    bool bell_due = false;              // a bell rung since the last write
    std::uint64_t drawn_changes = 0;    // the model's change count when last drawn
    std::vector<RegionScroll> scrolls;  // in the order they were done
    std::string bytes;                  // drawn, not yet written
    bool write_in_progress = false;     // a write that has not come back
    long long last_written_ms = 0;
};

// Holds the model's fields first, then the output and each output's state.
struct Screen {
    int rows = 25, columns = 80;
    std::vector<Cell> cells;  // row by row, in the order the ring says
    // Marks with 1 each cell the program has set; the others show what the
    // terminal had at start and are never drawn. Read it through
    // set_by_program(), which also knows the rows blanked whole.
    std::vector<std::uint8_t> set_by_program;
    // Stores the rows that scroll as a ring, so a scroll moves no cells:
    // screen row ring_top + k sits in the place of row ring_top +
    // (k + ring_turn) mod height. Rows outside it are stored in order.
    int ring_top = 1, ring_bottom = 0, ring_turn = 0;
    // Tells per stored row that past its first `written` columns it holds
    // blanks in `blank_attribute`, so blanking it again need reach no
    // further, and whether the program blanked the whole row (then all of it
    // is the program's). Every change to the cells' storage keeps this true
    // (grid.cc); {columns, any, false} claims nothing.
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
    // Holds the region as the program asked for it, which a screen of fewer
    // rows cuts short; 0 for the start's region (every row above the last).
    int asked_region_top = 0, asked_region_bottom = 0;
    // Holds where console text (the fatal error report) goes on from, which
    // the print position no longer tells once the two part; 0 before any.
    int console_row = 0, console_column = 0;
    // Holds where console text wraps: the screen's width, or the terminal's
    // when narrower, since the terminal wraps it there.
    int console_columns = 80;

    bool redirected = false;
    bool pending_scroll = false;
    bool used = false;           // a screen operation has run
    bool cursor_hidden = false;  // a clear, write or line end has run
    bool ended = false;
    // Tells whether the key prompt waits; then the cursor shows at the print
    // position, and an output that does not redraw shows key_prompt again
    // after a stop.
    bool key_wait = false;
    std::string key_prompt;
    int bells_rung = 0;
    int operations_until_draw = 1;  // counts down the draw pace to the next moment to draw

    // Holds back lines shown on the region's bottom row, each scrolling the
    // region, that are not in the cells yet (model.cc): of the thousands of
    // names between two frames only the last rows' worth can be seen. Every
    // other operation, and every frame, first puts them in.
    struct LinesToShow {
        std::uint64_t count = 0;
        int slots = 0;  // the region's height less its blank bottom row
        int next = 0;   // the slot of the next line; the oldest are overwritten
        std::vector<char> texts;  // `columns` bytes a slot
        std::vector<int> lengths;
    };
    LinesToShow lines_to_show;

    const Output* output = nullptr;
    Stream stream;
    Terminal terminal;
    platform::Console console;
};

// Returns where a screen row is stored.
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
