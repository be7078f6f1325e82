// A disk file's lines a whole buffer at a time. One pass over a buffer
// just read marks its bytes from 00h to 1Ah (CR, LF, NUL and the
// end-of-file mark among them), one bit per byte; the lines that lie whole
// in the buffer are then cut from those marks, and each one's first period
// found with one look at its first bytes. A line the marks cannot settle
// (one that holds an LF, a NUL, the end-of-file mark or any other byte
// below it, or that runs past the buffer, or whose CR is the buffer's last
// byte) is left for read_line, which takes it byte by byte: the lines
// given here are exactly the ones that taking every byte would give.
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

// The marks of bytes[0, fill), into words of 64 bits (bit i of word w for
// byte 64 * w + i): one for every byte from 00h to 1Ah, and for every
// place from `fill` up to the end of the word after the last one. `stops`
// holds marked_words(fill) words.
constexpr std::size_t marked_words(std::size_t fill) { return fill / 64 + 2; }
void mark_bytes(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops);
// The same marks made one byte at a time, and with 16-byte vectors where
// the machine has them: both for the tests, which hold them equal.
void mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops);
void mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops);

// Makes the marks for the channel's current buffer; false when there is no
// memory for them.
bool mark_buffer(FileChannel& channel);

// The place of the first marked bit at or after `at`; the marks must hold
// one there (the stops always do, from the fill on).
inline std::size_t next_mark(const std::uint64_t* marks, std::size_t at) {
    std::size_t word = at / 64;
    std::uint64_t bits = marks[word] & (~std::uint64_t{0} << (at % 64));
    while (bits == 0) bits = marks[++word];
    return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
}

// The 64 marks from `at` on, lowest first, out of the two words that hold
// them (the marks always hold the word after `at`'s).
inline std::uint64_t marks_from(const std::uint64_t* marks, std::size_t at) {
    std::size_t word = at / 64, shift = at % 64;
    // Shifted in two steps, so that no shift is by 64 when `at` starts a word.
    return (marks[word] >> shift) | ((marks[word + 1] << 1) << (63 - shift));
}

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
        return static_cast<std::size_t>(__builtin_ctz(periods | 1u << kPeriodLook));
    }
#endif
    return first_period_one_by_one(at, readable);
}

// A buffer's whole lines one after the other. The scan keeps this record
// in its own hands, so that the places it holds stay in registers while
// the lines' names are written out; the channel's own place moves with
// every line taken.
struct BufferedLines {
    FileChannel* channel = nullptr;
    const unsigned char* bytes = nullptr;
    const std::uint64_t* stops = nullptr;
    std::size_t at = 0, fill = 0, room = 0;
    std::size_t capacity = 0;  // of the buffer: bytes past the fill may be looked at
};

// Starts on the buffer of a disk file at its current place, for lines
// that fit into `room` bytes; false when there is nothing to take there.
inline bool start_buffered_lines(FileChannel& channel, std::size_t room, BufferedLines& lines) {
    if (channel.device || !channel.more_data || channel.position >= channel.fill) return false;
    if (!channel.marks_current && !mark_buffer(channel)) return false;
    lines = {&channel, channel.buffer.get(), channel.stop_marks.get(), channel.position, channel.fill, room,
             channel.capacity};
    return true;
}

// The next line when it lies whole in the buffer and fits; false otherwise.
// Each line's end is found from its start, in the 64 marks from there:
// only a line of 64 bytes or more needs a search, so no branch waits on
// where the words of marks begin. The channel's place is left as it was,
// for a loop that sets it once when it stops.
inline bool take_buffered_line(BufferedLines& lines, BufferedLine& line) {
    std::size_t at = lines.at;
    std::uint64_t stops = marks_from(lines.stops, at);
    std::size_t stop = stops != 0 ? at + static_cast<std::size_t>(__builtin_ctzll(stops)) : next_mark(lines.stops, at + 64);
    if (stop + 1 >= lines.fill || lines.bytes[stop] != 0x0D || stop - at > lines.room) return false;
    line.text = core::TextView(reinterpret_cast<const char*>(lines.bytes + at), stop - at);
    line.period = first_period_within_look(lines.bytes + at, lines.capacity - at);
    lines.at = stop + 1 + (lines.bytes[stop + 1] == 0x0A);
    return true;
}

// The same, with the channel then where the next line starts; when false,
// the channel is where that line starts.
inline bool next_buffered_line(BufferedLines& lines, BufferedLine& line) {
    if (!take_buffered_line(lines, line)) return false;
    lines.channel->position = lines.at;
    return true;
}

}  // namespace channels
