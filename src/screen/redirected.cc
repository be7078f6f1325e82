#include "screen/redirected.h"

#include <cstring>

#include "core/short_text.h"
#include "screen/grid.h"

namespace screen {
namespace {

// Tells the control bytes that are not simply written and counted: 00h is
// dropped, 09h to 0Dh move the output column their own way or end the line.
constexpr std::uint8_t kHighestSpecial = 0x0d;
constexpr bool is_special(std::uint8_t byte) { return byte <= kHighestSpecial && ((0x3e01u >> byte) & 1u) != 0; }

// Appends bytes, writing the buffer each time it fills, so the writes fall
// exactly where they would if each byte were gathered on its own.
void gather(Screen& screen, const char* bytes, std::size_t count) {
    Stream& stream = screen.stream;
    for (;;) {
        std::size_t room = kRedirectedBufferBytes - stream.gathered;
        if (count < room) {
            std::memcpy(stream.buffer.data() + stream.gathered, bytes, count);
            stream.gathered += count;
            return;
        }
        std::memcpy(stream.buffer.data() + stream.gathered, bytes, room);
        stream.gathered = kRedirectedBufferBytes;
        bytes += room;
        count -= room;
        write_redirected(screen);
    }
}

void stream_show_text(Screen& screen, core::TextView text) {
    if (needs_line_end_first(text.size(), screen.stream.column, 81 - screen.stream.column)) redirected_line_end(screen);
    redirected_text(screen, text);
}

// Copies a line with no control byte, as most names are, into the block
// with its line end at once when it fits; the bytes and writes match taking
// it byte by byte.
void stream_show_line(Screen& screen, core::TextView text) {
    Stream& stream = screen.stream;
    if (needs_line_end_first(text.size(), stream.column, 81 - stream.column)) redirected_line_end(screen);
    if (core::is_short_text(text.size()) && text.size() + 2 < kRedirectedBufferBytes - stream.gathered &&
        !core::short_text_has_byte_below(text, kHighestSpecial + 1)) {
        char* at = stream.buffer.data() + stream.gathered;
        core::copy_short_text(at, text);
        at[text.size()] = '\r';
        at[text.size() + 1] = '\n';
        stream.gathered += text.size() + 2;
        stream.column = 1;
        return;
    }
    redirected_text(screen, text);
    redirected_line_end(screen);
}

void stream_tab_to_column(Screen& screen, int column) {
    int target = (column > 0 ? column - 1 : 0) % 80 + 1;
    if (target < screen.stream.column) redirected_line_end(screen);
    while (screen.stream.column < target) redirected_byte(screen, ' ');
}

// Ignores the region: it belongs to the screen, which redirected text never
// reaches.
void stream_set_text_region(Screen&, int, int) {}

}  // namespace

void redirected_line_end(Screen& screen) {
    gather(screen, "\r\n", 2);
    screen.stream.column = 1;
}

void redirected_byte(Screen& screen, std::uint8_t byte) {
    switch (byte) {
    case 0x00: return;
    case 0x0a:
    case 0x0d: redirected_line_end(screen); return;
    case 0x09: screen.stream.column = next_tab_stop(screen.stream.column); break;
    case 0x0b:
    case 0x0c: screen.stream.column = 1; break;
    default: ++screen.stream.column; break;
    }
    char written = static_cast<char>(byte);
    gather(screen, &written, 1);
}

void redirected_text(Screen& screen, core::TextView text) {
    const char* bytes = text.data();
    std::size_t size = text.size(), at = 0;
    while (at < size) {
        std::size_t end = at;
        while (end < size && !is_special(static_cast<std::uint8_t>(bytes[end]))) ++end;
        if (end > at) {
            gather(screen, bytes + at, end - at);
            screen.stream.column += static_cast<int>(end - at);
        }
        if (end == size) break;
        redirected_byte(screen, static_cast<std::uint8_t>(bytes[end]));
        at = end + 1;
    }
}

namespace {

// Bounds the bytes a name and its CR LF take.
constexpr std::size_t kPlainLineBlock = 16;

}  // namespace

bool takes_plain_names(const Screen& screen) {
    return screen.output == &kStreamOutput && screen.stream.column == 1 &&
           screen.stream.gathered + kPlainLineBlock <= kRedirectedBufferBytes;
}

std::size_t plain_names_room(const Screen& screen) {
    return kRedirectedBufferBytes - kPlainLineBlock - screen.stream.gathered;
}

void add_plain_names(Screen& screen, core::TextView names) {
    std::memcpy(screen.stream.buffer.data() + screen.stream.gathered, names.data(), names.size());
    screen.stream.gathered += names.size();
}

void write_redirected(Screen& screen) {
    Stream& stream = screen.stream;
    if (stream.gathered == 0) return;
    // The count is cleared first: a termination signal that cuts the write
    // short must not make these bytes go out a second time at the end.
    std::size_t count = stream.gathered;
    stream.gathered = 0;
    if (!stream.glyphs) {
        platform::write_output(screen.console, stream.buffer.data(), count);
        return;
    }
    stream.shown.clear();
    for (std::size_t at = 0; at < count; ++at)
        stream.shown += stream.glyphs->codes[static_cast<std::uint8_t>(stream.buffer[at])].text();
    platform::write_output(screen.console, stream.shown.data(), stream.shown.size());
}

void start_stream_on_terminal(Screen& screen, const std::string& charset) {
    Stream& stream = screen.stream;
    stream.glyphs = std::make_unique<GlyphSet>(make_glyph_set(charset, ""));
    // Lets the terminal obey only the bytes that move its cursor as the
    // stream means them, and BEL; every other byte is shown as its glyph.
    for (char control : {'\r', '\n', '\b', '\t', '\a'})
        stream.glyphs->codes[static_cast<std::uint8_t>(control)] = GlyphCode{{control, 0, 0}, 1, false};
    stream.shown.reserve(kRedirectedBufferBytes);
}

const Output kStreamOutput = {
    .show_text = stream_show_text,
    .end_line = redirected_line_end,
    .show_line = stream_show_line,
    .tab_to_column = stream_tab_to_column,
    .set_text_region = stream_set_text_region,
    .scrolled = output_does_nothing,
    .bell = output_does_nothing,
    .operation_done = output_does_nothing,
    .frame_due = output_never_draws,
    .console_byte = output_does_nothing,
    .flush = write_redirected,
    .end = write_redirected,
    .give_back = output_does_nothing,
    .take_new_size = output_does_nothing,
    .release = output_does_nothing,
    .take_again = output_does_nothing,
    .shows_key_prompt_again = true,
};

}  // namespace screen
