// Collects written bytes in a channel's buffer and writes them out when it
// is full, at a line's end on a device, and at closing.
#include <algorithm>
#include <cstring>

#include "channels/channel_table.h"
#include "channels/list_tail.h"
#include "channels/short_lines.h"
#include "core/fatal.h"
#include "core/short_text.h"

namespace channels {
namespace {

// Puts a line with its line end into a file's buffer in one copy when it
// fits and no line end is owed; small enough to inline into the caller's
// loop. Returns false, having done nothing, otherwise.
inline bool put_line_in_place(FileChannel& channel, core::TextView text) {
    if (channel.device || channel.line_end_owed || text.size() + 2 > channel.capacity - channel.position)
        return false;
    char* at = reinterpret_cast<char*>(channel.buffer.get() + channel.position);
    if (core::is_short_text(text.size())) core::copy_short_text(at, text);
    else std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\r';
    at[text.size() + 1] = '\n';
    channel.position += text.size() + 2;
    mark_line_end(channel);
    return true;
}

// Empties the buffer and sends what it held in one write; the bytes are
// lost if that fails.
platform::DosFault send_buffer(FileChannel& channel) {
    std::size_t count = channel.position;
    channel.position = 0;
    if (count == 0) return {};
    std::size_t written = 0;
    platform::DosFault fault = platform::dos_write(channel.handle, channel.buffer.get(), count, written);
    if (!channel.device) follow_write(channel, count, fault.failed() ? written : count, fault.failed());
    return fault;
}

// Returns the error number of a failed write or close: "Disk full" when it
// stopped at a full disk or a size limit (a device I/O error on a device).
int write_error(const FileChannel& channel, const platform::DosFault& fault) {
    if (fault.short_write) return channel.device ? core::kDeviceIoError : core::kDiskFull;
    return transfer_error(channel, fault);
}

// Sends the buffer out; returns the error number of a failure, or 0. A
// write that stops short (a full disk) gives the handle back at once, so
// nothing more is written for the channel; the caller removes the record.
int write_out(FileChannel& channel) {
    platform::DosFault fault = send_buffer(channel);
    if (!fault.failed()) return 0;
    int error = write_error(channel, fault);
    if (fault.short_write) {
        release_handle(channel);
        channel.handle = -1;
    }
    return error;
}

int write_byte(FileChannel& channel, unsigned char byte) {
    if (channel.device && byte == kEndOfFileMark) return 0;
    if (channel.position >= channel.capacity)
        if (int error = write_out(channel)) return error;
    channel.buffer[channel.position++] = byte;
    return 0;
}

// Puts the text and its line end into the channel; returns the error
// number of the first write-out that fails, or 0.
int put_line(FileChannel& channel, core::TextView text) {
    if (channel.device) {
        for (char c : text)
            if (int error = write_byte(channel, static_cast<unsigned char>(c))) return error;
        if (int error = write_byte(channel, kCarriageReturn)) return error;
        if (channel.kind != Kind::kSerialPort)
            if (int error = write_byte(channel, kLineFeed)) return error;
        return write_out(channel);
    }
    // A last line that the file holds without its line end gets it first.
    if (channel.line_end_owed) {
        channel.line_end_owed = false;
        if (int error = put_line(channel, "")) return error;
    }
    // The bytes and writes are the ones byte by byte would make: in one
    // piece when the line and its end fit, else in pieces.
    if (put_line_in_place(channel, text)) return 0;
    while (!text.empty()) {
        if (channel.position >= channel.capacity)
            if (int error = write_out(channel)) return error;
        std::size_t piece = std::min(text.size(), channel.capacity - channel.position);
        std::memcpy(channel.buffer.get() + channel.position, text.data(), piece);
        channel.position += piece;
        text.remove_prefix(piece);
    }
    if (int error = write_byte(channel, kCarriageReturn)) return error;
    if (int error = write_byte(channel, kLineFeed)) return error;
    mark_line_end(channel);
    return 0;
}

}  // namespace

FileChannel& appending_channel(ChannelTable& table, int number) {
    FileChannel& channel = open_channel(table, number);
    if (channel.mode != Mode::kAppending) core::raise_error(core::kBadFileMode);
    return channel;
}

void write_line(ChannelTable& table, int number, core::TextView text) {
    write_line(table, appending_channel(table, number), text);
}

namespace {

// Ends the run with the write's error, removing a channel whose handle went
// with a full disk from the table; no caller uses the record again.
[[noreturn]] void fail_write(ChannelTable& table, FileChannel& channel, int error) {
    if (channel.handle < 0) table.open[static_cast<std::size_t>(channel.number)].reset();
    core::raise_error(error);
}

}  // namespace

void write_line(ChannelTable& table, FileChannel& channel, core::TextView text) {
    if (put_line_in_place(channel, text)) return;
    if (int error = put_line(channel, text)) fail_write(table, channel, error);
}

void write_over_edge(ChannelTable& table, FileChannel& channel, std::size_t over_edge) {
    const std::size_t rest = channel.position + over_edge - channel.capacity;
    channel.position = channel.capacity;
    if (int error = write_out(channel)) fail_write(table, channel, error);
    unsigned char* bytes = channel.buffer.get();
    std::memmove(bytes, bytes + channel.capacity, rest);
    channel.position = rest;
    mark_line_end(channel);
}

void close_all_files(ChannelTable& table) {
    for (std::unique_ptr<FileChannel>& slot : table.open) {
        std::unique_ptr<FileChannel> channel = std::move(slot);
        if (!channel || channel->handle < 0) continue;
        // The record is out of the table already: whatever fails below, a
        // later close finds nothing more to write for this channel.
        platform::DosFault fault = channel->mode == Mode::kAppending ? send_buffer(*channel) : platform::DosFault{};
        platform::DosFault closed = release_handle(*channel);
        if (fault.failed()) core::raise_error(write_error(*channel, fault));
        // A close can be the first to hear of a full disk (a network file
        // system, a quota): it counts as a write's failure.
        if (closed.failed()) core::raise_error(write_error(*channel, closed));
    }
}

int transfer_error(const FileChannel& channel, const platform::DosFault& fault) {
    if (fault.critical != platform::Critical::kNone) return platform::critical_error_number(fault.critical);
    if (channel.device) return core::kDeviceIoError;
    return refusal_error(fault);
}

int refusal_error(const platform::DosFault& fault) {
    return fault.sharing_or_lock() ? core::kPermissionDenied : core::kPathFileAccessError;
}

}  // namespace channels
