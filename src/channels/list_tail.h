// Handles the list file's tail: where new lines go in a file appended to,
// the line end owed to a last line without one, and the cut that leaves
// only whole lines when a write fails or stops short.
#pragma once

#include <cstddef>

#include "channels/channel_table.h"

namespace channels {

// Marks where a line ends in the buffer of a disk file, so that
// follow_write finds the last whole line that a write carried.
inline void mark_line_end(FileChannel& channel) {
    if (!channel.device) channel.line_ends[channel.position] = channel.line_end_stamp;
}

// Moves the file pointer to where new lines go: onto an end-of-file mark
// within the file's last 128 bytes when only marks and NULs follow it,
// else after the physical end, so a mark with text behind it stays, text
// and all. The tail is read from one byte further back, for the byte in
// front of a mark that stands first among the 128: when the byte before
// the append position ends no line, a line end is owed to the last line.
void position_for_appending(FileChannel& channel);

// Follows a write of the buffer's `count` bytes, `reached` of them on the
// disk. The last whole line among them moves the end of this run's whole
// lines, and a write that failed or stopped short cuts off the torn bytes
// after it, so that a torn name's bytes never meet the next run's first.
void follow_write(FileChannel& channel, std::size_t count, std::size_t reached, bool failed);

}  // namespace channels
