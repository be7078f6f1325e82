#include "channels/line_blocks.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace channels {
namespace {

// Every byte up to the end-of-file mark stops the marks' line: one
// comparison finds them all, and a line that holds one of the few besides
// CR, LF, NUL and 1Ah (a tab, say) is simply read byte by byte.
constexpr unsigned char kHighestStop = 0x1A;
constexpr bool is_stop(unsigned char byte) { return byte <= kHighestStop; }

// Bytes past the fill are NULs in the last word's copy, so that they are
// marked as stops with no test of their own; a second word of stops
// follows, so a search for the next stop always ends inside the marks.
template <typename MarkWord>
void mark_all(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops, MarkWord mark_word) {
    std::size_t whole = fill / 64;
    for (std::size_t word = 0; word < whole; ++word) stops[word] = mark_word(bytes + word * 64);
    unsigned char last[64] = {};
    std::memcpy(last, bytes + whole * 64, fill - whole * 64);
    stops[whole] = mark_word(last);
    stops[whole + 1] = ~std::uint64_t{0};
}

std::uint64_t mark_word_one_by_one(const unsigned char* bytes) {
    std::uint64_t stops = 0;
    for (unsigned i = 0; i < 64; ++i) stops |= std::uint64_t{is_stop(bytes[i])} << i;
    return stops;
}

#if defined(__SSE2__)
// Sixteen bytes' marks, placed at `part` sixteens into the word.
inline std::uint64_t mark_sixteen(const unsigned char* bytes, unsigned part) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    __m128i stop = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(static_cast<char>(kHighestStop))), block);
    return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(stop))} << (16 * part);
}

// Written out four times rather than looped, which a compiler may leave
// as a loop once this is inlined into a large caller.
std::uint64_t mark_word_in_vectors(const unsigned char* bytes) {
    return mark_sixteen(bytes, 0) | mark_sixteen(bytes, 1) | mark_sixteen(bytes, 2) | mark_sixteen(bytes, 3);
}
#endif

}  // namespace

void mark_bytes_one_by_one(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops) {
    mark_all(bytes, fill, stops, [](const unsigned char* word) { return mark_word_one_by_one(word); });
}

void mark_bytes_in_vectors(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops) {
#if defined(__SSE2__)
    mark_all(bytes, fill, stops, [](const unsigned char* word) { return mark_word_in_vectors(word); });
#else
    mark_bytes_one_by_one(bytes, fill, stops);
#endif
}

void mark_bytes(const unsigned char* bytes, std::size_t fill, std::uint64_t* stops) {
    mark_bytes_in_vectors(bytes, fill, stops);
}

bool mark_buffer(FileChannel& channel) {
    if (!channel.stop_marks) {
        // For the buffer's whole capacity, once: no read fills more. Without
        // the memory for them every line is simply read byte by byte.
        channel.stop_marks.reset(new (std::nothrow) std::uint64_t[marked_words(channel.capacity)]);
        if (!channel.stop_marks) return false;
    }
    mark_bytes(channel.buffer.get(), channel.fill, channel.stop_marks.get());
    channel.marks_current = true;
    return true;
}

}  // namespace channels
