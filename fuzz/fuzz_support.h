// Takes a fuzz target's input apart into the values it drives the program
// with, and stops the run on a finding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "core/fatal.h"
#include "support/scratch.h"
#include "support/test_limits.h"

namespace fuzz {

// Hands out the fuzzer's bytes from the front. Once they run out every
// value is its smallest, so each input means one thing however short.
struct Input {
    const std::uint8_t* data;
    std::size_t size;

    bool empty() const { return size == 0; }
    std::uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // Returns a value from low to high, both included (high - low below
    // 65536).
    int in_range(int low, int high) {
        unsigned span = static_cast<unsigned>(high - low) + 1;
        unsigned raw = byte();
        if (span > 256) raw = raw << 8 | byte();
        return low + static_cast<int>(raw % span);
    }
    std::string bytes(std::size_t count) {
        count = std::min(count, size);
        std::string taken(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return taken;
    }
    std::string rest() { return bytes(size); }
};

// Reports a finding and aborts, so that libFuzzer (or the replay of a
// corpus) saves the input that shows it.
[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void check(bool holds, const std::string& what) {
    if (!holds) finding(what);
}

// Returns a text with its bytes escaped, for the finding's message.
inline std::string shown(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// Returns the error number a call ends the program with; 0 when it
// returns, -1 when it ends the program normally or by a signal.
inline int error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const core::ProgramEnd& end) {
        return end.end_reason > 0 ? end.end_reason - core::error_message_code(0) : -1;
    }
    return 0;
}

// Returns the fuzzing process's own folder in its scratch parent; skips
// the target unless its path is made of short names, since the program is
// given it from the root. Caps files at 1 GiB: a write past that ends the
// process (SIGXFSZ), which libFuzzer reports as a finding.
inline const std::string& scratch_folder() {
    static const std::string folder = [] {
        std::string made = scratch::make_folder("fz");
        if (!scratch::made_of_short_names(made)) {
            std::printf("skipped: TMPDIR holds names longer than 8.3 (%s), and the program is given this "
                        "target's files by their path from the root\n", made.c_str());
            std::exit(77);
        }
        struct rlimit limit;
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur > test_limits::kFileSize) {
            limit.rlim_cur = test_limits::kFileSize;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        return made;
    }();
    return folder;
}

// Returns a scratch file's path for the program: from the root, with
// backslashes.
inline std::string program_path(const std::string& name) {
    std::string path = scratch_folder() + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

inline void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace fuzz
