// Reads every line of a channel both ways the program has, for the tests
// and fuzz targets: line by line with read_line, and as the scan does, the
// lines that lie whole in a buffer cut from its marks and the rest left to
// read_line. Each line comes with its first period among the first
// kPeriodLook bytes, found in the marks or by looking.
#pragma once

#include <string>
#include <vector>

#include "channels/channels.h"
#include "channels/line_blocks.h"

namespace channels {

struct ReadLine {
    std::string text;
    std::size_t period = 0;
    bool operator==(const ReadLine&) const = default;
};

inline std::size_t period_by_looking(core::TextView text) {
    return first_period_one_by_one(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Reads one line per call of read_line. When a line ends the run, `lines`
// holds the lines read before it.
inline void lines_one_by_one(ChannelTable& table, int number, const core::TextMemory& memory,
                             std::vector<ReadLine>& lines) {
    FileChannel& channel = reading_channel(table, number);
    core::Text line;
    while (!source_at_end(table, channel)) {
        core::TextView got = read_line(table, channel, memory, line);
        lines.push_back({std::string(got), period_by_looking(got)});
    }
}

// Reads the lines as the scan does: a buffer's whole lines from its marks.
inline void lines_in_blocks(ChannelTable& table, int number, const core::TextMemory& memory,
                            std::vector<ReadLine>& lines) {
    FileChannel& channel = reading_channel(table, number);
    core::Text line;
    BufferedLines buffer;
    BufferedLine buffered;
    while (!source_at_end(table, channel)) {
        if (!start_buffered_lines(channel, core::text_room(memory), buffer) || !next_buffered_line(buffer, buffered)) {
            core::TextView got = read_line(table, channel, memory, line);
            lines.push_back({std::string(got), period_by_looking(got)});
            continue;
        }
        do {
            // A period past the line's end is none.
            std::size_t period = buffered.period < buffered.text.size() ? buffered.period : kPeriodLook;
            lines.push_back({std::string(buffered.text), period});
        } while (next_buffered_line(buffer, buffered));
    }
}

}  // namespace channels
