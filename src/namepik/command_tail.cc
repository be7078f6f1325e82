/*
 * Cleans the raw command tail, then divides the result at its first blank into two paths.
 */
#include "namepik/command_tail.h"

namespace namepik {

core::Text command_tail(core::TextView raw_tail) {
    std::size_t at = 0;
    while (at < raw_tail.size() && raw_tail[at] == ' ') ++at;
    core::Text tail;
    for (; at < raw_tail.size(); ++at) {
        char byte = raw_tail[at];
        if (byte == '\r' || byte == '\0') break;
        tail += core::raised_letter(byte);
    }
    return tail;
}

SplitTail split_command_tail(core::TextView tail) {
    std::size_t split = core::find_first(tail, " ");
    // Positions count from 1, so 0 means no blank. In "A.TXT B.LST" the split is 6, leaving 11 - 6
    // = 5 characters for the list path.
    if (split == 0) return {core::Text(tail), core::Text(kDefaultListName)};
    return {core::Text(core::first_chars(tail, split)),
            core::Text(core::last_chars(tail, core::text_length(tail) - split))};
}

}  // namespace namepik
