// Records the tests' tries and passes each to the system, unless a rule fails
// it or cuts it short. Everything above the tries (restarts, waits, signal
// handling) is the program's own seam code.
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
    std::function<void(const char*, int)> before_try;
    long long clock_ms = -1;  // the test's clock; -1: the system's
};

State& state() {
    static State s;
    return s;
}

// Calls the before-try hook, then returns the rule for this try, if any.
Rule* rule_for_try(const char* name, int fd, const char* path) {
    if (state().before_try) state().before_try(name, fd);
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
        // Raises the signal as if from outside just before the try; a signal
        // alone leaves the try itself to the rules after it.
        if (rule.signal != 0) {
            std::raise(rule.signal);
            if (rule.error == 0 && rule.limit_size < 0) continue;
        }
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
    if (Rule* rule = rule_for_try(name, fd, path); rule && rule->error != 0)
        return record(name, fd, path, 0, {-1, rule->error});
    return record(name, fd, path, 0, try_once());
}

// Makes a read or write, which a rule may also cut short.
template <typename Try>
platform::SysResult sized(const char* name, int fd, std::size_t size, Try try_once) {
    Rule* rule = rule_for_try(name, fd, nullptr);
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
    state().before_try = nullptr;
    state().clock_ms = -1;
}

void add_rule(const Rule& rule) { state().rules.push_back(rule); }

const std::vector<Call>& calls() { return state().calls; }

void set_recording(bool on) { state().recording = on; }

void set_clock_ms(long long now) { state().clock_ms = now; }

void advance_clock_ms(long long ms) {
    if (state().clock_ms < 0) state().clock_ms = 0;
    state().clock_ms += ms;
}

void set_before_try(std::function<void(const char* name, int fd)> hook) { state().before_try = std::move(hook); }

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

// Defines a try that is only recorded, and failed when a rule says so.
#define FAKE_TRY_passed(name, parameters, arguments, fd, path) \
    SysResult name parameters { return guarded(#name, fd, path, [&] { return os::name arguments; }); }
// Leaves a try that does more to its own definition below.
#define FAKE_TRY_own(name, parameters, arguments, fd, path)
#define SYSTEM_CALL(name, parameters, arguments, fd, path, fake) FAKE_TRY_##fake(name, parameters, arguments, fd, path)
#include "platform/sys_calls.def"
#undef SYSTEM_CALL
#undef FAKE_TRY_own
#undef FAKE_TRY_passed

// Closes the descriptor even when a rule fails the close, as Linux lets it go
// whatever close reports; else tests would see descriptors the program cannot leave.
SysResult close(int fd) {
    fake_sys::Rule* rule = fake_sys::rule_for_try("close", fd, nullptr);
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
// Lists a folder, giving at most limit_size names when a rule says so.
SysResult list_directory(const char* path, std::vector<std::string>* names) {
    fake_sys::Rule* rule = fake_sys::rule_for_try("list_directory", -1, path);
    if (rule && rule->error != 0) return fake_sys::record("list_directory", -1, path, 0, {-1, rule->error});
    SysResult listed = os::list_directory(path, names);
    if (rule && rule->limit_size >= 0 && listed.value > rule->limit_size) {
        names->resize(static_cast<std::size_t>(rule->limit_size));
        listed.value = rule->limit_size;
    }
    return fake_sys::record("list_directory", -1, path, 0, listed);
}
// Records the lock as "lock", the name the tests' rules give it.
SysResult lock_whole_file(int fd) {
    return guarded("lock", fd, nullptr, [&] { return os::lock_whole_file(fd); });
}
// Pauses, for at most limit_size ms when a rule says so.
SysResult sleep(struct timespec* pause) {
    fake_sys::Rule* rule = fake_sys::rule_for_try("sleep", -1, nullptr);
    if (rule && rule->error != 0) return fake_sys::record("sleep", -1, nullptr, 0, {-1, rule->error});
    if (rule && rule->limit_size >= 0 && pause->tv_sec * 1000 + pause->tv_nsec / 1000000 > rule->limit_size) {
        pause->tv_sec = static_cast<time_t>(rule->limit_size / 1000);
        pause->tv_nsec = static_cast<long>(rule->limit_size % 1000) * 1000000L;
    }
    return fake_sys::record("sleep", -1, nullptr, 0, os::sleep(pause));
}
// Returns the test's own clock once it has set one, the system's before. It
// is neither recorded nor ruled: the program reads it far more often than a
// test looks, and a rule for any call must not stop the clock.
SysResult monotonic_ms() {
    if (fake_sys::state().clock_ms >= 0) return {fake_sys::state().clock_ms, 0};
    return os::monotonic_ms();
}

}  // namespace platform::tries
