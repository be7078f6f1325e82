#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path_lookup.h"
#include "platform/sys.h"

namespace platform {
namespace {

DosFault from(const SysResult& r, FileStep step) {
    return r.value < 0 ? fault_from_errno(r.error, step) : DosFault{};
}

int open_flags(Access access) {
    switch (access) {
        case Access::kRead:
            return O_RDONLY;
        case Access::kWrite:
            return O_WRONLY;
        case Access::kReadWrite:
            break;
    }
    return O_RDWR;
}

}  // namespace

DosFault dos_open(core::TextView prepared, Access access, int& handle,
                  const std::function<void()>& before_wait) {
    PathLookup lookup = look_up_path(prepared);
    if (lookup.fault.failed()) return lookup.fault;
    unsigned type = lookup.entry_type;
    struct stat target;
    if (type == 0 && (before_wait || access == Access::kRead) && sys_stat(lookup.path.c_str(), &target).value >= 0)
        type = target.st_mode & S_IFMT;
    bool fifo = S_ISFIFO(type);
    if (fifo && before_wait) before_wait();
    // A FIFO to read is opened without waiting for its writer: the wait for
    // the writer is the first read's wait for input, which a termination
    // signal always ends, even one that arrives just before it.
    bool open_then_wait = fifo && access == Access::kRead;
    SysResult r = sys_open(lookup.path.c_str(), open_flags(access) | O_NOCTTY | (open_then_wait ? O_NONBLOCK : 0), 0);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kOpen);
    int fd = static_cast<int>(r.value);
    if (open_then_wait) sys_fcntl(fd, F_SETFL, O_RDONLY);
    // A directory is no file, and neither is a block device: a disk
    // partition named by mistake must never be written into.
    struct stat info;
    if (sys_fstat(fd, &info).value >= 0 && (S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode))) {
        sys_close(fd);
        return fault_from_errno(EISDIR, FileStep::kOpen);
    }
    handle = fd;
    return {};
}

DosFault dos_create(core::TextView prepared, int& handle) {
    PathLookup lookup = look_up_path(prepared);
    if (lookup.fault.code == kDosOk) return fault_from_errno(EEXIST, FileStep::kCreate);
    if (lookup.fault.code != kDosFileNotFound) return lookup.fault;
    if (lookup.path.empty()) return fault_from_errno(EACCES, FileStep::kCreate);
    SysResult r = sys_open(lookup.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kCreate);
    handle = static_cast<int>(r.value);
    return {};
}

DosFault dos_close(int handle) { return from(sys_close(handle), FileStep::kTransfer); }

DosFault dos_hold_for_run(int handle) {
    SysResult r = sys_lock_whole_file(handle);
    if (r.value >= 0) return {};
    // Leaves a file on a file system without locks (some network and
    // user-space ones) usable as always, only not held.
    if (r.error == EINVAL || r.error == EOPNOTSUPP || r.error == ENOSYS) return {};
    // Names the lock: the system reports a lock held elsewhere as "try
    // again", which here can mean only that.
    if (r.error == EAGAIN || r.error == EACCES) r.error = ENOLCK;
    return fault_from_errno(r.error, FileStep::kTransfer);
}

void wait_for_input(int handle) { sys_wait_for_input(handle); }

DosFault dos_read(int handle, unsigned char* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    SysResult r = sys_read(handle, buffer, size);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kTransfer);
    got = static_cast<std::size_t>(r.value);
    return {};
}

DosFault dos_write(int handle, const unsigned char* buffer, std::size_t size, std::size_t& written) {
    written = 0;
    SysResult r = sys_write(handle, buffer, size);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kTransfer);
    written = static_cast<std::size_t>(r.value);
    DosFault fault;
    fault.short_write = written < size;
    return fault;
}

DosFault dos_truncate(int handle, long long size) {
    return from(sys_ftruncate(handle, static_cast<off_t>(size)), FileStep::kTransfer);
}

DosFault dos_seek(int handle, long long offset, From from_where, long long& position) {
    SysResult r = sys_lseek(handle, static_cast<off_t>(offset), from_where == From::kEnd ? SEEK_END : SEEK_SET);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kTransfer);
    position = r.value;
    return {};
}

DosFault dos_device_info(int handle, DeviceInfo& info) {
    struct stat status;
    SysResult r = sys_fstat(handle, &status);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kTransfer);
    info.character_device = S_ISCHR(status.st_mode);
    info.regular_file = S_ISREG(status.st_mode);
    info.terminal = info.character_device && sys_isatty(handle).value == 1;
    info.device = static_cast<unsigned long long>(status.st_dev);
    info.inode = static_cast<unsigned long long>(status.st_ino);
    return {};
}

DosFault set_raw_mode(int handle, SavedTerminal& saved) {
    struct termios modes;
    SysResult r = sys_tcgetattr(handle, &modes);
    if (r.value < 0) return fault_from_errno(r.error, FileStep::kTransfer);
    saved.modes = modes;
    saved.saved = true;
    cfmakeraw(&modes);
    return from(sys_tcsetattr(handle, TCSANOW, &modes), FileStep::kTransfer);
}

void restore_terminal(int handle, const SavedTerminal& saved) {
    if (saved.saved) sys_tcsetattr(handle, TCSADRAIN, &saved.modes);
}

char current_drive() { return 'C'; }

DosFault current_directory(char drive, core::Text& directory) {
    if (drive != 'C') return DosFault{kDosInvalidDrive};
    char buffer[PATH_MAX + 1];
    SysResult r = sys_getcwd(buffer, sizeof buffer);
    if (r.value < 0) return DosFault{kDosInvalidDrive};
    // A directory that can no longer be reached is reported by some systems
    // as a text that does not start at the root.
    if (buffer[0] != '/') return DosFault{kDosInvalidDrive};
    directory.assign(buffer + 1);
    for (char& c : directory)
        if (c == '/') c = '\\';
    return {};
}

}  // namespace platform
