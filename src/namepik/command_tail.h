// Reads the command tail, what the user typed after the program's name,
// and divides it into the source path and the list path.
#pragma once

#include "core/text.h"

namespace namepik {

inline constexpr core::TextView kDefaultListName = "BADFILES.LST";

// Returns the tail without leading blanks (a tab stays), cut at the first
// CR or NUL, with a-z raised to A-Z; trailing blanks stay.
core::Text command_tail(core::TextView raw_tail);

struct SplitTail {
    core::Text source_path;
    core::Text list_path;
};

// Splits at the first blank: the source path ends with that blank, the list
// path is everything after it, unchanged (possibly empty). Without a blank
// the list path is the default name. `tail` is never empty.
SplitTail split_command_tail(core::TextView tail);

}  // namespace namepik
