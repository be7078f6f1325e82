// A scan's kept names, put straight into the list file's buffer by the
// scan's own loop (keep_plain_names): a name of at most 12 bytes is moved
// as one block of 16, with its CR LF after it and its end marked in
// line_ends; the bytes past the line end are simply overwritten by the
// next one. Only where nothing else can happen: an appending disk file and
// no line end owed; the block may run into the buffer's slack. A name whose
// line end runs past the buffer's capacity is finished by write_over_edge,
// which writes the full buffer out as write_line would. Everything else
// takes write_line, which puts the same bytes in the same places.
#pragma once

#include <cstddef>

#include "channels/channel_table.h"

namespace channels {

inline constexpr std::size_t kShortLineBlock = 16;
static_assert(kShortLineBlock <= kBufferSlack);

// Whether the next short line can go in without write_line.
inline bool takes_short_line(const FileChannel& channel) {
    return !channel.device && !channel.line_end_owed && channel.position <= channel.capacity;
}

// The line just put in, with its line end, runs from the buffer's place
// past its capacity to `end`, at most its slack further: the full buffer
// is written out, and the rest of the line moved to its start, just as
// write_line would have put it. A write that fails ends the run as there.
void write_over_edge(ChannelTable& table, FileChannel& channel, std::size_t end);

}  // namespace channels
