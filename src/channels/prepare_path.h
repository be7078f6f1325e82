// Prepares a path for the file services: drive letter, ":", directories
// and name, with a-z raised and each name folded to 8.3, in at most 129
// characters. The same-file test compares prepared paths.
#pragma once

#include <functional>

#include "core/text.h"

namespace channels {

inline constexpr std::size_t kPreparedPathMax = 129;

// Tells where a relative path starts: the current drive, and a call that
// gives a drive's current directory (without drive and leading backslash)
// or returns false when the drive has none.
struct CurrentPlace {
    char drive = 'C';
    std::function<bool(char drive, core::Text& directory)> directory_of;
};

// Returns the prepared path. It raises error 64 for a refused character, a
// wildcard in the last name, a second period in a name, a name that begins
// with a period other than "." and "..", ".." above the root, or a result
// longer than 129 characters, and error 68 for a relative path on a drive
// without a current directory.
core::Text prepare_path(core::TextView path, const CurrentPlace& place);
core::Text prepare_path(core::TextView path);

}  // namespace channels
