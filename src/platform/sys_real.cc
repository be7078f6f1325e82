#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/ioctl.h>
#include <time.h>

#include "platform/signals.h"
#include "platform/sys.h"

namespace platform {
namespace {

SysResult result(long long value) { return {value, value < 0 ? errno : 0}; }

// System calls interrupted by a signal are restarted: the program's signal
// handlers only note the signal. A termination signal that arrived while the
// program waited ends the run here instead, so a read from a silent pipe or
// terminal cannot hold it up.
template <typename Call>
SysResult restarting(Call call) {
    for (;;) {
        long long value = call();
        if (value >= 0 || errno != EINTR) return result(value);
        check_end_signal();
    }
}

}  // namespace

SysResult sys_open(const char* path, int flags, mode_t mode) {
    return restarting([&] { return ::open(path, flags | O_CLOEXEC, mode); });
}
SysResult sys_close(int fd) { return result(::close(fd)); }
SysResult sys_read(int fd, void* buffer, std::size_t size) {
    return restarting([&] { return ::read(fd, buffer, size); });
}
SysResult sys_write(int fd, const void* buffer, std::size_t size) {
    return restarting([&] { return ::write(fd, buffer, size); });
}
SysResult sys_lseek(int fd, off_t offset, int whence) { return result(::lseek(fd, offset, whence)); }
SysResult sys_fstat(int fd, struct stat* info) { return result(::fstat(fd, info)); }
SysResult sys_stat(const char* path, struct stat* info) { return result(::stat(path, info)); }
SysResult sys_isatty(int fd) {
    int yes = ::isatty(fd);
    return {yes, yes ? 0 : errno};
}
SysResult sys_tcgetattr(int fd, struct termios* modes) { return result(::tcgetattr(fd, modes)); }
SysResult sys_tcsetattr(int fd, int when, const struct termios* modes) {
    return restarting([&] { return ::tcsetattr(fd, when, modes); });
}
SysResult sys_tcflush(int fd, int queue) { return result(::tcflush(fd, queue)); }
SysResult sys_poll_readable(int fd, int timeout_ms) {
    struct pollfd watch = {fd, POLLIN, 0};
    return result(::poll(&watch, 1, timeout_ms));
}
SysResult sys_getcwd(char* buffer, std::size_t size) {
    return result(::getcwd(buffer, size) ? 0 : -1);
}

// File channels' calls.
SysResult sys_list_directory(const char* path, std::vector<std::string>* names) {
    DIR* directory = ::opendir(path);
    if (!directory) return result(-1);
    names->clear();
    errno = 0;
    while (struct dirent* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names->push_back(std::move(name));
    }
    int error = errno;
    ::closedir(directory);
    if (error != 0) return {-1, error};
    return {static_cast<long long>(names->size()), 0};
}
SysResult sys_fcntl(int fd, int command, int argument) {
    return restarting([&] { return ::fcntl(fd, command, argument); });
}
SysResult sys_lock_whole_file(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return restarting([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); });
}
SysResult sys_wait_for_input(int fd) {
    // Signals are held back while the noted one is looked at, and let in
    // again only inside the wait itself.
    sigset_t all, old;
    sigfillset(&all);
    for (;;) {
        sigprocmask(SIG_BLOCK, &all, &old);
        if (pending_end_signal() != 0) {
            sigprocmask(SIG_SETMASK, &old, nullptr);
            check_end_signal();
        }
        struct pollfd watch = {fd, POLLIN, 0};
        int ready = ::ppoll(&watch, 1, nullptr, &old);
        int error = errno;
        sigprocmask(SIG_SETMASK, &old, nullptr);
        if (ready >= 0) return {ready, 0};
        if (error != EINTR) return {-1, error};
        check_end_signal();
    }
}
// End of the file channels' calls.

// Screen's calls.
SysResult sys_window_size(int fd, int* rows, int* columns) {
    struct winsize size = {};
    SysResult got = result(::ioctl(fd, TIOCGWINSZ, &size));
    if (got.value == 0) {
        *rows = size.ws_row;
        *columns = size.ws_col;
    }
    return got;
}
SysResult sys_monotonic_ms() {
    struct timespec now = {};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return result(-1);
    return {static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, 0};
}
// End of the screen's calls.

// Console's calls.
SysResult sys_sleep_ms(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&pause, &pause) != 0)
        if (errno != EINTR) return result(-1);
    return {0, 0};
}
// End of the console's calls.

}  // namespace platform
