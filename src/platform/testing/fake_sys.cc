// The tests' tries: each one is recorded and passed to the system, unless a
// rule fails it or cuts it short. Everything above the tries (restarts,
// waits, signal handling) is the program's own seam code.
#include "platform/testing/fake_sys.h"

#include <algorithm>
#include <csignal>

#include "platform/os_calls.h"

namespace fake_sys {
namespace {

struct State {
    std::vector<Rule> rules;
    std::vector<Call> calls;
    bool recording = true;
};

State& state() {
    static State s;
    return s;
}

// The rule that acts on this try, if any.
Rule* acting_rule(const char* name, int fd, const char* path) {
    for (Rule& rule : state().rules) {
        if (!rule.name.empty() && rule.name != name) continue;
        if (rule.fd >= 0 && rule.fd != fd) continue;
        if (!rule.path_part.empty() && (!path || std::string(path).find(rule.path_part) == std::string::npos))
            continue;
        if (rule.times == 0) continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0) --rule.times;
        // As if it came from outside just before the try.
        if (rule.signal != 0) std::raise(rule.signal);
        return &rule;
    }
    return nullptr;
}

platform::SysResult record(const char* name, int fd, const char* path, std::size_t size,
                           platform::SysResult result) {
    if (state().recording) state().calls.push_back({name, fd, path ? path : "", size, result.value, result.error});
    return result;
}

// Makes the real try unless a rule fails it.
template <typename Try>
platform::SysResult guarded(const char* name, int fd, const char* path, Try try_once) {
    if (Rule* rule = acting_rule(name, fd, path); rule && rule->error != 0)
        return record(name, fd, path, 0, {-1, rule->error});
    return record(name, fd, path, 0, try_once());
}

// Reads and writes may also be cut short by a rule.
template <typename Try>
platform::SysResult sized(const char* name, int fd, std::size_t size, Try try_once) {
    Rule* rule = acting_rule(name, fd, nullptr);
    if (rule && rule->error != 0) return record(name, fd, nullptr, size, {-1, rule->error});
    std::size_t pass = size;
    if (rule && rule->limit_size >= 0) pass = std::min(size, static_cast<std::size_t>(rule->limit_size));
    return record(name, fd, nullptr, size, try_once(pass));
}

}  // namespace

void reset() {
    state().rules.clear();
    state().calls.clear();
    state().recording = true;
}

void add_rule(const Rule& rule) { state().rules.push_back(rule); }

const std::vector<Call>& calls() { return state().calls; }

void set_recording(bool on) { state().recording = on; }

std::vector<std::size_t> write_sizes(int fd) {
    std::vector<std::size_t> sizes;
    for (const Call& call : state().calls)
        if (call.name == "write" && call.fd == fd) sizes.push_back(call.size);
    return sizes;
}

}  // namespace fake_sys

namespace platform::tries {

using fake_sys::guarded;
using fake_sys::sized;

SysResult open(const char* path, int flags, mode_t mode) {
    return guarded("open", -1, path, [&] { return os::open(path, flags, mode); });
}
// Linux lets the descriptor go whatever close reports; so does a failed
// close here, or tests would see descriptors that the program cannot leave.
SysResult close(int fd) {
    fake_sys::Rule* rule = fake_sys::acting_rule("close", fd, nullptr);
    SysResult closed = os::close(fd);
    if (rule && rule->error != 0 && closed.value >= 0) closed = {-1, rule->error};
    return fake_sys::record("close", fd, nullptr, 0, closed);
}
SysResult read(int fd, void* buffer, std::size_t size) {
    return sized("read", fd, size, [&](std::size_t n) { return os::read(fd, buffer, n); });
}
SysResult write(int fd, const void* buffer, std::size_t size) {
    return sized("write", fd, size, [&](std::size_t n) { return os::write(fd, buffer, n); });
}
SysResult lseek(int fd, off_t offset, int whence) {
    return guarded("lseek", fd, nullptr, [&] { return os::lseek(fd, offset, whence); });
}
SysResult fstat(int fd, struct stat* info) {
    return guarded("fstat", fd, nullptr, [&] { return os::fstat(fd, info); });
}
SysResult stat(const char* path, struct stat* info) {
    return guarded("stat", -1, path, [&] { return os::stat(path, info); });
}
SysResult isatty(int fd) {
    return guarded("isatty", fd, nullptr, [&] { return os::isatty(fd); });
}
SysResult tcgetattr(int fd, struct termios* modes) {
    return guarded("tcgetattr", fd, nullptr, [&] { return os::tcgetattr(fd, modes); });
}
SysResult tcsetattr(int fd, int when, const struct termios* modes) {
    return guarded("tcsetattr", fd, nullptr, [&] { return os::tcsetattr(fd, when, modes); });
}
SysResult tcflush(int fd, int queue) {
    return guarded("tcflush", fd, nullptr, [&] { return os::tcflush(fd, queue); });
}
SysResult poll(int fd, short events, int timeout_ms) {
    return guarded("poll", fd, nullptr, [&] { return os::poll(fd, events, timeout_ms); });
}
SysResult wait(int fd, short events, const sigset_t* mask) {
    return guarded("wait", fd, nullptr, [&] { return os::wait(fd, events, mask); });
}
SysResult getcwd(char* buffer, std::size_t size) {
    return guarded("getcwd", -1, nullptr, [&] { return os::getcwd(buffer, size); });
}
// A listing may be cut short too: limit_size is then the most names it gives.
SysResult list_directory(const char* path, std::vector<std::string>* names) {
    fake_sys::Rule* rule = fake_sys::acting_rule("list_directory", -1, path);
    if (rule && rule->error != 0) return fake_sys::record("list_directory", -1, path, 0, {-1, rule->error});
    SysResult listed = os::list_directory(path, names);
    if (rule && rule->limit_size >= 0 && listed.value > rule->limit_size) {
        names->resize(static_cast<std::size_t>(rule->limit_size));
        listed.value = rule->limit_size;
    }
    return fake_sys::record("list_directory", -1, path, 0, listed);
}
SysResult fcntl(int fd, int command, int argument) {
    return guarded("fcntl", fd, nullptr, [&] { return os::fcntl(fd, command, argument); });
}
SysResult lock_whole_file(int fd) {
    return guarded("lock", fd, nullptr, [&] { return os::lock_whole_file(fd); });
}
SysResult window_size(int fd, int* rows, int* columns) {
    return guarded("window_size", fd, nullptr, [&] { return os::window_size(fd, rows, columns); });
}
SysResult in_foreground(int fd) {
    return guarded("in_foreground", fd, nullptr, [&] { return os::in_foreground(fd); });
}
SysResult sleep(struct timespec* pause) {
    return guarded("sleep", -1, nullptr, [&] { return os::sleep(pause); });
}

}  // namespace platform::tries
