// Moves and inspects a short name as two machine words that may overlap.
// A scan moves millions of names of 4 to 12 bytes, where a memcpy call or
// a loop over the bytes would cost more than the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text.h"

namespace core {

inline constexpr std::size_t kShortTextLeast = 4;
inline constexpr std::size_t kShortTextMost = 16;

constexpr bool is_short_text(std::size_t size) { return size >= kShortTextLeast && size <= kShortTextMost; }

namespace short_text_detail {

template <typename Word>
Word load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

template <typename Word>
void store(char* at, Word word) {
    std::memcpy(at, &word, sizeof word);
}

// Tells whether a byte of the word is below `limit` (at most 128). Only a
// byte below the limit starts a borrow that reaches its top bit; bytes
// after it may be flagged falsely, which never changes the answer.
template <typename Word>
constexpr bool has_byte_below(Word word, unsigned limit) {
    constexpr Word ones = static_cast<Word>(~Word{0}) / 0xff;
    return ((word - ones * limit) & ~word & ones * 0x80) != 0;
}

}  // namespace short_text_detail

// Copies a short text (is_short_text) to `to`.
inline void copy_short_text(char* to, TextView text) {
    using namespace short_text_detail;
    const char* from = text.data();
    std::size_t size = text.size();
    if (size >= 8) {
        std::uint64_t head = load<std::uint64_t>(from), tail = load<std::uint64_t>(from + size - 8);
        store(to, head);
        store(to + size - 8, tail);
    } else {
        std::uint32_t head = load<std::uint32_t>(from), tail = load<std::uint32_t>(from + size - 4);
        store(to, head);
        store(to + size - 4, tail);
    }
}

// Tells whether one of the first `count` bytes (at most 16) from `at` is
// below `limit` (1 to 128). It reads 16 bytes from `at`, which must be
// readable, and has no branch on the count: a loop asks it of every name.
inline bool block_has_byte_below(const char* at, std::size_t count, unsigned limit) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i highest = _mm_set1_epi8(static_cast<char>(limit - 1));
    auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes)));
    return (low & ((1u << count) - 1)) != 0;
#else
    bool found = false;
    for (std::size_t i = 0; i < kShortTextMost; ++i) found |= (i < count) & (static_cast<unsigned char>(at[i]) < limit);
    return found;
#endif
}

// Tells whether a short text (is_short_text) has a byte below `limit` (1-128).
inline bool short_text_has_byte_below(TextView text, unsigned limit) {
    using namespace short_text_detail;
    const char* from = text.data();
    std::size_t size = text.size();
    if (size >= 8)
        return has_byte_below(load<std::uint64_t>(from), limit) ||
               has_byte_below(load<std::uint64_t>(from + size - 8), limit);
    return has_byte_below(load<std::uint32_t>(from), limit) || has_byte_below(load<std::uint32_t>(from + size - 4), limit);
}

}  // namespace core
