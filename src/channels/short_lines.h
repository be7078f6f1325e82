// A scan's kept names, put straight into the list file's buffer by the
// scan's own loop (keep_plain_names): a name of at most 12 bytes is moved
// as one block of 16, with its CR LF after it and its end marked in
// line_ends; the bytes past the line end are simply overwritten by the
// next one. Only where nothing else can happen: an appending disk file, no
// line end owed, and room in the buffer for the whole block, so no write
// falls due. Everything else takes write_line, which puts the same bytes
// in the same places.
#pragma once

#include <cstddef>

#include "channels/channel_table.h"

namespace channels {

inline constexpr std::size_t kShortLineBlock = 16;

// Whether the next short line can go in without write_line.
inline bool takes_short_line(const FileChannel& channel) {
    return !channel.device && !channel.line_end_owed && channel.position + kShortLineBlock <= channel.capacity;
}

}  // namespace channels
