// The list file's tail: where the new lines go in a file that is appended
// to, the line end owed to a last line that has none, and the cut that
// keeps the file's lines whole when a write fails or stops short.
#pragma once

#include <cstddef>

#include "channels/channel_table.h"

namespace channels {

// Marks where a line ends in the buffer of a disk file, so that
// follow_write finds the last whole line that a write carried.
inline void mark_line_end(FileChannel& channel) {
    if (!channel.device) channel.line_ends[channel.position] = channel.line_end_stamp;
}

// New lines go on an end-of-file mark within the file's last 128 bytes
// when nothing but more marks and NULs follows it, else after the physical
// end: a mark with text behind it is left, text and all. The tail is read
// from one byte further back, for the byte in front of a mark that stands
// first among the 128: when the byte before the append position ends no
// line, a line end is owed to the file's last line.
void position_for_appending(FileChannel& channel);

// After a write of the buffer's `count` bytes of which `reached` are on
// the disk: the last whole line among them moves the end of this run's
// whole lines, and a write that failed or stopped short cuts the torn
// bytes after it off, so that the bytes of a torn name never meet the next
// run's first name.
void follow_write(FileChannel& channel, std::size_t count, std::size_t reached, bool failed);

}  // namespace channels
