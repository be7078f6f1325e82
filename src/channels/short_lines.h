// Puts a scan's kept names straight from a read buffer's lines into the
// list file's buffer. Each name (at most 12 bytes) is copied as a 16-byte
// block, which may run into the slack, with its CR LF after it and its end
// marked in line_ends. The place moves on only when the name is kept, so
// no branch waits on whether it is. This serves an appending disk file
// that owes no line end, putting the bytes write_line would put.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "channels/channel_table.h"
#include "channels/line_blocks.h"
#include "core/text.h"

namespace channels {

inline constexpr std::size_t kShortLineBlock = 16;
static_assert(kShortLineBlock <= kBufferSlack);

// Tells whether the next short line can go in without write_line.
inline bool takes_short_line(const FileChannel& channel) {
    return !channel.device && !channel.line_end_owed && channel.position <= channel.capacity;
}

// Holds what a line gives: its name's length (0 for none), the bytes the
// name takes with its CR LF, and 1 when a name is put.
struct alignas(4) ShortLine {
    std::uint8_t length = 0;
    std::uint8_t taken = 0;
    std::uint8_t kept = 0;
};

// Holds the scan's name rule for every first period a line can have (0 to
// kPeriodLook) and every size up to kSizesLooked, which stands for all
// longer lines too, so that a line's answer takes one look.
inline constexpr std::size_t kSizesLooked = 16;
inline constexpr std::size_t kSizeShift = 5;  // a period's row of sizes 0..16 in 32 places
static_assert(kSizesLooked < std::size_t{1} << kSizeShift && kPeriodLook + 4 <= kSizesLooked);
using ShortLineRule = std::array<ShortLine, (kPeriodLook + 1) << kSizeShift>;

// Tells put_short_lines to stop once a name ends past `most_bytes` from
// the buffer's place (the list buffer's capacity bounds it too). With
// `lengths` (room for most_names), it notes each name's length there and
// stops after `most_names` names or at a name holding a control byte.
struct ShortLinesAsked {
    std::size_t most_bytes = 0;
    std::size_t most_names = 0;
    std::uint8_t* lengths = nullptr;
};
inline constexpr unsigned kBlank = 0x20;

// Tells what put_short_lines did.
struct ShortLinesPut {
    // Holds the names put, each with its CR LF, as they stand in the
    // buffer; valid until the channel is written to again.
    core::TextView names;
    std::size_t kept = 0;  // names put
    // Counts the last name's bytes with its CR LF when they run past the
    // buffer's capacity, for write_over_edge to finish; else 0.
    std::size_t over_edge = 0;
    // Holds the last line's name when it holds a control byte (where those
    // are looked for): not put, but left to the caller. Empty when none.
    core::TextView with_control_byte;
};

// Puts the names of the buffered lines while each lies whole in the read
// buffer and the bounds allow. Leaves the reading channel where the next
// line starts and the list's place past every name but one over the edge.
ShortLinesPut put_short_lines(FileChannel& list, BufferedLines& lines, const ShortLineRule& rule,
                              const ShortLinesAsked& asked);

// Finishes the name put_short_lines left over the edge, `over_edge` bytes
// from the buffer's place: writes the full buffer out and moves the rest
// to its start, as write_line would. A failed write ends the run as there.
void write_over_edge(ChannelTable& table, FileChannel& channel, std::size_t over_edge);

}  // namespace channels
