// The limits every test run of the program has unless its test says why
// it needs another.
#pragma once

#include <sys/resource.h>

namespace test_limits {

// RLIMIT_FSIZE: no file written past 1 GiB.
inline constexpr rlim_t kFileSize = rlim_t{1} << 30;

}  // namespace test_limits
