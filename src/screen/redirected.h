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

// Writes what has been gathered. Bytes the system refuses are lost.
void write_redirected(Screen& screen);

// The stream goes to a terminal that is not drawn on: it is shown the
// bytes as glyphs of the charset.
void start_stream_on_terminal(Screen& screen, const std::string& charset);

}  // namespace screen
