/*
 * Charges texts against a shared byte account, and searches or slices them as views into the
 * caller's bytes.
 */
#include "core/text.h"

#include <algorithm>

#include "core/fatal.h"

namespace core {

void claim_text(TextMemory& memory, std::size_t n) {
    // Comparing with the remainder avoids an overflowing sum; the subtraction cannot wrap while
    // in_use stays within capacity, which this check preserves.
    if (n > kTextMaxLength || n > memory.capacity - memory.in_use)
        raise_error(kOutOfStringSpace);
    memory.in_use += n;
}

std::size_t text_room(const TextMemory& memory) {
    return std::min(kTextMaxLength, memory.capacity - memory.in_use);
}

std::size_t text_length(TextView text) { return text.size(); }

std::size_t find_first(TextView text, TextView pattern) {
    // Without this, an empty pattern in an empty text would give 1.
    if (text.empty()) return 0;
    std::size_t at = text.find(pattern);
    return at == TextView::npos ? 0 : at + 1;
}

TextView first_chars(TextView text, std::size_t n) {
    return text.substr(0, std::min(n, text.size()));
}

TextView last_chars(TextView text, std::size_t n) {
    return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace core
