#include "screen/redirected.h"

namespace screen {
namespace {

void gather(Screen& screen, char byte) {
    screen.redirected_bytes.push_back(byte);
    if (screen.redirected_bytes.size() >= kRedirectedBufferBytes) write_redirected(screen);
}

}  // namespace

void redirected_line_end(Screen& screen) {
    gather(screen, '\r');
    gather(screen, '\n');
    screen.output_column = 1;
}

void redirected_byte(Screen& screen, std::uint8_t byte) {
    switch (byte) {
    case 0x00: return;
    case 0x0a:
    case 0x0d: redirected_line_end(screen); return;
    case 0x09: screen.output_column = ((screen.output_column + 8) & ~7) + 1; break;
    case 0x0b:
    case 0x0c: screen.output_column = 1; break;
    default: ++screen.output_column; break;
    }
    gather(screen, static_cast<char>(byte));
}

void redirected_text(Screen& screen, core::TextView text) {
    for (char byte : text) redirected_byte(screen, static_cast<std::uint8_t>(byte));
}

void write_redirected(Screen& screen) {
    if (screen.redirected_bytes.empty()) return;
    // Taken out first: a termination signal that cuts the write short must
    // not make these bytes go out a second time at the end.
    std::string out;
    out.swap(screen.redirected_bytes);
    platform::write_output(screen.console, out.data(), out.size());
    out.clear();
    screen.redirected_bytes.swap(out);
}

}  // namespace screen
