// Small pieces the whole-run benchmarks share.
#pragma once

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// In a child about to run a command: nothing to read, and its output
// thrown away, so the terminal's speed never enters the figures.
inline void quiet_standard_handles() {
    int in = open("/dev/null", O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
}

}  // namespace bench
