// Writing: bytes collected in a channel's buffer, written out when it is
// full, at the end of a line on a device, and at closing.
#include <algorithm>
#include <cstring>

#include "channels/channel_table.h"
#include "core/fatal.h"

namespace channels {
namespace {

constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;

FileChannel& appending_channel(ChannelTable& table, int number) {
    FileChannel& channel = open_channel(table, number);
    if (channel.mode != Mode::kAppending) core::raise_error(core::kBadFileMode);
    return channel;
}

// The bytes go to the file in one write; the buffer is empty before it is
// tried. A write that stops short (the disk is full) closes the channel at
// once, so nothing more is ever written for it.
void write_buffer(ChannelTable& table, FileChannel& channel) {
    std::size_t count = channel.position;
    channel.position = 0;
    if (count == 0) return;
    std::size_t written = 0;
    platform::DosFault fault = platform::dos_write(channel.handle, channel.buffer.get(), count, written);
    if (!fault.failed()) return;
    if (fault.short_write) {
        int error = channel.device ? core::kDeviceIoError : core::kDiskFull;
        platform::restore_terminal(channel.handle, channel.terminal);
        platform::dos_close(channel.handle);
        table.open[static_cast<std::size_t>(channel.number)].reset();
        core::raise_error(error);
    }
    core::raise_error(transfer_error(channel, fault));
}

}  // namespace

void write_out(ChannelTable& table, FileChannel& channel) { write_buffer(table, channel); }

void write_byte(ChannelTable& table, FileChannel& channel, unsigned char byte) {
    if (channel.device && byte == kEndOfFileMark) return;
    if (channel.position >= channel.capacity) write_out(table, channel);
    channel.buffer[channel.position++] = byte;
}

void write_line(ChannelTable& table, int number, core::TextView text) {
    FileChannel& channel = appending_channel(table, number);
    if (channel.device) {
        for (char c : text) write_byte(table, channel, static_cast<unsigned char>(c));
        write_byte(table, channel, kCarriageReturn);
        if (channel.kind != Kind::kSerialPort) write_byte(table, channel, kLineFeed);
        write_out(table, channel);
        return;
    }
    // The same bytes and the same writes as byte by byte, in pieces.
    while (!text.empty()) {
        if (channel.position >= channel.capacity) write_out(table, channel);
        std::size_t piece = std::min(text.size(), channel.capacity - channel.position);
        std::memcpy(channel.buffer.get() + channel.position, text.data(), piece);
        channel.position += piece;
        text.remove_prefix(piece);
    }
    write_byte(table, channel, kCarriageReturn);
    write_byte(table, channel, kLineFeed);
}

int transfer_error(const FileChannel& channel, const platform::DosFault& fault) {
    if (fault.critical != platform::Critical::kNone) return platform::critical_error_number(fault.critical);
    if (channel.device) return core::kDeviceIoError;
    if (fault.sharing_or_lock()) return core::kPermissionDenied;
    return core::kPathFileAccessError;
}

}  // namespace channels
