#include "screen/model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/fatal.h"
#include "core/short_text.h"
#include "screen/grid.h"

namespace screen {
namespace {

// Gives the row count that the program's region is made for.
constexpr int kMadeForRows = 25;

int tab_target(const Screen& screen, int n) {
    int steps = n > 0 ? n - 1 : 0;
    return steps % screen.columns + 1;
}

}  // namespace

void end_operation(Screen& screen) {
    if (--screen.operations_until_draw > 0) return;
    screen.operations_until_draw = kOperationsPerDraw;
    screen.output->operation_done(screen);
}

void settle_lines(Screen& screen) {
    Screen::LinesToShow& lines = screen.lines_to_show;
    if (lines.count == 0) return;
    // The count is cleared first: should the output's part in the scrolls
    // end the run, the end's own flush must not scroll them a second time.
    std::uint64_t count = lines.count;
    lines.count = 0;
    // Each line scrolled the region once; past its height more scrolls bring
    // in only blank rows, so none are made.
    int top = screen.region_top, bottom = screen.region_bottom;
    std::uint64_t height = static_cast<std::uint64_t>(bottom - top + 1);
    int scrolls = static_cast<int>(std::min(count, height));
    for (int scroll = 0; scroll < scrolls; ++scroll) scroll_up(screen, top, bottom, screen.attribute);
    // Puts the last lines on the rows above the blank bottom row, oldest first.
    int shown = static_cast<int>(std::min(count, static_cast<std::uint64_t>(lines.slots)));
    int slot = (lines.next - shown + lines.slots) % lines.slots;
    for (int line = 0; line < shown; ++line) {
        screen.row = bottom - shown + line;
        screen.column = 1;
        std::size_t start = static_cast<std::size_t>(slot) * static_cast<std::size_t>(screen.columns);
        put_text(screen, core::TextView(lines.texts.data() + start, static_cast<std::size_t>(lines.lengths[slot])));
        slot = slot + 1 == lines.slots ? 0 : slot + 1;
    }
    screen.row = bottom;
    screen.column = 1;
    lines.next = 0;
}

void begin_operation(Screen& screen, bool hides_cursor) {
    settle_lines(screen);
    if (!screen.used) {
        screen.used = true;
        if (screen.pending_scroll) {
            screen.pending_scroll = false;
            scroll_up(screen, 1, screen.rows - 1, 0x07);
        }
    }
    if (hides_cursor) screen.cursor_hidden = true;
}

void model_show_text(Screen& screen, core::TextView text) {
    begin_operation(screen, true);
    if (needs_line_end_first(text.size(), screen.column, screen.columns + 1 - screen.column)) line_end(screen);
    put_text(screen, text);
    end_operation(screen);
}

void model_end_line(Screen& screen) {
    begin_operation(screen, true);
    line_end(screen);
    end_operation(screen);
}

void model_show_line(Screen& screen, core::TextView text) {
    model_show_text(screen, text);
    model_end_line(screen);
}

namespace {

// Counts one operation of a held-back line; when the output would draw,
// puts the lines into the cells first.
void count_operation_for_frames(Screen& screen) {
    if (--screen.operations_until_draw > 0) return;
    screen.operations_until_draw = kOperationsPerDraw;
    if (!screen.output->frame_due(screen)) return;
    settle_lines(screen);
    screen.output->operation_done(screen);
}

}  // namespace

namespace {

// Starts the slots over at the first line held back since the cells were
// last settled, one slot for each region row above the bottom.
void start_lines_held_back(Screen& screen) {
    Screen::LinesToShow& lines = screen.lines_to_show;
    if (lines.count != 0) return;
    lines.slots = screen.region_bottom - screen.region_top;
    lines.texts.resize(static_cast<std::size_t>(lines.slots) * static_cast<std::size_t>(screen.columns));
    lines.lengths.resize(static_cast<std::size_t>(lines.slots));
    lines.next = 0;
}

}  // namespace

void hold_line_back(Screen& screen, core::TextView text) {
    Screen::LinesToShow& lines = screen.lines_to_show;
    start_lines_held_back(screen);
    char* slot = lines.texts.data() + static_cast<std::size_t>(lines.next) * static_cast<std::size_t>(screen.columns);
    if (core::is_short_text(text.size())) core::copy_short_text(slot, text);
    else std::memcpy(slot, text.data(), text.size());
    lines.lengths[static_cast<std::size_t>(lines.next)] = static_cast<int>(text.size());
    lines.next = lines.next + 1 == lines.slots ? 0 : lines.next + 1;
    ++lines.count;
    screen.cursor_hidden = true;
    count_operation_for_frames(screen);
    count_operation_for_frames(screen);
}

// Holds back many lines: those before the last only go into their slots,
// each copied as a same-size block, their operations counted at once.
void hold_lines_back(Screen& screen, const char* texts, const std::uint8_t* lengths, std::size_t count) {
    if (count == 0) return;
    if (count > 1) {
        Screen::LinesToShow& lines = screen.lines_to_show;
        start_lines_held_back(screen);
        const auto columns = static_cast<std::size_t>(screen.columns);
        char* const slots = lines.texts.data();
        int* const slot_lengths = lines.lengths.data();
        int next = lines.next;
        for (std::size_t line = 0; line + 1 < count; ++line) {
            std::memcpy(slots + static_cast<std::size_t>(next) * columns, texts, kHeldLinesBlock);
            slot_lengths[next] = lengths[line];
            next = next + 1 == lines.slots ? 0 : next + 1;
            texts += lengths[line] + 2u;
        }
        lines.next = next;
        lines.count += count - 1;
        screen.cursor_hidden = true;
        screen.operations_until_draw -= 2 * static_cast<int>(count - 1);
    }
    hold_line_back(screen, core::TextView(texts, lengths[count - 1]));
}

void model_tab_to_column(Screen& screen, int column) {
    begin_operation(screen, true);
    int target = tab_target(screen, column);
    if (target < screen.column) line_end(screen);
    while (screen.column < target) put_glyph(screen, ' ');
    end_operation(screen);
}

void model_set_text_region(Screen& screen, int top, int bottom) {
    // The program's region ends by row 25; a shorter screen ends it on its
    // last row instead, a taller one allows rows below 25.
    if (top < 1 || top > bottom || bottom > std::max(screen.rows, kMadeForRows))
        core::raise_error(core::kIllegalFunctionCall);
    begin_operation(screen, false);
    screen.asked_region_top = top;
    screen.asked_region_bottom = bottom;
    screen.region_bottom = std::min(bottom, screen.rows);
    screen.region_top = std::min(top, screen.region_bottom);
    screen.row = screen.region_top;
    screen.column = 1;
}

void model_console_byte(Screen& screen, std::uint8_t byte) {
    int row = 0, column = 0;
    console_cursor(screen, &row, &column);
    auto next_row = [&] {
        if (row < screen.rows) {
            ++row;
            return;
        }
        // The console scrolls the whole screen; the row that comes in is
        // blank in the colours of the cell the cursor stood on.
        std::uint8_t blank = console_attribute(screen, row, std::min(column, screen.console_columns));
        scroll_whole_screen(screen);
        blank_rows(screen, row, row, blank);
    };
    if (byte == '\r') {
        column = 1;
    } else if (byte == '\n') {
        next_row();
    } else {
        if (column > screen.console_columns) {
            next_row();
            column = 1;
        }
        put_console_glyph(screen, row, column, byte);
        ++column;
    }
    screen.console_row = row;
    screen.console_column = column;
}

const Output kMemoryOutput = {
    .show_text = model_show_text,
    .end_line = model_end_line,
    .show_line = model_show_line,
    .tab_to_column = model_tab_to_column,
    .set_text_region = model_set_text_region,
    .scrolled = output_does_nothing,
    .bell = output_does_nothing,
    .operation_done = output_does_nothing,
    .frame_due = output_never_draws,
    .console_byte = output_does_nothing,
    .flush = output_does_nothing,
    .end = output_does_nothing,
    .give_back = output_does_nothing,
    .take_new_size = output_does_nothing,
    .release = output_does_nothing,
    .take_again = output_does_nothing,
    .shows_key_prompt_again = false,
};

}  // namespace screen
