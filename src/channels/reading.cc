// Reads bytes and lines from a channel's buffer and finds the end-of-file mark.
#include <array>
#include <cstring>

#include "channels/channel_table.h"
#include "channels/line_bytes.h"
#include "core/fatal.h"
#include "platform/signals.h"

namespace channels {
namespace {

constexpr unsigned char kNul = 0x00;

// Lists the bytes read_line cannot simply store: the line ends, the dropped
// NUL and, on a disk file, the end-of-file mark.
constexpr std::array<bool, 256> special_bytes(bool end_of_file_mark) {
    std::array<bool, 256> table{};
    table[kNul] = table[kLineFeed] = table[kCarriageReturn] = true;
    table[kEndOfFileMark] = end_of_file_mark;
    return table;
}
constexpr std::array<bool, 256> kFileSpecial = special_bytes(true);
constexpr std::array<bool, 256> kDeviceSpecial = special_bytes(false);

// Notes whether a read brought an LF or a CR. Once a CR has come nothing
// more is looked for, so a listing with CR LF line ends costs one short search.
void note_line_ends(LineEndsRead& seen, const unsigned char* bytes, std::size_t size) {
    if (seen.carriage_return) return;
    seen.carriage_return = std::memchr(bytes, kCarriageReturn, size) != nullptr;
    if (!seen.line_feed) seen.line_feed = std::memchr(bytes, kLineFeed, size) != nullptr;
}

// Reads up to the buffer's size once; returns false at the physical end.
bool refill(ChannelTable& table, FileChannel& channel) {
    if (channel.may_wait) {
        // The screen is brought up to date while the read waits; a
        // termination signal ends the wait, and an endless device cannot
        // keep it waiting either.
        platform::check_end_signal();
        if (table.before_wait) table.before_wait();
        platform::wait_for_input(channel.handle);
    }
    std::size_t got = 0;
    platform::DosFault fault = platform::dos_read(channel.handle, channel.buffer.get(), channel.capacity, got);
    if (fault.failed()) core::raise_error(transfer_error(channel, fault));
    note_line_ends(table.line_ends_read[static_cast<std::size_t>(channel.number)], channel.buffer.get(), got);
    channel.fill = got;
    channel.position = 0;
    channel.marks_current = false;
    if (got == 0) channel.more_data = false;
    return got != 0;
}

// Refuses every read of the keyboard, which can be opened for reading.
void refuse_keyboard(const FileChannel& channel) {
    if (channel.kind == Kind::kKeyboard) core::raise_error(core::kIllegalFunctionCall);
}

void store(core::Text& line, std::size_t room, unsigned char byte) {
    if (line.size() >= room) core::raise_error(core::kOutOfStringSpace);
    line.push_back(static_cast<char>(byte));
}

}  // namespace

int take_byte(ChannelTable& table, FileChannel& channel) {
    if (!channel.more_data) return -1;
    if (channel.position >= channel.fill && !refill(table, channel)) return -1;
    unsigned char byte = channel.buffer[channel.position++];
    if (byte == kEndOfFileMark && !channel.device) {
        --channel.position;
        channel.more_data = false;
        return -1;
    }
    return byte;
}

void put_back_byte(FileChannel& channel) {
    if (channel.position > 0) --channel.position;
}

FileChannel& reading_channel(ChannelTable& table, int number) {
    FileChannel& channel = open_channel(table, number);
    if (channel.mode != Mode::kReading) core::raise_error(core::kBadFileMode);
    return channel;
}

// Tells what taking a byte and putting it back would find, looking in the
// buffer when it still holds bytes.
bool source_at_end(ChannelTable& table, FileChannel& channel) {
    refuse_keyboard(channel);
    if (!channel.more_data) return true;
    if (channel.position < channel.fill) {
        if (channel.buffer[channel.position] != kEndOfFileMark || channel.device) return false;
        channel.more_data = false;
        return true;
    }
    if (take_byte(table, channel) < 0) return true;
    put_back_byte(channel);
    return false;
}

bool source_at_end(ChannelTable& table, int number) { return source_at_end(table, reading_channel(table, number)); }

// Returns a line in place when it holds no byte to drop or stop at and
// ends in a CR whose next byte is in the buffer too: the line byte by byte
// gives, without the copy. Every other line is assembled byte by byte.
core::TextView read_line(ChannelTable& table, FileChannel& channel, const core::TextMemory& memory, core::Text& line) {
    refuse_keyboard(channel);
    if (!channel.device && channel.more_data && channel.position < channel.fill) {
        const unsigned char* bytes = channel.buffer.get();
        std::size_t stop = next_line_byte(bytes, channel.position, channel.fill);
        std::size_t length = stop - channel.position;
        if (stop + 1 < channel.fill && bytes[stop] == kCarriageReturn && length <= core::text_room(memory)) {
            core::TextView whole(reinterpret_cast<const char*>(bytes + channel.position), length);
            channel.position = stop + (bytes[stop + 1] == kLineFeed ? 2 : 1);
            return whole;
        }
    }
    assemble_line(table, channel, memory, line);
    return line;
}

void read_line(ChannelTable& table, int number, const core::TextMemory& memory, core::Text& line) {
    core::TextView got = read_line(table, reading_channel(table, number), memory, line);
    if (got.data() != line.data()) line.assign(got);
}

bool lines_end_with_line_feed_alone(const ChannelTable& table, int number) {
    if (number < 1 || number > 255) return false;
    const LineEndsRead& seen = table.line_ends_read[static_cast<std::size_t>(number)];
    return seen.line_feed && !seen.carriage_return;
}

void assemble_line(ChannelTable& table, FileChannel& channel, const core::TextMemory& memory, core::Text& line) {
    const std::array<bool, 256>& special = channel.device ? kDeviceSpecial : kFileSpecial;
    const bool serial = channel.kind == Kind::kSerialPort;
    const std::size_t room = core::text_room(memory);
    line.clear();
    bool taken_any = false;
    bool after_line_feed = false;  // a CR right after LF bytes is stored, not an end
    for (;;) {
        // Runs of ordinary bytes go into the line in one piece.
        if (channel.more_data && channel.position < channel.fill) {
            const unsigned char* begin = channel.buffer.get() + channel.position;
            const unsigned char* end = channel.buffer.get() + channel.fill;
            const unsigned char* stop = begin;
            while (stop != end && !special[*stop]) ++stop;
            if (stop != begin) {
                std::size_t length = static_cast<std::size_t>(stop - begin);
                if (length > room - line.size()) core::raise_error(core::kOutOfStringSpace);
                line.append(reinterpret_cast<const char*>(begin), length);
                channel.position += length;
                taken_any = true;
                after_line_feed = false;
                if (stop == end) continue;
            }
        }
        int byte = take_byte(table, channel);
        if (byte < 0) {
            if (!taken_any) core::raise_error(core::kInputPastEnd);
            return;
        }
        taken_any = true;
        switch (byte) {
            case kCarriageReturn:
                if (after_line_feed) {
                    store(line, room, kCarriageReturn);
                    after_line_feed = false;
                    break;
                }
                if (serial) return;
                byte = take_byte(table, channel);
                if (byte >= 0 && byte != kLineFeed) put_back_byte(channel);
                return;
            case kLineFeed:
                store(line, room, kLineFeed);
                after_line_feed = true;
                break;
            case kNul:
                after_line_feed = false;
                break;
            default:
                store(line, room, static_cast<unsigned char>(byte));
                after_line_feed = false;
                break;
        }
    }
}

}  // namespace channels
