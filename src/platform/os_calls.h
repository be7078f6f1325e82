// The system calls themselves, one try each, as tries:: declares them.
#pragma once

#include "platform/sys_tries.h"

namespace platform::os {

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
SysResult wait(int fd, short events, const sigset_t* mask);
SysResult getcwd(char* buffer, std::size_t size);
SysResult list_directory(const char* path, std::vector<std::string>* names);
SysResult fcntl(int fd, int command, int argument);
SysResult lock_whole_file(int fd);
SysResult window_size(int fd, int* rows, int* columns);
SysResult in_foreground(int fd);
SysResult sleep(struct timespec* pause);
SysResult monotonic_ms();

}  // namespace platform::os
