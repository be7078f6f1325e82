#include "channels/channels.h"

#include "channels/channel_table.h"
#include "core/fatal.h"

namespace channels {

ChannelTable::ChannelTable() = default;

// Handles still open are given back without writing: the program's every
// end closes the channels first, so this only tidies up after tests.
ChannelTable::~ChannelTable() {
    for (std::unique_ptr<FileChannel>& channel : open) {
        if (!channel || channel->handle < 0) continue;
        platform::restore_terminal(channel->handle, channel->terminal);
        platform::dos_close(channel->handle);
    }
}

FileChannel& open_channel(ChannelTable& table, int number) {
    if (number < 1 || number > 255 || !table.open[static_cast<std::size_t>(number)])
        core::raise_error(core::kBadFileNameOrNumber);
    return *table.open[static_cast<std::size_t>(number)];
}

void close_all_files(ChannelTable& table) {
    for (int number = 1; number <= 255; ++number) {
        std::unique_ptr<FileChannel> channel = std::move(table.open[static_cast<std::size_t>(number)]);
        if (!channel || channel->handle < 0) continue;
        // The record is out of the table already: whatever fails below, a
        // later close finds nothing more to write for this channel.
        std::size_t count = channel->mode == Mode::kAppending ? channel->position : 0;
        channel->position = 0;
        platform::DosFault fault;
        std::size_t written = 0;
        if (count > 0) fault = platform::dos_write(channel->handle, channel->buffer.get(), count, written);
        platform::restore_terminal(channel->handle, channel->terminal);
        platform::DosFault closed = platform::dos_close(channel->handle);
        if (fault.short_write) core::raise_error(channel->device ? core::kDeviceIoError : core::kDiskFull);
        if (fault.failed()) core::raise_error(transfer_error(*channel, fault));
        if (closed.failed()) core::raise_error(transfer_error(*channel, closed));
    }
}

}  // namespace channels
