// Stands in for sys_real.cc in unit tests: passes each try (sys_tries.h) to
// the system and records it, unless a rule fails it or moves fewer bytes. The
// seam above is the program's own, so it restarts an EINTR made here as in a run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fake_sys {

struct Call {
    std::string name;   // "open", "write", ... as in sys_<name>
    int fd;             // -1 for calls that take a path
    std::string path;   // for calls that take a path
    std::size_t size;   // bytes asked for (read, write)
    long long value;    // what the call returned
    int error;          // its errno, 0 on success
};

// Matches calls named `name` (any when empty), on fd or a path containing
// path_part when those are given; lets `skip` of them through, then acts on
// the next `times` (on all when times < 0).
struct Rule {
    std::string name;
    int fd = -1;
    std::string path_part;
    int skip = 0;
    int times = 1;
    int error = 0;             // errno to fail with, or
    long long limit_size = -1;  // for read/write: pass at most this many bytes;
                                // for list_directory: give at most this many names;
                                // for sleep: pause at most this many ms
    int signal = 0;             // raised just before the try, which the rules after
                                // this one then fail, cut short or let through
};

void reset();
void add_rule(const Rule& rule);
const std::vector<Call>& calls();

// Switches the recording of tries on or off (a long run may want it off);
// rules act either way.
void set_recording(bool on);

// Holds the steady clock (sys_monotonic_ms) at `now` ms until the test moves
// it; reset() gives the system's clock back.
void set_clock_ms(long long now);
void advance_clock_ms(long long ms);

// Sets a hook called before every try with its name and descriptor (-1 for
// a path), so that a test can act the moment the program reaches a call, such
// as typing a key once it waits for one. Empty: nothing is called.
void set_before_try(std::function<void(const char* name, int fd)> hook);

// Returns the sizes of every write made to fd, in order.
std::vector<std::size_t> write_sizes(int fd);

}  // namespace fake_sys
