#include "namepik/scan.h"

#include <algorithm>
#include <cstring>

#include "channels/channels.h"
#include "channels/line_blocks.h"
#include "channels/short_lines.h"
#include "core/short_text.h"
#include "namepik/driver.h"
#include "platform/signals.h"
#include "screen/model.h"
#include "screen/redirected.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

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

// Whether a line gives a name follows no pattern a branch could learn:
// the answer is worked out, not branched on.
std::size_t kept_name_length(std::size_t line_size, std::size_t period) {
    std::size_t length = std::min(period + 4, line_size);
    bool kept = (period < std::min(line_size, kLongestName)) & (length - kShortestName <= kLongestName - kShortestName);
    return length & (std::size_t{0} - kept);
}

namespace {

void keep_name(Run& run, channels::FileChannel& list, core::TextView name) {
    Driver& driver = run.driver;
    ++driver.processed_count;
    driver.call_site = kSiteWriteName;
    channels::write_line(run.channels, list, name);
    driver.call_site = kSiteShowName;
    screen::show_line(run.screen, name);
}

// Whether show_line would keep every name of glyphs alone aside: a
// kept name is at most kLongestName wide.
bool takes_names_aside(const screen::Screen& screen) {
    return screen::takes_lines_aside(screen) && screen.columns >= static_cast<int>(kLongestName);
}

// Whether the next kept name can go where show_line and write_line would
// only copy it.
bool takes_plain_names(const Run& run, const channels::FileChannel& list) {
    return (screen::takes_plain_line(run.screen) || takes_names_aside(run.screen)) &&
           channels::takes_short_line(list);
}

// The buffer's lines one after the other, as long as each lies whole in
// it and its name, when kept, goes where show_line and write_line would
// only copy it: into the list file's buffer and the redirected block, each
// as a block of 16 bytes whose place moves on by the name and its line end
// only when it is kept, so that no branch waits on whether it is. A line
// cut from the marks holds no byte below 1Bh, so the redirected text of
// its name is its bytes. Returns at the first line it leaves to the
// general way, with the source there and every kept name counted. Out of
// line, so that its loop has the registers to itself.
[[gnu::noinline]] void keep_plain_names(Run& run, channels::FileChannel& list, channels::BufferedLines& buffer) {
    screen::Screen& screen = run.screen;
    if (!screen::takes_plain_line(screen) || !channels::takes_short_line(list)) return;
    channels::BufferedLines lines = buffer;
    channels::BufferedLine line;
    // A line is read as a block of 16 bytes, which must lie in the buffer.
    const std::size_t last_start = lines.channel->capacity - channels::kShortLineBlock;
    unsigned char* const list_bytes = list.buffer.get();
    const std::size_t list_last = list.capacity - channels::kShortLineBlock;
    std::size_t list_at = list.position;
    char* const shown_bytes = screen.stream.buffer.data();
    const std::size_t shown_last = screen::kRedirectedBufferBytes - screen::kPlainLineBlock;
    std::size_t shown_at = screen.stream.gathered;
    const bool marks_line_ends = list.keeps_whole_lines;
    ProcessedCount kept = 0;
    while (list_at <= list_last && shown_at <= shown_last && lines.at <= last_start &&
           channels::take_buffered_line(lines, line)) {
        std::size_t length = kept_name_length(line.text.size(), line.period);
        const char* name = line.text.data();
        std::memcpy(list_bytes + list_at, name, channels::kShortLineBlock);
        list_bytes[list_at + length] = '\r';
        list_bytes[list_at + length + 1] = '\n';
        std::memcpy(shown_bytes + shown_at, name, screen::kPlainLineBlock);
        shown_bytes[shown_at + length] = '\r';
        shown_bytes[shown_at + length + 1] = '\n';
        // Written as sums, which a compiler does not turn back into a branch.
        std::size_t is_kept = length != 0;
        std::size_t taken = length + 2 * is_kept;
        list_at += taken;
        shown_at += taken;
        kept += is_kept;
        // A name not kept marks the place just after the last line end
        // again, or the buffer's start, which no write ever looks at.
        if (marks_line_ends) list.line_ends[list_at] = true;
    }
    buffer = lines;
    lines.channel->position = lines.at;
    list.position = list_at;
    screen.stream.gathered = shown_at;
    run.driver.processed_count += kept;
    // Where keeping each name on its own would have left it.
    if (kept != 0) run.driver.call_site = kSiteShowName;
}

// The same on a screen that draws frames, where show_line would keep each
// name aside: the name goes to the list file's buffer as above and to the
// lines kept aside, each counted as it would be, so that frames are drawn
// between them. A name holding a byte below 20h (which may act) stops it,
// left for show_line. The count and the list file's place move on with
// every name, as a frame drawn on the way finds them after show_line.
[[gnu::noinline]] void keep_names_aside(Run& run, channels::FileChannel& list, channels::BufferedLines& buffer) {
    screen::Screen& screen = run.screen;
    if (!takes_names_aside(screen) || !channels::takes_short_line(list)) return;
    channels::BufferedLines lines = buffer;
    channels::BufferedLine line;
    const std::size_t last_start = lines.channel->capacity - channels::kShortLineBlock;
    unsigned char* const list_bytes = list.buffer.get();
    const std::size_t list_last = list.capacity - channels::kShortLineBlock;
    const bool marks_line_ends = list.keeps_whole_lines;
    Driver& driver = run.driver;
    for (;;) {
        channels::BufferedLines before = lines;
        if (list.position > list_last || lines.at > last_start || !channels::take_buffered_line(lines, line)) break;
        std::size_t length = kept_name_length(line.text.size(), line.period);
        if (length == 0) continue;
        core::TextView name(line.text.data(), length);
        if (core::short_text_has_byte_below(name, 0x20)) {
            lines = before;
            break;
        }
        std::size_t at = list.position;
        std::memcpy(list_bytes + at, name.data(), channels::kShortLineBlock);
        list_bytes[at + length] = '\r';
        list_bytes[at + length + 1] = '\n';
        list.position = at + length + 2;
        if (marks_line_ends) list.line_ends[list.position] = true;
        ++driver.processed_count;
        driver.call_site = kSiteShowName;
        screen::keep_line_aside(screen, name);
    }
    buffer = lines;
    lines.channel->position = lines.at;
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
        if (channels::start_buffered_lines(source, room, buffer)) {
            // Most lines go by in the plain names' loop. After lines taken
            // there, the next round asks again whether the source is at its
            // end (the end-of-file mark may follow them).
            std::size_t start = source.position;
            keep_plain_names(run, list, buffer);
            keep_names_aside(run, list, buffer);
            if (source.position != start) continue;
            // The lines it could not take are kept one by one, until the
            // loop can go on (the list buffer's edge is behind) or one is
            // left for read_line.
            bool taken = false;
            while (channels::next_buffered_line(buffer, buffered)) {
                taken = true;
                if (std::size_t length = kept_name_length(buffered.text.size(), buffered.period))
                    keep_name(run, list, core::first_chars(buffered.text, length));
                if (takes_plain_names(run, list)) break;
            }
            if (taken) continue;
        }
        core::TextView line = channels::read_line(run.channels, source, run.texts, driver.line);
        if (std::size_t length = kept_name_length(line)) keep_name(run, list, core::first_chars(line, length));
    }
}

}  // namespace namepik
