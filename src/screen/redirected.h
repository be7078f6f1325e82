// Screen text on a redirected standard output: the bytes themselves, line
// ends as CR LF, and the output column that the fit rule and tabs use.
// The model stays as it is; this output is chosen when standard output is
// not the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Bytes are gathered up to this size before they are written.
inline constexpr std::size_t kRedirectedBufferBytes = 64 * 1024;

void redirected_byte(Screen& screen, std::uint8_t byte);
void redirected_text(Screen& screen, core::TextView text);
void redirected_line_end(Screen& screen);

// A scan's kept names, gathered by the scan's own loop as blocks of 16
// bytes with CR LF after the name (see channels/short_lines.h), the column
// staying the first, where show_line would only copy them: the stream is
// the output, its column is the first and the block has room for 16 bytes
// with no write due. The loop's names hold no byte below 0Eh (none that
// moves the column its own way); anything else takes show_line.
inline constexpr std::size_t kPlainLineBlock = 16;

inline bool takes_plain_line(const Screen& screen) {
    return screen.output == &kStreamOutput && screen.stream.column == 1 &&
           screen.stream.gathered + kPlainLineBlock <= kRedirectedBufferBytes;
}

// Writes what has been gathered. Bytes the system refuses are lost, and
// after that first refusal nothing more is written (platform/console.h).
void write_redirected(Screen& screen);

// The stream goes to a terminal that is not drawn on: it is shown the
// bytes as glyphs of the charset.
void start_stream_on_terminal(Screen& screen, const std::string& charset);

}  // namespace screen
