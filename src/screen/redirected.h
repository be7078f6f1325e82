// Writes screen text to a redirected standard output (not the console):
// the bytes themselves, line ends as CR LF, and tracks the output column
// that the fit rule and tabs use. The model stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text.h"
#include "screen/screen_state.h"

namespace screen {

// Gathers bytes up to this size before writing them.
inline constexpr std::size_t kRedirectedBufferBytes = 64 * 1024;

void redirected_byte(Screen& screen, std::uint8_t byte);
void redirected_text(Screen& screen, core::TextView text);
void redirected_line_end(Screen& screen);

// Copy a scan's kept names, each with its CR LF as the list file's buffer
// holds them (channels/short_lines.h), into the block as they stand. Allowed
// where show_line would only copy them: the stream is the output, its column
// is the first and the block has 16 bytes free with no write due.
// plain_names_room returns the bytes the names may take; one more name
// still fits past it. Such a name holds no NUL, CR or LF, so show_line too
// writes its bytes as they are: a tab, 0Bh or 0Ch moves the column, and the
// line end puts it back to the first.
bool takes_plain_names(const Screen& screen);
std::size_t plain_names_room(const Screen& screen);
void add_plain_names(Screen& screen, core::TextView names);

// Writes what has been gathered. Bytes the system refuses are lost, and
// after that first refusal nothing more is written (platform/console.h).
void write_redirected(Screen& screen);

// Sends the stream to a terminal that is not drawn on, showing the bytes as
// glyphs of the charset.
void start_stream_on_terminal(Screen& screen, const std::string& charset);

}  // namespace screen
