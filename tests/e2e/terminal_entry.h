// Tells what the terminal database lets the program send a terminal type.
// Lives apart because the database's header defines macros (lines,
// columns, ...) that clash with the tests.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace e2e {

// Holds, for a terminal that is drawn on (its entry places the cursor and
// sets a scrolling region), its entry's strings, parameterised ones with
// every parameter the screen can need; for one that gets the plain stream,
// the control bytes it obeys (CR, LF, BS, HT, BEL).
struct Controls {
    bool drawn = false;
    std::set<std::string> allowed;
    std::size_t longest = 0;
};

// Returns the controls for a terminal type; term nullptr means TERM unset.
Controls controls_of(const std::string* term, int rows, int columns);

}  // namespace e2e
