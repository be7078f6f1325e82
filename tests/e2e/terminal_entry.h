// What the terminal database says a terminal type may be sent, for the
// tests that hold the program's output to it. Kept apart: the database's
// header defines macros (lines, columns, ...) that clash with the tests.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace e2e {

// On a terminal that is drawn on (its entry places the cursor and sets a
// scrolling region), the capability strings of its entry, each
// parameterised one with every parameter the screen can need; on one that
// gets the plain stream, the control bytes it obeys (CR, LF, BS, HT, BEL).
struct Controls {
    bool drawn = false;
    std::set<std::string> allowed;
    std::size_t longest = 0;
};

// term nullptr: TERM unset.
Controls controls_of(const std::string* term, int rows, int columns);

}  // namespace e2e
