// Finds, many at a time, the bytes a line cannot simply hold: CR and LF
// (line ends), NUL (dropped) and 1Ah (the end-of-file mark).
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace channels {

constexpr bool is_line_byte(unsigned char byte) {
    return byte == 0x0D || byte == 0x0A || byte == 0x00 || byte == 0x1A;
}

// Returns the index of the first line byte in bytes[from, end), or end. All
// four lie at or below 1Ah, so one comparison per 16 bytes finds candidates; a
// rarer control byte among them (TAB, form feed) is passed over singly.
inline std::size_t next_line_byte(const unsigned char* bytes, std::size_t from, std::size_t end) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i highest = _mm_set1_epi8(0x1A);
    for (; at + 16 <= end; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, highest), block);
        for (unsigned found = static_cast<unsigned>(_mm_movemask_epi8(low)); found != 0; found &= found - 1) {
            std::size_t place = at + static_cast<std::size_t>(__builtin_ctz(found));
            if (is_line_byte(bytes[place])) return place;
        }
    }
#endif
    while (at < end && !is_line_byte(bytes[at])) ++at;
    return at;
}

}  // namespace channels
