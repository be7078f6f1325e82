// Small pieces the whole-run benchmarks share.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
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

// A pseudo-terminal of 80 by 25, the size the program is made for; the
// benchmark ends when none can be had.
inline void open_terminal_of_80_by_25(int* master, int* slave) {
    struct winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(master, slave, nullptr, nullptr, &size) != 0) std::exit(3);
}

}  // namespace bench
