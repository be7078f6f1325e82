#include "channels/line_blocks.h"

#include <bit>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define NAMEPIK_WIDE_MARKS 1
#endif

namespace channels {
namespace {

constexpr bool is_dropped_or_end(unsigned char byte) { return byte == 0x00 || byte == kEndOfFileMark; }

// Holds a word's CRs, LFs, NULs and end-of-file marks, from which its
// stops are found.
struct LowWords {
    std::uint64_t crs = 0;
    std::uint64_t line_feeds = 0;
    std::uint64_t dropped_or_ends = 0;
};

// Writes the marks word by word and lists the CR offsets in them. It
// settles, the same for every kind of marking, that an LF right after a
// CR is no stop; a CR at a word's end carries to the next. Four offsets
// are written for every word, so only a word with more CRs takes a branch;
// the next word's offsets overwrite the spare ones.
struct MarkWriter {
    MarkWord* marks;
    CrOffset* cr_offsets;
    std::size_t listed = 0;
    std::uint64_t carried_cr = 0;

    [[gnu::always_inline]] void put(std::size_t word, LowWords low) {
        std::uint64_t after_cr = low.crs << 1 | carried_cr;
        marks[word] = {low.dropped_or_ends | (low.line_feeds & ~after_cr)};
        carried_cr = low.crs >> 63;
        std::uint64_t crs = low.crs;
        const auto start = static_cast<unsigned>(word * 64);
        const auto found = static_cast<std::size_t>(std::popcount(crs));
        auto list = [&](std::size_t index) {
            cr_offsets[index] = static_cast<CrOffset>(start + static_cast<unsigned>(std::countr_zero(crs)));
            crs &= crs - 1;
        };
        for (std::size_t index = listed; index < listed + 4; ++index) list(index);
        for (std::size_t index = listed + 4; index < listed + found; ++index) list(index);
        listed += found;
    }
    // Sets every mark of the word after the last, so that a search for the
    // next stop always ends inside the marks, and ends the CR offsets.
    [[gnu::always_inline]] std::size_t finish(std::size_t words) {
        marks[words] = {~std::uint64_t{0}};
        cr_offsets[listed] = kNoCrOffset;
        return listed;
    }
};

// Copies the last word with NULs past the fill, which makes those places
// stops with no test of their own.
struct LastWord {
    unsigned char bytes[64] = {};
    LastWord(const unsigned char* buffer, std::size_t fill) { std::memcpy(bytes, buffer + fill / 64 * 64, fill % 64); }
};

template <typename WordMarker>
std::size_t mark_all(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets,
                     WordMarker mark_word) {
    MarkWriter writer{marks, cr_offsets};
    for (std::size_t word = 0; word < fill / 64; ++word) writer.put(word, mark_word(bytes + word * 64));
    writer.put(fill / 64, mark_word(LastWord(bytes, fill).bytes));
    return writer.finish(fill / 64 + 1);
}

LowWords mark_word_one_by_one(const unsigned char* bytes) {
    LowWords low;
    for (unsigned i = 0; i < 64; ++i) {
        low.crs |= std::uint64_t{bytes[i] == kCarriageReturn} << i;
        low.line_feeds |= std::uint64_t{bytes[i] == kLineFeed} << i;
        low.dropped_or_ends |= std::uint64_t{is_dropped_or_end(bytes[i])} << i;
    }
    return low;
}

#if defined(__SSE2__)
// Marks sixteen bytes, placed `part` sixteens into the words.
[[gnu::always_inline]] inline LowWords mark_sixteen(const unsigned char* bytes, unsigned part) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    __m128i carriage_return = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kCarriageReturn)));
    __m128i line_feed = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kLineFeed)));
    __m128i dropped_or_end = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()),
                                          _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(kEndOfFileMark))));
    auto placed = [part](__m128i found) {
        return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found))} << (16 * part);
    };
    return {placed(carriage_return), placed(line_feed), placed(dropped_or_end)};
}

// Marks a word in four 16-byte parts, written out because a compiler may
// leave a loop as a loop once this is inlined into a large caller.
[[gnu::always_inline]] inline LowWords mark_word_in_vectors(const unsigned char* bytes) {
    LowWords parts[4] = {mark_sixteen(bytes, 0), mark_sixteen(bytes, 1), mark_sixteen(bytes, 2),
                         mark_sixteen(bytes, 3)};
    return {parts[0].crs | parts[1].crs | parts[2].crs | parts[3].crs,
            parts[0].line_feeds | parts[1].line_feeds | parts[2].line_feeds | parts[3].line_feeds,
            parts[0].dropped_or_ends | parts[1].dropped_or_ends | parts[2].dropped_or_ends | parts[3].dropped_or_ends};
}
#endif

#if defined(NAMEPIK_WIDE_MARKS)
// Marks 32 bytes at once, for processors that have them: half the work
// per word.
[[gnu::target("avx2,popcnt,bmi"), gnu::always_inline]] inline std::uint64_t placed_thirty_two(__m256i found, unsigned part) {
    return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(found))} << (32 * part);
}

[[gnu::target("avx2,popcnt,bmi"), gnu::always_inline]] inline LowWords mark_thirty_two(const unsigned char* bytes,
                                                                             unsigned part) {
    __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32 * part));
    __m256i carriage_return = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(static_cast<char>(kCarriageReturn)));
    __m256i line_feed = _mm256_cmpeq_epi8(block, _mm256_set1_epi8(static_cast<char>(kLineFeed)));
    __m256i dropped_or_end = _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_setzero_si256()),
                                             _mm256_cmpeq_epi8(block, _mm256_set1_epi8(static_cast<char>(kEndOfFileMark))));
    return {placed_thirty_two(carriage_return, part), placed_thirty_two(line_feed, part),
            placed_thirty_two(dropped_or_end, part)};
}

[[gnu::target("avx2,popcnt,bmi"), gnu::always_inline]] inline LowWords mark_word_in_wide_vectors(const unsigned char* word) {
    LowWords first = mark_thirty_two(word, 0), second = mark_thirty_two(word, 1);
    return {first.crs | second.crs, first.line_feeds | second.line_feeds,
            first.dropped_or_ends | second.dropped_or_ends};
}

// Repeats mark_all inside a function built for these processors, so that
// the whole marking is compiled for them.
[[gnu::target("avx2,popcnt,bmi")]] std::size_t mark_bytes_in_wide_vectors_here(const unsigned char* bytes,
                                                                             std::size_t fill, MarkWord* marks,
                                                                             CrOffset* cr_offsets) {
    MarkWriter writer{marks, cr_offsets};
    for (std::size_t word = 0; word < fill / 64; ++word) writer.put(word, mark_word_in_wide_vectors(bytes + word * 64));
    writer.put(fill / 64, mark_word_in_wide_vectors(LastWord(bytes, fill).bytes));
    return writer.finish(fill / 64 + 1);
}

// Marks a word with one 64-byte vector, whose comparisons give the words.
[[gnu::target("avx512bw,popcnt,bmi"), gnu::always_inline]] inline LowWords mark_word_in_widest_vectors(const unsigned char* word) {
    __m512i block = _mm512_loadu_si512(word);
    return {_mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(kCarriageReturn))),
            _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(kLineFeed))),
            _mm512_cmpeq_epi8_mask(block, _mm512_setzero_si512()) |
                _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8(static_cast<char>(kEndOfFileMark)))};
}

[[gnu::target("avx512bw,popcnt,bmi")]] std::size_t mark_bytes_in_widest_vectors_here(const unsigned char* bytes,
                                                                                   std::size_t fill, MarkWord* marks,
                                                                                   CrOffset* cr_offsets) {
    MarkWriter writer{marks, cr_offsets};
    for (std::size_t word = 0; word < fill / 64; ++word) writer.put(word, mark_word_in_widest_vectors(bytes + word * 64));
    writer.put(fill / 64, mark_word_in_widest_vectors(LastWord(bytes, fill).bytes));
    return writer.finish(fill / 64 + 1);
}
#endif

// Where the processor has no 64-byte vectors this is never called.
std::size_t mark_widest_here(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets) {
#if defined(NAMEPIK_WIDE_MARKS)
    return mark_bytes_in_widest_vectors_here(bytes, fill, marks, cr_offsets);
#else
    return mark_bytes_in_vectors(bytes, fill, marks, cr_offsets);
#endif
}

}  // namespace

std::size_t mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                  CrOffset* cr_offsets) {
    return mark_all(bytes, fill, marks, cr_offsets, [](const unsigned char* word) { return mark_word_one_by_one(word); });
}

std::size_t mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets) {
#if defined(__SSE2__)
    return mark_all(bytes, fill, marks, cr_offsets, [](const unsigned char* word) { return mark_word_in_vectors(word); });
#else
    return mark_bytes_one_by_one(bytes, fill, marks, cr_offsets);
#endif
}

#if defined(NAMEPIK_WIDE_MARKS)
bool has_wide_vectors() {
    static const bool has =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    return has;
}

bool has_widest_vectors() {
    static const bool has = has_wide_vectors() && __builtin_cpu_supports("avx512bw");
    return has;
}
#else
bool has_wide_vectors() { return false; }
bool has_widest_vectors() { return false; }
#endif

// Each way falls back on the narrower one where the processor lacks it.
std::size_t mark_bytes_in_wide_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                       CrOffset* cr_offsets) {
#if defined(NAMEPIK_WIDE_MARKS)
    if (has_wide_vectors()) return mark_bytes_in_wide_vectors_here(bytes, fill, marks, cr_offsets);
#endif
    return mark_bytes_in_vectors(bytes, fill, marks, cr_offsets);
}

std::size_t mark_bytes_in_widest_vectors(const unsigned char* bytes, std::size_t fill, MarkWord* marks,
                                         CrOffset* cr_offsets) {
    return has_widest_vectors() ? mark_widest_here(bytes, fill, marks, cr_offsets)
                                : mark_bytes_in_wide_vectors(bytes, fill, marks, cr_offsets);
}

std::size_t mark_bytes(const unsigned char* bytes, std::size_t fill, MarkWord* marks, CrOffset* cr_offsets) {
    return mark_bytes_in_widest_vectors(bytes, fill, marks, cr_offsets);
}

std::size_t first_stop_from(FileChannel& channel, std::size_t at) {
    if (at >= channel.stop_searched_from && at <= channel.first_stop) return channel.first_stop;
    const MarkWord* word = &channel.marks[at / 64];
    std::uint64_t stop = word->stop & (~std::uint64_t{0} << (at % 64));
    // The word after the last has every mark set.
    while (stop == 0) stop = (++word)->stop;
    channel.stop_searched_from = at;
    const auto words_before = static_cast<std::size_t>(word - channel.marks.get());
    channel.first_stop = std::min(words_before * 64 + lowest_bit(stop), channel.fill);
    return channel.first_stop;
}

bool mark_buffer(FileChannel& channel) {
    if (!channel.marks) {
        // No read fills more than the capacity, so this room is made once.
        // Without the memory every line is read byte by byte.
        channel.marks.reset(new (std::nothrow) MarkWord[marked_words(channel.capacity)]);
        channel.cr_offsets.reset(new (std::nothrow) CrOffset[channel.capacity + kCrOffsetsSlack]);
        if (!channel.marks || !channel.cr_offsets) {
            channel.marks.reset();
            return false;
        }
    }
    // A line's first period is looked for in 16 bytes, which may run past
    // the fill; NULs there make the look's answer fixed.
    std::memset(channel.buffer.get() + channel.fill, 0, kBufferSlack);
    channel.crs_listed = mark_bytes(channel.buffer.get(), channel.fill, channel.marks.get(), channel.cr_offsets.get());
    channel.stop_searched_from = 1;
    channel.first_stop = 0;
    channel.marks_current = true;
    return true;
}

}  // namespace channels
