// Wraps every system call the program makes: the seam to the operating
// system. The wrappers hold the one rule for an interrupted call and the
// waits (sys.cc); link time picks each underlying try (sys_tries.h), the
// real system for the program or, for the tests, a fake that fails or
// shortens tries by rule. Each returns the call's result, or -1 with the
// errno value; only src/platform looks at errno values, and it hands the
// rest of the program DOS-style codes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

namespace platform {

struct SysResult {
    long long value;  // the call's result; -1 on failure
    int error;        // errno on failure, 0 on success
};

SysResult sys_open(const char* path, int flags, mode_t mode);
// It never fails by an interruption, since the descriptor is closed then.
SysResult sys_close(int fd);
SysResult sys_read(int fd, void* buffer, std::size_t size);
SysResult sys_write(int fd, const void* buffer, std::size_t size);
SysResult sys_lseek(int fd, off_t offset, int whence);
SysResult sys_fstat(int fd, struct stat* info);
SysResult sys_stat(const char* path, struct stat* info);
SysResult sys_isatty(int fd);
SysResult sys_tcgetattr(int fd, struct termios* modes);
SysResult sys_tcsetattr(int fd, int when, const struct termios* modes);
SysResult sys_tcflush(int fd, int queue);
// Waits up to timeout_ms for fd to become readable; the value is 1 if so.
SysResult sys_poll_readable(int fd, int timeout_ms);
SysResult sys_getcwd(char* buffer, std::size_t size);

// File channels' calls.
// Lists the names in a directory (without "." and ".."), in no set order.
SysResult sys_list_directory(const char* path, std::vector<std::string>* names);
SysResult sys_fcntl(int fd, int command, int argument);
SysResult sys_ftruncate(int fd, off_t length);
// Takes an exclusive open-file-description lock on the whole file
// (F_OFD_SETLK), failing at once with EAGAIN when another holds one. It is
// let go when the last descriptor of that open file is closed.
SysResult sys_lock_whole_file(int fd);
// Waits until fd has input (or its end), and ends the run by a termination
// signal that arrives before or while it waits, with no moment in between
// where such a signal could go unseen until more input comes.
SysResult sys_wait_for_input(int fd);
// End of the file channels' calls.

// Screen's calls.
// Reads the terminal's size in rows and columns (TIOCGWINSZ); the value is 0.
SysResult sys_window_size(int fd, int* rows, int* columns);
// Tells whether the process's group is the terminal's foreground group (value 1).
SysResult sys_in_foreground(int fd);
// Waits until fd can be written (an output left non-blocking by whoever
// started the program was full), and ends the run by a termination signal
// as sys_wait_for_input does.
SysResult sys_wait_for_output(int fd);
// Reads a steady clock in milliseconds (CLOCK_MONOTONIC) as the value.
SysResult sys_monotonic_ms();
// End of the screen's calls.

// Console's calls.
// Sleeps for ms milliseconds, on through any signal; the value is 0.
SysResult sys_sleep_ms(int ms);
// End of the console's calls.

}  // namespace platform
