// A disk file's lines a whole buffer at a time. One pass over a buffer
// just read marks its CR, LF, NUL and 1Ah bytes and its periods, one bit
// per byte; the lines that lie whole in the buffer are then cut from those
// marks, and each one's first period read from them, without another look
// at the line's bytes. A line the marks cannot settle (one that holds an
// LF, a NUL, the end-of-file mark or any other byte below it, or that runs
// past the buffer, or whose CR is the buffer's last byte) is left for
// read_line, which takes
// it byte by byte: the lines given here are exactly the ones that taking
// every byte would give.
#pragma once

#include <cstddef>
#include <cstdint>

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
// byte 64 * w + i): `stops` for every byte from 00h to 1Ah (CR, LF, NUL
// and the end-of-file mark among them), and for every place
// from `fill` up to the end of the word after the last one; `periods` for
// '.'. Both arrays hold marked_words(fill) words.
constexpr std::size_t marked_words(std::size_t fill) { return fill / 64 + 2; }
void mark_bytes(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops, std::uint64_t* periods);
// The same marks made one byte at a time, and with 16-byte vectors where
// the machine has them: both for the tests, which hold them equal.
void mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops, std::uint64_t* periods);
void mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops, std::uint64_t* periods);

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

// The offset of the first mark in [at, at + kPeriodLook), or kPeriodLook.
inline std::size_t first_mark_within_look(const std::uint64_t* marks, std::size_t at) {
    std::size_t word = at / 64, shift = at % 64;
    std::uint64_t bits = marks[word] >> shift;
    if (shift > 64 - kPeriodLook) bits |= marks[word + 1] << (64 - shift);
    bits |= std::uint64_t{1} << kPeriodLook;
    return static_cast<std::size_t>(__builtin_ctzll(bits));
}

// A buffer's whole lines one after the other. The scan keeps this record
// in its own hands, so that the places it holds stay in registers while
// the lines' names are written out; the channel's own place moves with
// every line taken.
struct BufferedLines {
    FileChannel* channel = nullptr;
    const unsigned char* bytes = nullptr;
    const std::uint64_t* stops = nullptr;
    const std::uint64_t* periods = nullptr;
    std::size_t at = 0, fill = 0, room = 0;
    // The stops from `at` on in the word of marks that holds the next one:
    // taken lowest first, so the next line's end never waits for this
    // line's bytes to be looked at.
    std::size_t word = 0;
    std::uint64_t stops_left = 0;
};

// Starts on the buffer of a disk file at its current place, for lines
// that fit into `room` bytes; false when there is nothing to take there.
inline bool start_buffered_lines(FileChannel& channel, std::size_t room, BufferedLines& lines) {
    if (channel.device || !channel.more_data || channel.position >= channel.fill) return false;
    if (!channel.marks_current && !mark_buffer(channel)) return false;
    std::size_t at = channel.position;
    lines = {&channel,    channel.buffer.get(), channel.stop_marks.get(), channel.period_marks.get(), at,
             channel.fill, room,                 at / 64,
             channel.stop_marks[at / 64] & (~std::uint64_t{0} << (at % 64))};
    return true;
}

// The next line when it lies whole in the buffer and fits; false otherwise,
// and the channel is where that line starts.
inline bool next_buffered_line(BufferedLines& lines, BufferedLine& line) {
    std::size_t at = lines.at, word = lines.word;
    std::uint64_t stops = lines.stops_left;
    // Every other line starts its end's search in the next word, at no
    // pattern a branch could learn: that step is taken by selection. A
    // line that starts past the word's first byte (after a CR LF across
    // words) leaves that LF's mark out.
    std::uint64_t next_word = lines.stops[word + 1];
    std::size_t skipped = at > (word + 1) * 64 ? at - (word + 1) * 64 : 0;
    bool step = stops == 0;
    stops = step ? next_word & (~std::uint64_t{0} << skipped) : stops;
    word += step;
    // A line longer than a word's bytes; the fill is marked, so this ends
    // inside the marks.
    while (stops == 0) {
        stops = lines.stops[++word];
        if (at > word * 64) stops &= ~std::uint64_t{0} << (at - word * 64);
    }
    std::size_t stop = word * 64 + static_cast<std::size_t>(__builtin_ctzll(stops));
    if (stop + 1 >= lines.fill || lines.bytes[stop] != 0x0D || stop - at > lines.room) return false;
    line.text = core::TextView(reinterpret_cast<const char*>(lines.bytes + at), stop - at);
    line.period = first_mark_within_look(lines.periods, at);
    stops &= stops - 1;
    std::size_t next = stop + 1;
    if (lines.bytes[next] == 0x0A) {
        // Its mark is the next one, unless it starts the next word.
        ++next;
        stops &= stops - 1;
    }
    lines.at = next;
    lines.word = word;
    lines.stops_left = stops;
    lines.channel->position = next;
    return true;
}

}  // namespace channels
