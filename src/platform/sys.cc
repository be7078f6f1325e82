// Builds each system call from tries (sys_tries.h), the same for the program
// and its tests; only here is it decided what an interrupted try or a
// descriptor that is not ready means.
#include <cerrno>
#include <csignal>
#include <poll.h>

#include "platform/signals.h"
#include "platform/sys.h"
#include "platform/sys_tries.h"

namespace platform {
namespace {

// Follows a try that a signal interrupted: a termination signal ends the run
// here, a further one during that end gives up (true), and a stop asked for in
// the background happens now.
bool give_up_after_interruption() {
    check_end_signal();
    if (end_signal_repeated()) return true;
    stop_now_if_in_background();
    return false;
}

// Makes a try again when a signal interrupted it, as the handlers only note
// signals. A termination signal ends the run instead, so no wait holds it up;
// a further one during that end gives up, so an end that waits can be cut short.
template <typename Try>
SysResult restarting(Try try_once) {
    for (;;) {
        SysResult r = try_once();
        if (r.value >= 0 || r.error != EINTR) return r;
        if (give_up_after_interruption()) return r;
    }
}

// Waits for `events` on fd, letting signals in only inside the wait itself,
// so none slips in unseen between the look and the wait. A wait for input also
// follows the terminal's signals (the screen is drawn by then); a wait inside
// the drawing leaves them noted.
SysResult wait_until(int fd, short events, bool follows_terminal) {
    sigset_t all, old;
    sigfillset(&all);
    for (;;) {
        if (follows_terminal) check_terminal_signals();
        sigprocmask(SIG_BLOCK, &all, &old);
        if (pending_end_signal() != 0) {
            sigprocmask(SIG_SETMASK, &old, nullptr);
            check_end_signal();
            if (end_signal_repeated()) return {-1, EINTR};
            sigprocmask(SIG_BLOCK, &all, &old);
        }
        if (follows_terminal && terminal_signal_noted()) {
            sigprocmask(SIG_SETMASK, &old, nullptr);
            continue;
        }
        SysResult ready = tries::wait(fd, events, &old);
        sigprocmask(SIG_SETMASK, &old, nullptr);
        // Follows a terminal signal that came with the input first, before
        // the input can lead anywhere.
        if (ready.value >= 0 && follows_terminal && terminal_signal_noted()) continue;
        if (ready.value >= 0 || ready.error != EINTR) return ready;
        if (give_up_after_interruption()) return ready;
    }
}

}  // namespace

SysResult sys_open(const char* path, int flags, mode_t mode) {
    return restarting([&] { return tries::open(path, flags, mode); });
}
// Closes once, counting an interruption as no failure: on Linux the descriptor
// is gone whatever close reports, and trying again could close one opened since.
SysResult sys_close(int fd) {
    SysResult r = tries::close(fd);
    if (r.value < 0 && r.error == EINTR) return {0, 0};
    return r;
}
SysResult sys_read(int fd, void* buffer, std::size_t size) {
    return restarting([&] { return tries::read(fd, buffer, size); });
}
SysResult sys_write(int fd, const void* buffer, std::size_t size) {
    return restarting([&] { return tries::write(fd, buffer, size); });
}
SysResult sys_lseek(int fd, off_t offset, int whence) {
    return restarting([&] { return tries::lseek(fd, offset, whence); });
}
SysResult sys_fstat(int fd, struct stat* info) {
    return restarting([&] { return tries::fstat(fd, info); });
}
SysResult sys_stat(const char* path, struct stat* info) {
    return restarting([&] { return tries::stat(path, info); });
}
SysResult sys_isatty(int fd) { return tries::isatty(fd); }
SysResult sys_tcgetattr(int fd, struct termios* modes) {
    return restarting([&] { return tries::tcgetattr(fd, modes); });
}
SysResult sys_tcsetattr(int fd, int when, const struct termios* modes) {
    return restarting([&] { return tries::tcsetattr(fd, when, modes); });
}
SysResult sys_tcflush(int fd, int queue) {
    return restarting([&] { return tries::tcflush(fd, queue); });
}
SysResult sys_poll_readable(int fd, int timeout_ms) {
    return restarting([&] { return tries::poll(fd, POLLIN, timeout_ms); });
}
SysResult sys_getcwd(char* buffer, std::size_t size) {
    return restarting([&] { return tries::getcwd(buffer, size); });
}

// Groups the calls the file channels need.

// Starts a listing cut short by a signal again from its first name.
SysResult sys_list_directory(const char* path, std::vector<std::string>* names) {
    return restarting([&] { return tries::list_directory(path, names); });
}
SysResult sys_fcntl(int fd, int command, int argument) {
    return restarting([&] { return tries::fcntl(fd, command, argument); });
}
SysResult sys_ftruncate(int fd, off_t length) {
    return restarting([&] { return tries::ftruncate(fd, length); });
}
SysResult sys_lock_whole_file(int fd) {
    return restarting([&] { return tries::lock_whole_file(fd); });
}
SysResult sys_wait_for_input(int fd) { return wait_until(fd, POLLIN, true); }

// Groups the calls the screen's terminal needs.
SysResult sys_window_size(int fd, int* rows, int* columns) {
    return restarting([&] { return tries::window_size(fd, rows, columns); });
}
SysResult sys_in_foreground(int fd) { return tries::in_foreground(fd); }
SysResult sys_wait_for_output(int fd) { return wait_until(fd, POLLOUT, false); }
SysResult sys_monotonic_ms() { return tries::monotonic_ms(); }

// Pauses for ms, going on with the time left after a signal, for the key wait.
SysResult sys_sleep_ms(int ms) {
    struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    for (;;) {
        SysResult r = tries::sleep(&pause);
        if (r.value >= 0 || r.error != EINTR) return r;
    }
}

}  // namespace platform
