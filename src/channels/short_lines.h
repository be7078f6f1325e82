// A scan's kept names, put straight into the list file's buffer by the
// caller's own loop: a name of at most 12 bytes is moved as one block of
// 16, whose bytes past the name and its line end are simply overwritten by
// the next one. Only where nothing else can happen: an appending disk
// file, no line end owed, and room in the buffer for the whole block, so
// no write falls due. Everything else takes write_line, which puts the
// same bytes in the same places.
#pragma once

#include <cstddef>
#include <cstring>

#include "channels/channel_table.h"

namespace channels {

inline constexpr std::size_t kShortLineBlock = 16;

// Whether the next short line can go in without write_line.
inline bool takes_short_line(const FileChannel& channel) {
    return !channel.device && !channel.line_end_owed && channel.position + kShortLineBlock <= channel.capacity;
}

// `bytes` holds kShortLineBlock readable bytes; the line is the first
// `size` of them, at most kShortLineBlock - 2.
inline void put_short_line(FileChannel& channel, const char* bytes, std::size_t size) {
    unsigned char* at = channel.buffer.get() + channel.position;
    std::memcpy(at, bytes, kShortLineBlock);
    at[size] = '\r';
    at[size + 1] = '\n';
    channel.position += size + 2;
    if (channel.keeps_whole_lines) channel.line_ends[channel.position] = true;
}

}  // namespace channels
