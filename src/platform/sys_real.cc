// The program's tries: each one straight to the system.
#include "platform/os_calls.h"

namespace platform::tries {

SysResult open(const char* path, int flags, mode_t mode) { return os::open(path, flags, mode); }
SysResult close(int fd) { return os::close(fd); }
SysResult read(int fd, void* buffer, std::size_t size) { return os::read(fd, buffer, size); }
SysResult write(int fd, const void* buffer, std::size_t size) { return os::write(fd, buffer, size); }
SysResult lseek(int fd, off_t offset, int whence) { return os::lseek(fd, offset, whence); }
SysResult fstat(int fd, struct stat* info) { return os::fstat(fd, info); }
SysResult stat(const char* path, struct stat* info) { return os::stat(path, info); }
SysResult isatty(int fd) { return os::isatty(fd); }
SysResult tcgetattr(int fd, struct termios* modes) { return os::tcgetattr(fd, modes); }
SysResult tcsetattr(int fd, int when, const struct termios* modes) { return os::tcsetattr(fd, when, modes); }
SysResult tcflush(int fd, int queue) { return os::tcflush(fd, queue); }
SysResult poll(int fd, short events, int timeout_ms) { return os::poll(fd, events, timeout_ms); }
SysResult wait(int fd, short events, const sigset_t* mask) { return os::wait(fd, events, mask); }
SysResult getcwd(char* buffer, std::size_t size) { return os::getcwd(buffer, size); }
SysResult list_directory(const char* path, std::vector<std::string>* names) {
    return os::list_directory(path, names);
}
SysResult fcntl(int fd, int command, int argument) { return os::fcntl(fd, command, argument); }
SysResult lock_whole_file(int fd) { return os::lock_whole_file(fd); }
SysResult window_size(int fd, int* rows, int* columns) { return os::window_size(fd, rows, columns); }
SysResult in_foreground(int fd) { return os::in_foreground(fd); }
SysResult sleep(struct timespec* pause) { return os::sleep(pause); }

}  // namespace platform::tries
