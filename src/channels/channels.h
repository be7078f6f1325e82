// Gives numbered file channels 1..255 over the platform's files. Every
// failure ends the program through core::raise_error with its error number.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/text.h"

namespace channels {

struct FileChannel;  // one open channel; defined in channel_table.h

// Notes which line ends the reads of a channel found.
struct LineEndsRead {
    bool line_feed = false;
    bool carriage_return = false;
};

struct ChannelTable {
    // Entries go by channel number; index 0 is never used.
    std::array<std::unique_ptr<FileChannel>, 256> open;

    // Entries go by channel number and outlive their channel's close.
    std::array<LineEndsRead, 256> line_ends_read{};

    // Runs before a read that may wait (a pipe, a FIFO, a device), so that
    // what the user sees is up to date during the wait.
    std::function<void()> before_wait;

    // Names the devices behind COM1 and COM2; the program never changes them,
    // and tests point them at a pseudo-terminal.
    std::array<core::Text, 2> serial_devices = {"/dev/ttyS0", "/dev/ttyS1"};

    ChannelTable();
    ~ChannelTable();
    ChannelTable(const ChannelTable&) = delete;
    ChannelTable& operator=(const ChannelTable&) = delete;
};

void open_for_reading(ChannelTable& table, core::TextView path, int channel);
void open_for_appending(ChannelTable& table, core::TextView path, int channel);

// Tells whether nothing more can be read from the channel.
bool source_at_end(ChannelTable& table, int channel);

// Reads the next line, without its line end, into `line`, replacing what it
// held; error 14 ends the run when it does not fit the text memory left.
void read_line(ChannelTable& table, int channel, const core::TextMemory& memory, core::Text& line);

// These serve a loop over every line of a channel, which looks the channel
// up once (errors 52 and 54 then). The record stays valid while the
// channel is open.
FileChannel& reading_channel(ChannelTable& table, int channel);
bool source_at_end(ChannelTable& table, FileChannel& channel);
// The line is either the bytes in the channel's buffer, valid until the
// channel is read again, or assembled in `line`.
core::TextView read_line(ChannelTable& table, FileChannel& channel, const core::TextMemory& memory, core::Text& line);

// Writes the text, then CR LF (CR alone on a serial line).
void write_line(ChannelTable& table, int channel, core::TextView text);

// These serve a loop that looks the channel up once (errors 52 and 54
// then). A write that finds the disk full removes the channel, and the
// record with it, before its error ends the run.
FileChannel& appending_channel(ChannelTable& table, int channel);
void write_line(ChannelTable& table, FileChannel& channel, core::TextView text);

// Closes every open channel, writing out what appending channels still hold.
void close_all_files(ChannelTable& table);

// Tells whether the bytes read from the channel held an LF and no CR: a
// text file whose lines end with LF alone, which reads as one line.
bool lines_end_with_line_feed_alone(const ChannelTable& table, int channel);

}  // namespace channels
