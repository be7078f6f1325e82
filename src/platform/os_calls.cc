#include "platform/os_calls.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <sys/ioctl.h>

namespace platform::os {
namespace {

// errno means something only after a failure. A call that succeeds may leave an older number
// there, so any value from 0 up reports error 0.
SysResult result(long long value) { return {value, value < 0 ? errno : 0}; }

}  // namespace

SysResult open(const char* path, int flags, mode_t mode) { return result(::open(path, flags | O_CLOEXEC, mode)); }
SysResult close(int fd) { return result(::close(fd)); }
SysResult read(int fd, void* buffer, std::size_t size) { return result(::read(fd, buffer, size)); }
SysResult write(int fd, const void* buffer, std::size_t size) { return result(::write(fd, buffer, size)); }
SysResult lseek(int fd, off_t offset, int whence) { return result(::lseek(fd, offset, whence)); }
SysResult ftruncate(int fd, off_t length) { return result(::ftruncate(fd, length)); }
SysResult fstat(int fd, struct stat* info) { return result(::fstat(fd, info)); }
SysResult stat(const char* path, struct stat* info) { return result(::stat(path, info)); }
SysResult isatty(int fd) {
    int yes = ::isatty(fd);
    return {yes, yes ? 0 : errno};
}
SysResult tcgetattr(int fd, struct termios* modes) { return result(::tcgetattr(fd, modes)); }
SysResult tcsetattr(int fd, int when, const struct termios* modes) { return result(::tcsetattr(fd, when, modes)); }
SysResult tcflush(int fd, int queue) { return result(::tcflush(fd, queue)); }
SysResult poll(int fd, short events, int timeout_ms) {
    struct pollfd watch = {fd, events, 0};
    return result(::poll(&watch, 1, timeout_ms));
}
SysResult wait(int fd, short events, const sigset_t* mask) {
    struct pollfd watch = {fd, events, 0};
    return result(::ppoll(&watch, 1, nullptr, mask));
}
SysResult getcwd(char* buffer, std::size_t size) { return result(::getcwd(buffer, size) ? 0 : -1); }
// Reads the entries straight into a buffer on the stack: opendir would look
// at the folder once more and take 32 KiB of memory for them.
SysResult list_directory(const char* path, std::vector<std::string>* names) {
    int directory = ::open(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (directory < 0) return result(-1);
    names->clear();
    alignas(struct dirent64) char entries[4096];
    int error = 0;
    for (;;) {
        ssize_t got = ::getdents64(directory, entries, sizeof entries);
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            std::string name = entry->d_name;
            if (name != "." && name != "..") names->push_back(std::move(name));
            at += entry->d_reclen;
        }
    }
    ::close(directory);
    if (error != 0) return {-1, error};
    return {static_cast<long long>(names->size()), 0};
}
SysResult fcntl(int fd, int command, int argument) { return result(::fcntl(fd, command, argument)); }
SysResult lock_whole_file(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return result(::fcntl(fd, F_OFD_SETLK, &lock));
}
SysResult window_size(int fd, int* rows, int* columns) {
    struct winsize size = {};
    SysResult got = result(::ioctl(fd, TIOCGWINSZ, &size));
    if (got.value == 0) {
        *rows = size.ws_row;
        *columns = size.ws_col;
    }
    return got;
}
SysResult in_foreground(int fd) {
    pid_t group = ::tcgetpgrp(fd);
    if (group < 0) return result(-1);
    return {group == ::getpgrp() ? 1 : 0, 0};
}
SysResult sleep(struct timespec* pause) { return result(::nanosleep(pause, pause)); }
SysResult monotonic_ms() {
    struct timespec now = {};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0) return result(-1);
    return {static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, 0};
}

}  // namespace platform::os
