// One try of each system call, with nothing around it: no restart after an
// interruption, no wait. The seam (sys.h, sys.cc) builds its retry and wait
// rules on these. Two implementations exist, chosen at link time:
// sys_real.cc passes each try to the system (os_calls.h), and
// testing/fake_sys.cc may fail or shorten a try by rule before doing the
// same, so that tests run the seam's own retry and wait code.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>

#include "platform/sys.h"

namespace platform::tries {

SysResult open(const char* path, int flags, mode_t mode);
SysResult close(int fd);
SysResult read(int fd, void* buffer, std::size_t size);
SysResult write(int fd, const void* buffer, std::size_t size);
SysResult lseek(int fd, off_t offset, int whence);
SysResult fstat(int fd, struct stat* info);
SysResult stat(const char* path, struct stat* info);
SysResult isatty(int fd);
SysResult tcgetattr(int fd, struct termios* modes);
SysResult tcsetattr(int fd, int when, const struct termios* modes);
SysResult tcflush(int fd, int queue);
SysResult poll(int fd, short events, int timeout_ms);
// Waits for `events` on fd with `mask` as the signal mask while it waits.
SysResult wait(int fd, short events, const sigset_t* mask);
SysResult getcwd(char* buffer, std::size_t size);
SysResult list_directory(const char* path, std::vector<std::string>* names);
SysResult fcntl(int fd, int command, int argument);
SysResult lock_whole_file(int fd);
SysResult window_size(int fd, int* rows, int* columns);
// Value 1 when the process's group is the foreground group of the terminal
// fd, 0 when it is not.
SysResult in_foreground(int fd);
// Sleeps for *pause; after an interruption *pause holds what is left.
SysResult sleep(struct timespec* pause);

}  // namespace platform::tries
