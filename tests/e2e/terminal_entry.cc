#include "terminal_entry.h"

#include <algorithm>

#include "platform/terminfo.h"

namespace e2e {

// Reads the entry through the program's own thin reader over the database
// library, since the tests check what the program sends, not how it reads.
Controls controls_of(const std::string* term, int rows, int width) {
    Controls controls;
    bool entry = term != nullptr && platform::read_terminal_entry(*term);
    std::string cup = entry ? platform::entry_string("cup") : "";
    std::string csr = entry ? platform::entry_string("csr") : "";
    // An entry lacking either string counts as not drawn on, just like an unset TERM or an
    // unreadable entry.
    controls.drawn = !cup.empty() && !csr.empty();
    if (!controls.drawn) {
        controls.allowed = {"\r", "\n", "\b", "\t", "\a"};
    } else {
        for (const char* name : {"sgr0", "bold", "blink", "rev", "civis", "cnorm", "smacs", "rmacs", "enacs", "el",
                                 "u7", "bel", "cr", "ind"}) {
            std::string value = platform::entry_string(name);
            if (!value.empty()) controls.allowed.insert(value);
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < width; ++column)
                controls.allowed.insert(platform::expand_capability(cup, row, column));
            // The bottom margin starts at row, so no inverted region is allowed: 25 rows give 325
            // regions, beside 2000 cursor positions at width 80.
            for (int bottom = row; bottom < rows; ++bottom)
                controls.allowed.insert(platform::expand_capability(csr, row, bottom));
        }
        // An entry with 256 colours adds only indices 0 to 15; a count of zero or less adds none.
        int colours = std::min(platform::entry_number("colors"), 16);
        for (const char* name : {"setaf", "setab"}) {
            std::string value = platform::entry_string(name);
            for (int colour = 0; !value.empty() && colour < colours; ++colour)
                controls.allowed.insert(platform::expand_capability(value, colour));
        }
    }
    platform::read_terminal_entry("");
    // first_fault tries matches from this length downwards.
    for (const std::string& control : controls.allowed) controls.longest = std::max(controls.longest, control.size());
    return controls;
}

}  // namespace e2e
