// Holds the limits of every test run of the program, unless its test says
// why it needs another.
#pragma once

#include <sys/resource.h>

namespace test_limits {

// Caps RLIMIT_FSIZE so that no file grows past 1 GiB.
inline constexpr rlim_t kFileSize = rlim_t{1} << 30;

}  // namespace test_limits
