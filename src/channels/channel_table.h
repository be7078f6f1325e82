// Declares the record of one open channel and the file channels' own
// operations on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "channels/channels.h"
#include "core/text.h"
#include "platform/files.h"

namespace channels {

inline constexpr std::size_t kBufferBytes = 512;            // writes, and the positioning read
inline constexpr std::size_t kReadingBufferBytes = 128 * 1024;  // reading a file
inline constexpr unsigned char kEndOfFileMark = 0x1A;
inline constexpr unsigned char kCarriageReturn = 0x0D;
inline constexpr unsigned char kLineFeed = 0x0A;
// Every buffer has this many bytes past its capacity, which a loop may
// read or write as part of a 16-byte block; they never hold data.
inline constexpr std::size_t kBufferSlack = 16;

enum class Mode { kReading, kAppending };

// Tells how the channel is reached: a file through the file services, or
// a device the channels handle themselves.
enum class Kind { kFile, kKeyboard, kSerialPort };

// Marks the stops among 64 bytes of a read buffer, bit i for byte i
// (line_blocks.h). No line cut from the marks holds a stop, since
// read_line does not store those bytes as they stand.
struct MarkWord {
    std::uint64_t stop = 0;
};

struct FileChannel {
    int number = 0;
    Mode mode = Mode::kReading;
    Kind kind = Kind::kFile;
    int handle = -1;
    bool device = false;    // a character device: one-byte buffer, a write-out per line
    bool may_wait = false;  // not a regular file: a read may wait for input
    bool more_data = true;
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t capacity = 0;
    std::size_t fill = 0;
    std::size_t position = 0;  // reading: next byte; appending: bytes waiting
    // A disk file read a buffer at a time (line_blocks.h) has a bit per
    // byte, set on the stops, which send a line to the exact reader; the
    // marks are made anew for each buffer read.
    std::unique_ptr<MarkWord[]> marks;
    // The buffer's CR offsets, in order and ended by kNoCrOffset, and the
    // last search for a stop: first_stop is the first from stop_searched_from.
    std::unique_ptr<std::uint32_t[]> cr_offsets;
    std::size_t crs_listed = 0;
    std::size_t stop_searched_from = 1, first_stop = 0;
    bool marks_current = false;
    core::Text prepared_path;
    int serial_port = 0;  // 1 or 2 for COM1 and COM2
    unsigned long long device_number = 0;  // with the inode: which file a disk file is
    unsigned long long inode = 0;
    platform::SavedTerminal terminal;
    // An appending disk file keeps its lines whole (list_tail.h): a write
    // that fails or stops short cuts the file back to the end of its last
    // whole line, never below its size at the start.
    bool line_end_owed = false;     // the file's last line has none: one goes before the first new line
    long long buffer_offset = 0;    // where the buffer's first byte goes in the file
    long long whole_lines_end = 0;  // the end of the last whole line this run wrote (the append position at first)
    long long start_size = 0;       // the file's size at the start
    std::string padding;            // its bytes from the append position to there: end-of-file marks and NULs
    // Marks each buffer position just after a line end with the current
    // block's stamp: a byte each, so a scan marks a name's end with one
    // store (up into the slack) and a new block needs only a new stamp.
    std::array<std::uint8_t, kBufferBytes + 1 + kBufferSlack> line_ends{};
    std::uint8_t line_end_stamp = 1;
};

// Returns the channel's record; error 52 for a number outside 1..255 or an
// unopened channel ("Bad file number").
FileChannel& open_channel(ChannelTable& table, int channel);

// Returns the next byte of a reading channel, or -1 at the end. The
// keyboard never gets here: every read of it is refused before.
int take_byte(ChannelTable& table, FileChannel& channel);
void put_back_byte(FileChannel& channel);

// Reads the next line byte by byte into `line`, as every line is read
// that cannot be handed over in place.
void assemble_line(ChannelTable& table, FileChannel& channel, const core::TextMemory& memory, core::Text& line);

// Gives the handle back to the system, a terminal's modes first.
platform::DosFault release_handle(FileChannel& channel);


// Returns the error number of a failed read, write or close on the channel.
int transfer_error(const FileChannel& channel, const platform::DosFault& fault);

// Returns the error number of a refusal: "Permission denied" for a sharing
// or lock violation, else an access error.
int refusal_error(const platform::DosFault& fault);

}  // namespace channels
