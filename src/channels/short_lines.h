// A scan's kept names, put straight from a read buffer's lines into the
// list file's buffer (put_short_lines): each line's name, at most 12
// bytes, is moved as one block of 16 with its CR LF after it and its end
// marked in line_ends; the bytes past the line end are simply overwritten
// by the next one, and the place moves on only when the name is kept, so
// no branch waits on whether it is. Only where nothing else can happen:
// an appending disk file and no line end owed; the block may run into the
// buffer's slack. A name whose line end runs past the buffer's capacity is
// finished by write_over_edge, which writes the full buffer out as
// write_line would. Everything else takes write_line, which puts the same
// bytes in the same places.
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

// Whether the next short line can go in without write_line.
inline bool takes_short_line(const FileChannel& channel) {
    return !channel.device && !channel.line_end_owed && channel.position <= channel.capacity;
}

// What a line gives: the length of the name put for it (0 for none), the
// bytes that takes with its CR LF, and 1 when a name is put.
struct alignas(4) ShortLine {
    std::uint8_t length = 0;
    std::uint8_t taken = 0;
    std::uint8_t kept = 0;
};

// The scan's name rule, worked out for every first period a buffered line
// can have (0 to kPeriodLook) and every size up to kSizesLooked, which
// answers for all longer lines too: read in one look.
inline constexpr std::size_t kSizesLooked = 16;
inline constexpr std::size_t kSizeShift = 5;  // a period's row of sizes 0..16 in 32 places
static_assert(kSizesLooked < std::size_t{1} << kSizeShift && kPeriodLook + 4 <= kSizesLooked);
using ShortLineRule = std::array<ShortLine, (kPeriodLook + 1) << kSizeShift>;

// What put_short_lines is asked to do besides putting names: stop once a
// name ends past `most_bytes` from the buffer's place (the list buffer's
// capacity is a bound of its own); and when `lengths` is given (with room
// for most_names of them), note each name's length there, stop after
// `most_names` names and at a name holding a byte below the blank.
struct ShortLinesAsked {
    std::size_t most_bytes = 0;
    std::size_t most_names = 0;
    std::uint8_t* lengths = nullptr;
};
inline constexpr unsigned kBlank = 0x20;

// What put_short_lines did.
struct ShortLinesPut {
    // The names put, each with its CR LF, as they stand in the buffer;
    // valid until the channel is written to again.
    core::TextView names;
    std::size_t kept = 0;  // names put
    // When the last name's line runs past the buffer's capacity, its bytes
    // with the CR LF, which write_over_edge finishes; else 0.
    std::size_t over_edge = 0;
    // The name of the line taken last when it holds a control byte (one
    // below the blank), where those are looked for: not put, left to the
    // caller (empty when none).
    core::TextView with_control_byte;
};

// Puts the names of the buffered lines, one line after the other, for
// as long as each lies whole in the read buffer and the bounds allow. The
// reading channel is left where the next line starts; the list's place
// moves past every name but one that runs over the edge.
ShortLinesPut put_short_lines(FileChannel& list, BufferedLines& lines, const ShortLineRule& rule,
                              const ShortLinesAsked& asked);

// The name over the edge that put_short_lines left, its line `over_edge`
// bytes from the buffer's place: the full buffer is written out, and the
// rest of the line moved to its start, just as write_line would have put
// it. A write that fails ends the run as there.
void write_over_edge(ChannelTable& table, FileChannel& channel, std::size_t over_edge);

}  // namespace channels
