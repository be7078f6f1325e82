// Scans the source: finds each line's candidate name and appends, counts
// and shows the ones kept.
#pragma once

#include "core/text.h"

namespace namepik {

struct Run;

inline constexpr int kSourceChannel = 1;
inline constexpr int kListChannel = 2;
inline constexpr std::size_t kShortestName = 4;
inline constexpr std::size_t kLongestName = 12;

// Returns the length of the line's name when it is kept (4 to 12), else 0.
std::size_t kept_name_length(core::TextView line);
// Does the same for a line of `line_size` bytes whose first period is at
// `period` (12 or more, or line_size or more, for none).
std::size_t kept_name_length(std::size_t line_size, std::size_t period);

// Opens the source and the list, then appends, counts and shows every kept
// name until the source is exhausted. Both channels stay open.
void scan_source(Run& run, core::TextView source_path, core::TextView list_path);

}  // namespace namepik
