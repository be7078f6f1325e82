// Texts are counted byte strings of the PC character set in one text memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// A text holds 0 to kTextMaxLength bytes; positions count from 1 and 0 means
// "not found". Bytes stay as they are: no terminator, no encoding.
using Text = std::string;
using TextView = std::string_view;

inline constexpr std::size_t kTextMaxLength = 32767;

// All texts share one memory of under 64 KiB, an account rather than an
// allocator: texts that last the run are claimed against it, and a text being
// assembled (a source line) may use what is left. Running out is error 14.
inline constexpr std::size_t kTextMemoryBytes = 60 * 1024;

struct TextMemory {
    std::size_t capacity = kTextMemoryBytes;
    std::size_t in_use = 0;
};

// Claims n bytes for a lasting text, or raises error 14 when they do not fit.
void claim_text(TextMemory& memory, std::size_t n);

// Returns the longest text that can still be assembled: what the memory
// has left, and never more than one text may hold.
std::size_t text_room(const TextMemory& memory);

// Raises a-z to A-Z, the one change of case the program makes; every other
// byte, those from 80h up too, stays as it is.
constexpr char raised_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t text_length(TextView text);

// Returns the 1-based position of the first occurrence of pattern: 0 when
// it does not occur or text is empty, 1 for an empty pattern.
std::size_t find_first(TextView text, TextView pattern);

// Returns the first or last n bytes, or all of a text no longer than n.
TextView first_chars(TextView text, std::size_t n);
TextView last_chars(TextView text, std::size_t n);

}  // namespace core
