// A disk file's lines a whole buffer at a time. One pass over a buffer
// just read marks its stops (NUL, the end-of-file mark and an LF not right
// after a CR: read_line drops them, ends the file there or may not end the
// line at the next CR) and lists the CR offsets; the lines that lie whole
// in the buffer are then cut at the listed CRs one after the other, and
// each one's first period found with one look at its first bytes. Any
// other byte below 1Bh (a tab, say) read_line stores as it stands, so a
// line given here may hold it. A line the marks cannot settle (one that
// holds a stop, or that runs past the buffer, or whose CR is the buffer's
// last byte) is left for read_line, which takes it byte by byte: the
// lines given here are exactly the ones that taking every byte would give.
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

// The first period among a line's first bytes, as far as `kPeriodLook`.
inline constexpr std::size_t kPeriodLook = 12;

struct BufferedLine {
    core::TextView text;
    std::size_t period = 0;  // offset of its first period among the first kPeriodLook bytes; kPeriodLook when none
};

// The offset of a CR in a read buffer; a buffer's CR offsets end with
// kNoCrOffset, which no line given can end at.
using CrOffset = std::uint32_t;
inline constexpr CrOffset kNoCrOffset = ~CrOffset{0};
static_assert(kReadingBufferBytes < kNoCrOffset);

// The marks of bytes[0, fill), a MarkWord for each 64 bytes. The stops
// are the NULs, the end-of-file marks and the LFs but those right after a
// CR, and every place from `fill` up to the end of the words; the word
// after the last one has every mark set. `marks` holds
// marked_words(fill) words. The CR offsets go to `cr_offsets` in order,
// ended by kNoCrOffset, which needs room for kCrOffsetsSlack more than the
// CRs; gives the number of CRs.
constexpr std::size_t marked_words(std::size_t fill) { return fill / 64 + 2; }
inline constexpr std::size_t kCrOffsetsSlack = 8;
std::size_t mark_bytes(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
// The same marks made one byte at a time, with 16-byte vectors where the
// machine has them, with 32-byte ones where the processor has them too
// (else as with 16), and with 64-byte ones where it has those (else as
// with 32): all for the tests, which hold them equal. mark_bytes takes the
// widest.
std::size_t mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
std::size_t mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets);
std::size_t mark_bytes_in_wide_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                       CrOffset* cr_offsets);
std::size_t mark_bytes_in_widest_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                         CrOffset* cr_offsets);
bool has_wide_vectors();
bool has_widest_vectors();

// Makes the marks for the channel's current buffer; false when there is no
// memory for them.
bool mark_buffer(FileChannel& channel);

// The offset of the first period among the kPeriodLook bytes from `at`,
// or kPeriodLook; `readable` bytes from `at` may be looked at, whatever
// they hold. The portable way is for the tests too.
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

// The place of the lowest bit set in `bits`, which must have one.
inline std::size_t lowest_bit(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }

// The place of the first stop at or after `at` in the channel's current
// buffer (the fill at the latest).
std::size_t first_stop_from(FileChannel& channel, std::size_t at);

// A buffer's whole lines one after the other. The scan keeps this record
// in its own hands, so that the offsets it holds stay in registers while
// the lines' names are written out; the channel's own place is set by
// next_buffered_line, or by a loop that sets it once when it stops.
struct BufferedLines {
    FileChannel* channel = nullptr;
    const unsigned char* bytes = nullptr;
    const CrOffset* next_cr = nullptr;  // the offset of the next line's CR
    std::size_t start = 0;  // where the first line starts
    std::size_t at = 0;
    // No line given may end here or further on: the first stop from the
    // start, the fill's last byte (whose CR would need the next read to
    // say whether an LF follows), or the end of `room` bytes from the
    // start, so that every line given fits.
    std::size_t limit = 0;
};

// Starts on the buffer of a disk file at its current place, for lines
// that fit into `room` bytes; false when there is nothing to take there.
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

// The next line when it lies whole in the buffer and fits; false otherwise.
// The lines' ends are the listed CRs one after the other: one that comes
// before the first stop ends a line that holds no stop. The channel's
// place is left as it was.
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

// Whether any line has been taken since start_buffered_lines.
inline bool took_lines(const BufferedLines& lines) { return lines.at != lines.start; }

// The same, with the channel then where the next line starts; when false,
// the channel is where that line starts.
inline bool next_buffered_line(BufferedLines& lines, BufferedLine& line) {
    if (!take_buffered_line(lines, line)) return false;
    lines.channel->position = lines.at;
    return true;
}

}  // namespace channels
