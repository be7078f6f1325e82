// The scan: every source line's candidate name, and what is done with the
// ones that are kept.
#pragma once

#include "core/text.h"

namespace namepik {

struct Run;

inline constexpr int kSourceChannel = 1;
inline constexpr int kListChannel = 2;
inline constexpr std::size_t kShortestName = 4;
inline constexpr std::size_t kLongestName = 12;

// The length of the line's candidate name when it is kept (4 to 12), else 0.
std::size_t kept_name_length(core::TextView line);
// The same for a line of `line_size` bytes whose first period is at
// offset `period` (anything from 12 or from line_size up: none there).
std::size_t kept_name_length(std::size_t line_size, std::size_t period);

// Opens the source and the list, then appends, counts and shows every kept
// name until the source is exhausted. Both channels stay open.
void scan_source(Run& run, core::TextView source_path, core::TextView list_path);

}  // namespace namepik
