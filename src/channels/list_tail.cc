// Finds the append position once at opening, and cuts the list file back
// to whole lines after a torn write.
#include "channels/list_tail.h"

#include <algorithm>

#include "core/fatal.h"

namespace channels {
namespace {

constexpr long long kPositioningReach = 128;

// Moves the file pointer for positioning, or raises error 63.
long long move_pointer(int handle, long long offset, platform::From from) {
    long long position = 0;
    if (platform::dos_seek(handle, offset, from, position).failed()) core::raise_error(core::kBadRecordNumber);
    return position;
}

// DOS editors leave end-of-file marks and NULs after the end of a text.
bool is_padding(unsigned char byte) { return byte == kEndOfFileMark || byte == 0x00; }

// Reads up to `wanted` bytes at the file pointer into the channel's buffer
// and returns how many there were.
std::size_t read_tail(FileChannel& channel, std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
        std::size_t more = 0;
        platform::DosFault fault = platform::dos_read(channel.handle, channel.buffer.get() + got, channel.capacity - got, more);
        if (fault.failed()) core::raise_error(transfer_error(channel, fault));
        if (more == 0) break;
        got += more;
    }
    return got;
}

// Removes the torn bytes of a failed or short write: the file is cut back to
// this run's last whole line, never below its start size, and torn bytes below
// that, over its end-of-file marks or NULs, get those bytes back. A failed cut
// leaves them, and the report that follows says what matters.
void cut_back(FileChannel& channel, long long reached_end) {
    platform::dos_truncate(channel.handle, std::max(channel.whole_lines_end, channel.start_size));
    const long long torn_below_start = std::min(reached_end, channel.start_size) - channel.whole_lines_end;
    if (torn_below_start <= 0) return;
    const long long append_position = channel.start_size - static_cast<long long>(channel.padding.size());
    long long at = 0;
    std::size_t written = 0;
    if (platform::dos_seek(channel.handle, channel.whole_lines_end, platform::From::kStart, at).failed()) return;
    platform::dos_write(channel.handle,
                        reinterpret_cast<const unsigned char*>(channel.padding.data()) +
                            (channel.whole_lines_end - append_position),
                        static_cast<std::size_t>(torn_below_start), written);
}

}  // namespace

void position_for_appending(FileChannel& channel) {
    long long size = move_pointer(channel.handle, 0, platform::From::kEnd);
    long long write_position = 0;
    bool line_end_owed = false;
    channel.padding.clear();
    if (size > 0) {
        long long first = std::max(0LL, size - kPositioningReach - 1);
        move_pointer(channel.handle, first, platform::From::kStart);
        std::size_t got = read_tail(channel, static_cast<std::size_t>(size - first));
        const unsigned char* tail = channel.buffer.get();
        std::size_t reach = static_cast<std::size_t>(std::max(0LL, size - kPositioningReach) - first);
        std::size_t text_end = got;
        while (text_end > 0 && is_padding(tail[text_end - 1])) --text_end;
        std::size_t append_at = got;
        for (std::size_t at = std::max(text_end, reach); at < got; ++at) {
            if (tail[at] == kEndOfFileMark) {
                append_at = at;
                break;
            }
        }
        write_position = first + static_cast<long long>(append_at);
        channel.padding.assign(reinterpret_cast<const char*>(tail) + append_at, got - append_at);
        line_end_owed = append_at > 0 && tail[append_at - 1] != kCarriageReturn && tail[append_at - 1] != kLineFeed;
    }
    move_pointer(channel.handle, write_position, platform::From::kStart);
    channel.fill = 0;
    channel.position = 0;
    channel.line_end_owed = line_end_owed;
    channel.buffer_offset = write_position;
    channel.whole_lines_end = write_position;
    channel.start_size = size;
}

void follow_write(FileChannel& channel, std::size_t count, std::size_t reached, bool failed) {
    for (std::size_t end = reached; end > 0; --end) {
        if (channel.line_ends[end] == channel.line_end_stamp) {
            channel.whole_lines_end = std::max(channel.whole_lines_end, channel.buffer_offset + static_cast<long long>(end));
            break;
        }
    }
    const long long reached_end = channel.buffer_offset + static_cast<long long>(reached);
    bool torn = reached_end > channel.whole_lines_end;
    // A stamp wraps after 255 blocks, so the old marks go before it returns.
    if (++channel.line_end_stamp == 0) {
        channel.line_ends.fill(0);
        channel.line_end_stamp = 1;
    }
    channel.buffer_offset += static_cast<long long>(count);
    if (failed && torn) cut_back(channel, reached_end);
}

}  // namespace channels
