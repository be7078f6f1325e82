// Test substitute for the tries under the system-call seam
// (platform/sys_tries.h). Linked into unit tests in place of sys_real.cc:
// every try is passed on to the real system and recorded, unless a rule
// says it fails (or, for writes and reads, that it moves fewer bytes than
// asked). The seam's retry and wait rules above the tries are the
// program's own, so an EINTR made here is restarted as the program would.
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

// A rule applies to calls named `name` (any call when empty; and with fd, or a path containing
// path_part, when those are given). It lets `skip` matching calls through,
// then acts on the next `times` of them (times < 0: on all of them).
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

// Whether tries are recorded (a long run may switch it off); rules act
// either way.
void set_recording(bool on);

// The steady clock (sys_monotonic_ms) stands at `now` ms from here on, and
// moves only when the test moves it; reset() gives the system's clock back.
void set_clock_ms(long long now);
void advance_clock_ms(long long ms);

// Called before every try with its name and descriptor (-1 for a path), so
// that a test can act the moment the program reaches a call, such as
// typing a key once it waits for one. Empty: nothing is called.
void set_before_try(std::function<void(const char* name, int fd)> hook);

// Sizes of every write made to fd, in order.
std::vector<std::size_t> write_sizes(int fd);

}  // namespace fake_sys
