// The prepared path: drive letter, ":", directories and name, a-z raised to
// upper case and each name folded to the 8.3 form, at most 129 characters.
// It is what the file services are handed, and what the same-file test
// compares.
#pragma once

#include <functional>

#include "core/text.h"

namespace channels {

inline constexpr std::size_t kPreparedPathMax = 129;

// Where a relative path starts: the current drive, and the current
// directory of a drive (without drive and leading backslash), or false
// when that drive has none to give.
struct CurrentPlace {
    char drive = 'C';
    std::function<bool(char drive, core::Text& directory)> directory_of;
};

// Error 64 for a refused character, a wildcard in the last name, a second
// period in a name, a name that begins with a period other than "." and
// "..", ".." above the root, or a result longer than 129 characters;
// error 68 for a relative path on a drive without a current directory.
core::Text prepare_path(core::TextView path, const CurrentPlace& place);
core::Text prepare_path(core::TextView path);

}  // namespace channels
