// Gives the DOS-style file services under the channels: open, create, close,
// read, write, seek, device information, current directory. Paths are prepared
// paths; failures are DOS outcomes (dos_errors.h), never errno values.
#pragma once

#include <cstddef>
#include <functional>
#include <termios.h>

#include "core/text.h"
#include "platform/dos_errors.h"

namespace platform {

enum class Access { kRead, kWrite, kReadWrite };

// Opens an existing file, refusing a directory or a block device as access
// denied. Opening a FIFO waits for its other end, after calling `before_wait`.
DosFault dos_open(core::TextView prepared, Access access, int& handle,
                  const std::function<void()>& before_wait = {});

// Creates a new empty file, read-write, under the prepared path's last name
// (its FAT form) in the directory that the path reaches. An existing entry
// of that name is never truncated: the create fails instead.
DosFault dos_create(core::TextView prepared, int& handle);

DosFault dos_close(int handle);

// Holds the file for this run alone until its handle is closed: another
// run holding it already is a lock violation, and nothing waits. On a file
// system that cannot lock, the file is used without the hold.
DosFault dos_hold_for_run(int handle);

// Waits until the handle has input or its end; a termination signal ends
// the run instead. A failure is left for the read that follows to report.
void wait_for_input(int handle);

// Reads once, up to `size` bytes at the file pointer; `got` is 0 at the end.
DosFault dos_read(int handle, unsigned char* buffer, std::size_t size, std::size_t& got);

// Writes once at the file pointer. A full disk or a size limit gives
// short_write, with `written` holding what was accepted.
DosFault dos_write(int handle, const unsigned char* buffer, std::size_t size, std::size_t& written);

DosFault dos_truncate(int handle, long long size);

enum class From { kStart, kEnd };
DosFault dos_seek(int handle, long long offset, From from, long long& position);

struct DeviceInfo {
    bool character_device = false;  // the device flag
    bool regular_file = false;      // reads never wait
    bool terminal = false;          // has terminal modes to set
    unsigned long long device = 0;  // identity of the file
    unsigned long long inode = 0;
};
DosFault dos_device_info(int handle, DeviceInfo& info);

// Holds a terminal's modes as they were before the program changed them.
struct SavedTerminal {
    bool saved = false;
    struct termios modes {};
};

// Sets raw mode on a terminal, saving the old modes for restore_terminal.
DosFault set_raw_mode(int handle, SavedTerminal& saved);
void restore_terminal(int handle, const SavedTerminal& saved);

// Returns the one drive there is, C:, which stands for the Linux root.
char current_drive();

// Gives the current directory of `drive` without drive and leading
// backslash, its components as Linux gives them joined with backslashes.
// It fails for any drive but C: and when the working directory has been
// removed.
DosFault current_directory(char drive, core::Text& directory);

}  // namespace platform
