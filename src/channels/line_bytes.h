// The bytes a line cannot simply hold, found in a read buffer many at a
// time: CR and LF (line ends), NUL (dropped) and 1Ah (the end-of-file mark).
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace channels {

constexpr bool is_line_byte(unsigned char byte) {
    return byte == 0x0D || byte == 0x0A || byte == 0x00 || byte == 0x1A;
}

// Index of the first line byte in bytes[from, end), or end when none.
inline std::size_t next_line_byte(const unsigned char* bytes, std::size_t from, std::size_t end) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i carriage_return = _mm_set1_epi8(0x0D);
    const __m128i line_feed = _mm_set1_epi8(0x0A);
    const __m128i nul = _mm_setzero_si128();
    const __m128i mark = _mm_set1_epi8(0x1A);
    for (; at + 16 <= end; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, carriage_return), _mm_cmpeq_epi8(block, line_feed));
        __m128i others = _mm_or_si128(_mm_cmpeq_epi8(block, nul), _mm_cmpeq_epi8(block, mark));
        unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, others)));
        if (found != 0) return at + static_cast<std::size_t>(__builtin_ctz(found));
    }
#endif
    while (at < end && !is_line_byte(bytes[at])) ++at;
    return at;
}

}  // namespace channels
