#include "channels/channels.h"

#include "channels/channel_table.h"
#include "core/fatal.h"

namespace channels {

ChannelTable::ChannelTable() = default;

// Handles still open are given back without writing: the program's every
// end closes the channels first, so this only tidies up after tests.
ChannelTable::~ChannelTable() {
    for (std::unique_ptr<FileChannel>& channel : open)
        if (channel && channel->handle >= 0) release_handle(*channel);
}

FileChannel& open_channel(ChannelTable& table, int number) {
    if (number < 1 || number > 255 || !table.open[static_cast<std::size_t>(number)])
        core::raise_error(core::kBadFileNameOrNumber);
    return *table.open[static_cast<std::size_t>(number)];
}

platform::DosFault release_handle(FileChannel& channel) {
    platform::restore_terminal(channel.handle, channel.terminal);
    return platform::dos_close(channel.handle);
}

}  // namespace channels
