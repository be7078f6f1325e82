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

// A scan's kept names as the list file's buffer holds them, each with its
// CR LF (channels/short_lines.h), go into the block as they stand where
// show_line would only copy them: the stream is the output, its column
// is the first and the block has room for 16 bytes with no write due.
// plain_names_room is then the bytes the names may take, past which one
// more name still fits. Such a name holds no NUL, CR or LF, so show_line
// too writes its bytes as they are: a tab, 0Bh or 0Ch moves the column,
// which the line end then puts back to the first.
bool takes_plain_names(const Screen& screen);
std::size_t plain_names_room(const Screen& screen);
void add_plain_names(Screen& screen, core::TextView names);

// Writes what has been gathered. Bytes the system refuses are lost, and
// after that first refusal nothing more is written (platform/console.h).
void write_redirected(Screen& screen);

// The stream goes to a terminal that is not drawn on: it is shown the
// bytes as glyphs of the charset.
void start_stream_on_terminal(Screen& screen, const std::string& charset);

}  // namespace screen
