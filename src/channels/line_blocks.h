// Cuts a disk file's lines from a whole read buffer at a time. One pass
// marks the stops (NUL and the end-of-file mark, which read_line drops or
// ends the file at; an LF not right after a CR, which can move a line's
// end) and lists the CR offsets. A line that holds a stop, runs past the
// buffer or ends at its last byte is left to read_line, so every line
// given is the one read_line would give. Other control bytes (a tab, say)
// read_line stores as they stand, so a line given may hold them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "channels/channel_table.h"
#include "core/text.h"

namespace channels {

// Sets how many of a line's first bytes are searched for its first period.
inline constexpr std::size_t kPeriodLook = 12;

struct BufferedLine {
    core::TextView text;
    std::size_t period = 0;  // offset of its first period among the first kPeriodLook bytes; kPeriodLook when none
};

// Holds the offset of a CR in a read buffer. A buffer's CR offsets end
// with kNoCrOffset, at which no line given can end.
using CrOffset = std::uint32_t;
inline constexpr CrOffset kNoCrOffset = ~CrOffset{0};
static_assert(kReadingBufferBytes < kNoCrOffset);

// Marks the stops of bytes[0, fill) in marked_words(fill) words and lists
// the CR offsets in order, ended by kNoCrOffset; returns the number of CRs.
// Every place from `fill` on is a stop, and the word after the last has
// every mark set. `cr_offsets` needs room for kCrOffsetsSlack more than the CRs.
constexpr std::size_t marked_words(std::size_t fill) { return fill / 64 + 2; }
inline constexpr std::size_t kCrOffsetsSlack = 8;
std::size_t mark_bytes(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
// These make the same marks one byte at a time or with 16-, 32- or 64-byte
// vectors, each falling back on the next narrower where the processor
// lacks it. mark_bytes takes the widest; the tests hold them all equal.
std::size_t mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
std::size_t mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
std::size_t mark_bytes_in_wide_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                       CrOffset* cr_offsets);
std::size_t mark_bytes_in_widest_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                         CrOffset* cr_offsets);
bool has_wide_vectors();
bool has_widest_vectors();

// Marks the channel's current buffer; returns false when memory is short.
bool mark_buffer(FileChannel& channel);

// Returns the offset of the first period among the kPeriodLook bytes from
// `at`, or kPeriodLook; `readable` bytes from `at` may be read, whatever
// they hold. The tests check the vector way against the portable one.
inline std::size_t first_period_one_by_one(const unsigned char* at, std::size_t readable) {
    std::size_t look = std::min(readable, kPeriodLook), period = 0;
    while (period < look && at[period] != '.') ++period;
    return period < look ? period : kPeriodLook;
}

inline std::size_t first_period_within_look(const unsigned char* at, std::size_t readable) {
#if defined(__SSE2__)
    if (readable >= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        auto periods = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
        return static_cast<unsigned>(__builtin_ctz(periods | 1u << kPeriodLook));
    }
#endif
    return first_period_one_by_one(at, readable);
}

// Returns the place of the lowest bit set in `bits`, which must have one.
inline std::size_t lowest_bit(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }

// Returns the first stop at or after `at` in the current buffer, or the fill.
std::size_t first_stop_from(FileChannel& channel, std::size_t at);

// Walks a buffer's whole lines. The scan holds this record itself so that
// its offsets stay in registers while names are written; the channel's
// place is set by next_buffered_line, or once by a loop when it stops.
struct BufferedLines {
    FileChannel* channel = nullptr;
    const unsigned char* bytes = nullptr;
    const CrOffset* next_cr = nullptr;  // the offset of the next line's CR
    std::size_t start = 0;  // where the first line starts
    std::size_t at = 0;
    // No line given ends here or later: the first stop, the fill's last
    // byte (an LF after a CR there is known only after the next read), or
    // `room` bytes from the start, so that every line given fits.
    std::size_t limit = 0;
};

// Starts on a disk file's buffer at its place, for lines that fit in
// `room` bytes; returns false when there is nothing to take there.
inline bool start_buffered_lines(FileChannel& channel, std::size_t room, BufferedLines& lines) {
    if (channel.device || !channel.more_data || channel.position >= channel.fill) return false;
    if (!channel.marks_current && !mark_buffer(channel)) return false;
    const std::size_t at = channel.position;
    const CrOffset* cr_offsets = channel.cr_offsets.get();
    lines.channel = &channel;
    lines.bytes = channel.buffer.get();
    lines.next_cr = std::lower_bound(cr_offsets, cr_offsets + channel.crs_listed, at,
                                     [](CrOffset offset, std::size_t from) { return offset < from; });
    lines.start = lines.at = at;
    lines.limit = std::min({first_stop_from(channel, at), channel.fill - 1, at + std::min(room, channel.fill) + 1});
    // An LF a line starts with is one of its bytes, whatever is before it.
    if (lines.bytes[at] == kLineFeed) lines.limit = at;
    return true;
}

// Takes the next line when it lies whole in the buffer and fits, leaving
// the channel's place alone. Each line ends at the next listed CR; one
// before the first stop ends a line that holds no stop.
[[gnu::always_inline]] inline bool take_buffered_line(BufferedLines& lines, BufferedLine& line) {
    const std::size_t at = lines.at;
    const std::size_t end = *lines.next_cr;
    if (end >= lines.limit) return false;
    ++lines.next_cr;
    line.text = core::TextView(reinterpret_cast<const char*>(lines.bytes + at), end - at);
    line.period = first_period_within_look(lines.bytes + at, kBufferSlack);
    lines.at = end + 1 + (lines.bytes[end + 1] == kLineFeed);
    return true;
}

// Tells whether any line has been taken since start_buffered_lines.
inline bool took_lines(const BufferedLines& lines) { return lines.at != lines.start; }

// Takes the next line as above and moves the channel past it; when false,
// the channel stays where that line starts.
inline bool next_buffered_line(BufferedLines& lines, BufferedLine& line) {
    if (!take_buffered_line(lines, line)) return false;
    lines.channel->position = lines.at;
    return true;
}

}  // namespace channels
