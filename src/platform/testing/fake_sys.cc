#include "platform/testing/fake_sys.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/ioctl.h>
#include <time.h>

#include "platform/sys.h"

namespace fake_sys {
namespace {

struct State {
    std::vector<Rule> rules;
    std::vector<Call> calls;
};

State& state() {
    static State s;
    return s;
}

// The rule that acts on this call, if any.
Rule* acting_rule(const char* name, int fd, const char* path) {
    for (Rule& rule : state().rules) {
        if (rule.name != name) continue;
        if (rule.fd >= 0 && rule.fd != fd) continue;
        if (!rule.path_part.empty() && (!path || std::string(path).find(rule.path_part) == std::string::npos))
            continue;
        if (rule.times == 0) continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.times > 0) --rule.times;
        return &rule;
    }
    return nullptr;
}

platform::SysResult record(const char* name, int fd, const char* path, std::size_t size,
                           platform::SysResult result) {
    state().calls.push_back({name, fd, path ? path : "", size, result.value});
    return result;
}

platform::SysResult real(long long value) { return {value, value < 0 ? errno : 0}; }

// Runs the real call unless a rule fails it.
template <typename Call>
platform::SysResult guarded(const char* name, int fd, const char* path, std::size_t size, Call call) {
    if (Rule* rule = acting_rule(name, fd, path); rule && rule->error != 0)
        return record(name, fd, path, size, {-1, rule->error});
    return record(name, fd, path, size, real(call()));
}

// Reads and writes may also be cut short by a rule.
template <typename Call>
platform::SysResult sized(const char* name, int fd, std::size_t size, Call call) {
    Rule* rule = acting_rule(name, fd, nullptr);
    if (rule && rule->error != 0) return record(name, fd, nullptr, size, {-1, rule->error});
    std::size_t pass = size;
    if (rule && rule->limit_size >= 0 && static_cast<std::size_t>(rule->limit_size) < size)
        pass = static_cast<std::size_t>(rule->limit_size);
    return record(name, fd, nullptr, size, real(call(pass)));
}

}  // namespace

void reset() {
    state().rules.clear();
    state().calls.clear();
}

void add_rule(const Rule& rule) { state().rules.push_back(rule); }

const std::vector<Call>& calls() { return state().calls; }

std::vector<std::size_t> write_sizes(int fd) {
    std::vector<std::size_t> sizes;
    for (const Call& call : state().calls)
        if (call.name == "write" && call.fd == fd) sizes.push_back(call.size);
    return sizes;
}

}  // namespace fake_sys

namespace platform {

using fake_sys::guarded;
using fake_sys::sized;

SysResult sys_open(const char* path, int flags, mode_t mode) {
    return guarded("open", -1, path, 0, [&] { return ::open(path, flags | O_CLOEXEC, mode); });
}
SysResult sys_close(int fd) {
    return guarded("close", fd, nullptr, 0, [&] { return ::close(fd); });
}
SysResult sys_read(int fd, void* buffer, std::size_t size) {
    return sized("read", fd, size, [&](std::size_t n) { return ::read(fd, buffer, n); });
}
SysResult sys_write(int fd, const void* buffer, std::size_t size) {
    return sized("write", fd, size, [&](std::size_t n) { return ::write(fd, buffer, n); });
}
SysResult sys_lseek(int fd, off_t offset, int whence) {
    return guarded("lseek", fd, nullptr, 0, [&] { return ::lseek(fd, offset, whence); });
}
SysResult sys_fstat(int fd, struct stat* info) {
    return guarded("fstat", fd, nullptr, 0, [&] { return ::fstat(fd, info); });
}
SysResult sys_stat(const char* path, struct stat* info) {
    return guarded("stat", -1, path, 0, [&] { return ::stat(path, info); });
}
SysResult sys_isatty(int fd) {
    return guarded("isatty", fd, nullptr, 0, [&] { return static_cast<long long>(::isatty(fd)); });
}
SysResult sys_tcgetattr(int fd, struct termios* modes) {
    return guarded("tcgetattr", fd, nullptr, 0, [&] { return ::tcgetattr(fd, modes); });
}
SysResult sys_tcsetattr(int fd, int when, const struct termios* modes) {
    return guarded("tcsetattr", fd, nullptr, 0, [&] { return ::tcsetattr(fd, when, modes); });
}
SysResult sys_tcflush(int fd, int queue) {
    return guarded("tcflush", fd, nullptr, 0, [&] { return ::tcflush(fd, queue); });
}
SysResult sys_poll_readable(int fd, int timeout_ms) {
    return guarded("poll", fd, nullptr, 0, [&] {
        struct pollfd watch = {fd, POLLIN, 0};
        return ::poll(&watch, 1, timeout_ms);
    });
}
SysResult sys_getcwd(char* buffer, std::size_t size) {
    return guarded("getcwd", -1, nullptr, size, [&] { return ::getcwd(buffer, size) ? 0LL : -1LL; });
}

// File channels' calls.
SysResult sys_list_directory(const char* path, std::vector<std::string>* names) {
    return guarded("list_directory", -1, path, 0, [&]() -> long long {
        DIR* directory = ::opendir(path);
        if (!directory) return -1;
        names->clear();
        errno = 0;
        while (struct dirent* entry = ::readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names->push_back(std::move(name));
        }
        int error = errno;
        ::closedir(directory);
        errno = error;
        return error != 0 ? -1 : static_cast<long long>(names->size());
    });
}
SysResult sys_fcntl(int fd, int command, int argument) {
    return guarded("fcntl", fd, nullptr, 0, [&] { return ::fcntl(fd, command, argument); });
}
SysResult sys_lock_whole_file(int fd) {
    return guarded("lock", fd, nullptr, 0, [&] {
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        return ::fcntl(fd, F_OFD_SETLK, &lock);
    });
}
SysResult sys_wait_for_input(int fd) {
    return guarded("wait_for_input", fd, nullptr, 0, [&] {
        struct pollfd watch = {fd, POLLIN, 0};
        return ::poll(&watch, 1, -1);
    });
}
// End of the file channels' calls.

// Screen's calls.
SysResult sys_window_size(int fd, int* rows, int* columns) {
    return guarded("window_size", fd, nullptr, 0, [&] {
        struct winsize size = {};
        int value = ::ioctl(fd, TIOCGWINSZ, &size);
        if (value == 0) {
            *rows = size.ws_row;
            *columns = size.ws_col;
        }
        return value;
    });
}
// Not recorded: the screen asks the time after every operation.
SysResult sys_monotonic_ms() {
    struct timespec now = {};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return {-1, errno};
    return {static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, 0};
}
// End of the screen's calls.

// Console's calls.
SysResult sys_sleep_ms(int ms) {
    return guarded("sleep", -1, nullptr, 0, [&] {
        struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
        while (::nanosleep(&pause, &pause) != 0)
            if (errno != EINTR) return -1;
        return 0;
    });
}
// End of the console's calls.

}  // namespace platform
