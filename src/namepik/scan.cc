#include "namepik/scan.h"

#include <algorithm>

#include "channels/channels.h"
#include "channels/line_blocks.h"
#include "channels/short_lines.h"
#include "namepik/driver.h"
#include "platform/signals.h"
#include "screen/redirected.h"
#include "screen/screen.h"

namespace namepik {

// A kept name is at most 12 long and ends at most three bytes past the
// period, so a period further in, or none, gives a name too long or too
// short: only the first 12 bytes need looking at.
std::size_t kept_name_length(core::TextView line) {
    std::size_t head = std::min(line.size(), kLongestName);
    std::size_t period = 0;
    while (period < head && line[period] != '.') ++period;
    return kept_name_length(line.size(), period);
}

std::size_t kept_name_length(std::size_t line_size, std::size_t period) {
    if (period >= std::min(line_size, kLongestName)) return 0;
    std::size_t length = std::min(period + 4, line_size);
    return length >= kShortestName && length <= kLongestName ? length : 0;
}

namespace {

struct FoundName {
    const char* bytes;
    std::size_t length;
};
constexpr std::size_t kBatchLines = 64;

void keep_name(Run& run, channels::FileChannel& list, core::TextView name) {
    Driver& driver = run.driver;
    ++driver.processed_count;
    driver.call_site = kSiteWriteName;
    channels::write_line(run.channels, list, name);
    driver.call_site = kSiteShowName;
    screen::show_line(run.screen, name);
}

}  // namespace

void scan_source(Run& run, core::TextView source_path, core::TextView list_path) {
    Driver& driver = run.driver;
    driver.call_site = kSiteScanClose;
    channels::close_all_files(run.channels);
    driver.call_site = kSiteOpenSource;
    channels::open_for_reading(run.channels, source_path, kSourceChannel);
    driver.call_site = kSiteOpenList;
    channels::open_for_appending(run.channels, list_path, kListChannel);
    driver.call_site = kSiteSourceAtEnd;
    channels::FileChannel& source = channels::reading_channel(run.channels, kSourceChannel);
    driver.call_site = kSiteWriteName;
    channels::FileChannel& list = channels::appending_channel(run.channels, kListChannel);
    // Nothing else takes text memory while the scan runs.
    const std::size_t room = core::text_room(run.texts);
    channels::BufferedLines buffer;
    channels::BufferedLine buffered;
    for (;;) {
        // Once for each buffer read and for each line read on its own: a
        // buffer's lines go by in a moment, and a wait for input looks too.
        platform::check_end_signal();
        if (platform::terminal_signal_noted()) platform::check_terminal_signals();
        driver.call_site = kSiteSourceAtEnd;
        if (channels::source_at_end(run.channels, source)) return;
        driver.call_site = kSiteReadLine;
        if (!channels::start_buffered_lines(source, room, buffer) || !channels::next_buffered_line(buffer, buffered)) {
            core::TextView line = channels::read_line(run.channels, source, run.texts, driver.line);
            if (std::size_t length = kept_name_length(line)) keep_name(run, list, core::first_chars(line, length));
            continue;
        }
        // In two passes over a few lines at a time: the names are found,
        // then kept. Whether a line gives a name follows no pattern a
        // branch could learn, so the first pass decides it without one; the
        // second keeps them in their order, so every write falls where it
        // would if each name were kept as its line was read.
        bool more = true;
        while (more) {
            FoundName found[kBatchLines];
            std::size_t names = 0;
            for (std::size_t lines = 0; more && lines < kBatchLines; ++lines) {
                std::size_t length = kept_name_length(buffered.text.size(), buffered.period);
                found[names] = {buffered.text.data(), length};
                names += length != 0;
                more = channels::next_buffered_line(buffer, buffered);
            }
            // A name read as a block of 16 bytes must have them in the buffer.
            // A line cut from the marks holds no byte below 1Bh, so the
            // redirected text of its name is its bytes.
            const char* readable_end = reinterpret_cast<const char*>(buffer.bytes) + source.capacity;
            for (std::size_t name = 0; name < names; ++name) {
                core::TextView text(found[name].bytes, found[name].length);
                if (text.data() + channels::kShortLineBlock <= readable_end && channels::takes_short_line(list) &&
                    screen::takes_plain_line(run.screen)) {
                    ++driver.processed_count;
                    channels::put_short_line(list, text.data(), text.size());
                    screen::gather_plain_line(run.screen, text.data(), text.size());
                } else {
                    keep_name(run, list, text);
                }
            }
            // Where keeping each name on its own would have left it.
            if (names != 0) driver.call_site = kSiteShowName;
        }
    }
}

}  // namespace namepik
