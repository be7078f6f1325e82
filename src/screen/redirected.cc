#include "screen/redirected.h"

#include "screen/grid.h"

namespace screen {
namespace {

void gather(Screen& screen, char byte) {
    screen.stream.bytes.push_back(byte);
    if (screen.stream.bytes.size() >= kRedirectedBufferBytes) write_redirected(screen);
}

void stream_show_text(Screen& screen, core::TextView text) {
    if (needs_line_end_first(text.size(), screen.stream.column, 81 - screen.stream.column)) redirected_line_end(screen);
    redirected_text(screen, text);
}

void stream_tab_to_column(Screen& screen, int column) {
    int target = (column > 0 ? column - 1 : 0) % 80 + 1;
    if (target < screen.stream.column) redirected_line_end(screen);
    while (screen.stream.column < target) redirected_byte(screen, ' ');
}

// The region belongs to the screen, which redirected text never reaches:
// its arguments are not even looked at.
void stream_set_text_region(Screen&, int, int) {}

void nothing(Screen&) {}
void nothing_scrolled(Screen&, int, int) {}
void nothing_resized(Screen&, int, int) {}

}  // namespace

void redirected_line_end(Screen& screen) {
    gather(screen, '\r');
    gather(screen, '\n');
    screen.stream.column = 1;
}

void redirected_byte(Screen& screen, std::uint8_t byte) {
    switch (byte) {
    case 0x00: return;
    case 0x0a:
    case 0x0d: redirected_line_end(screen); return;
    case 0x09: screen.stream.column = ((screen.stream.column + 8) & ~7) + 1; break;
    case 0x0b:
    case 0x0c: screen.stream.column = 1; break;
    default: ++screen.stream.column; break;
    }
    gather(screen, static_cast<char>(byte));
}

void redirected_text(Screen& screen, core::TextView text) {
    for (char byte : text) redirected_byte(screen, static_cast<std::uint8_t>(byte));
}

void write_redirected(Screen& screen) {
    if (screen.stream.bytes.empty()) return;
    // Taken out first: a termination signal that cuts the write short must
    // not make these bytes go out a second time at the end.
    std::string out;
    out.swap(screen.stream.bytes);
    platform::write_output(screen.console, out.data(), out.size());
    out.clear();
    screen.stream.bytes.swap(out);
}

const Output kStreamOutput = {
    .show_text = stream_show_text,
    .end_line = redirected_line_end,
    .tab_to_column = stream_tab_to_column,
    .set_text_region = stream_set_text_region,
    .scrolled = nothing_scrolled,
    .bell = nothing,
    .operation_done = nothing,
    .console_line_end = nothing,
    .flush = write_redirected,
    .end = nothing,
    .give_back = nothing,
    .take_new_size = nothing_resized,
    .release = nothing,
    .take_again = nothing,
};

}  // namespace screen
