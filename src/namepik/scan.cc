#include "namepik/scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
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
#include "screen/terminal_output.h"

namespace namepik {

// Looks only at the first 12 bytes: a kept name is at most 12 long and ends
// at most three bytes past the period, so a later period or none gives no name.
std::size_t kept_name_length(core::TextView line) {
    std::size_t head = std::min(line.size(), kLongestName);
    std::size_t period = 0;
    while (period < head && line[period] != '.') ++period;
    return kept_name_length(line.size(), period);
}

namespace {

// Computes the name's length without a branch, since whether a line gives
// a name follows no pattern a branch predictor could learn.
constexpr std::size_t name_length(std::size_t line_size, std::size_t period) {
    std::size_t length = std::min(period + 4, line_size);
    bool kept = (period < std::min(line_size, kLongestName)) & (length - kShortestName <= kLongestName - kShortestName);
    return length & (std::size_t{0} - kept);
}

// Tabulates the name rule for put_short_lines: for every first period a
// line can have and every size that tells names apart.
static_assert(kLongestName <= channels::kShortLineBlock - 2 && kLongestName == channels::kPeriodLook);
constexpr auto kKeptNames = [] {
    channels::ShortLineRule rule{};
    for (std::size_t period = 0; period <= channels::kPeriodLook; ++period)
        for (std::size_t size = 0; size <= channels::kSizesLooked; ++size) {
            auto length = static_cast<std::uint8_t>(name_length(size, period));
            rule[period << channels::kSizeShift | size] = {
                length, static_cast<std::uint8_t>(length != 0 ? length + 2 : 0), std::uint8_t{length != 0}};
        }
    return rule;
}();

}  // namespace

std::size_t kept_name_length(std::size_t line_size, std::size_t period) { return name_length(line_size, period); }

namespace {

void keep_name(Run& run, channels::FileChannel& list, core::TextView name) {
    Driver& driver = run.driver;
    ++driver.processed_count;
    driver.call_site = kSiteWriteName;
    channels::write_line(run.channels, list, name);
    driver.call_site = kSiteShowName;
    screen::show_line(run.screen, name);
}

// Tells whether show_line would hold back every name made of glyphs
// alone; a kept name is at most kLongestName wide.
bool takes_names_held_back(const screen::Screen& screen) {
    static_assert(kLongestName <= screen::kHeldLinesBlock && channels::kBlank == screen::kFirstGlyphByte);
    return screen::takes_line_blocks_held_back(screen);
}

// Puts names straight from the buffer's lines and counts them.
channels::ShortLinesPut put_names(Run& run, channels::FileChannel& list, channels::BufferedLines& lines,
                                  const channels::ShortLinesAsked& asked) {
    channels::ShortLinesPut put = channels::put_short_lines(list, lines, kKeptNames, asked);
    run.driver.processed_count += put.kept;
    // Leaves the call site where keep_name would have left it.
    if (put.kept != 0) run.driver.call_site = kSiteShowName;
    return put;
}

// Writes the last name put, which runs past the list buffer's capacity and
// is counted already, as keep_name would: the full buffer goes out first,
// then the name is shown. Its bytes are copied first, since the write
// moves the buffer's slack.
template <typename Show>
void finish_name_over_edge(Run& run, channels::FileChannel& list, const channels::ShortLinesPut& put, Show show) {
    char last[channels::kShortLineBlock];
    std::memcpy(last, put.names.data() + put.names.size() - put.over_edge, put.over_edge);
    run.driver.call_site = kSiteWriteName;
    channels::write_over_edge(run.channels, list, put.over_edge);
    run.driver.call_site = kSiteShowName;
    show(core::TextView(last, put.over_edge));
}

// Keeps the buffer's names straight into the list file's buffer and the
// redirected block, where show_line and write_line would only copy them,
// up to the block's room (one more name still fits past it). A name past
// the list buffer's capacity is finished as keep_name would and the loop
// goes on; after one past the block's room, names go the general way,
// which writes the block out.
void keep_plain_names(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    screen::Screen& screen = run.screen;
    for (;;) {
        if (!screen::takes_plain_names(screen) || !channels::takes_short_line(list)) return;
        const channels::ShortLinesPut put =
            put_names(run, list, lines, {screen::plain_names_room(screen), 0, nullptr});
        screen::add_plain_names(screen, put.names.substr(0, put.names.size() - put.over_edge));
        if (put.over_edge == 0) return;
        finish_name_over_edge(run, list, put, [&](core::TextView last) { screen::add_plain_names(screen, last); });
    }
}

// Does the same on a screen that draws frames: puts the names in the list
// file's buffer, then holds them back together. It takes only as many as
// the draw pace allows before the next draw, so that a frame drawn then
// finds the count, the list's place and the lines as keep_name leaves
// them. A name holding a control byte is kept the general way, by show_line.
[[gnu::noinline]] void hold_names_back(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    screen::Screen& screen = run.screen;
    std::array<std::uint8_t, screen::kMostNamesBeforeDraw> lengths;
    for (;;) {
        if (!takes_names_held_back(screen) || !channels::takes_short_line(list)) return;
        const std::size_t names_asked = screen::names_before_draw(screen);
        const channels::ShortLinesPut put =
            put_names(run, list, lines, {SIZE_MAX, names_asked, lengths.data()});
        // A last name past the list buffer is shown once the full buffer
        // is written out.
        const std::size_t shown_first = put.kept - (put.over_edge != 0 ? 1 : 0);
        screen::hold_lines_back(screen, put.names.data(), lengths.data(), shown_first);
        if (put.over_edge != 0) {
            finish_name_over_edge(run, list, put, [&](core::TextView last) {
                screen::hold_line_back(screen, core::first_chars(last, lengths[shown_first]));
            });
            continue;
        }
        if (!put.with_control_byte.empty()) {
            keep_name(run, list, put.with_control_byte);
            continue;
        }
        if (put.kept != names_asked) return;
    }
}

// Keeps the buffer's names through the loop the screen takes, and one by
// one the general way where neither can (a name at an output buffer's
// edge), until a line is left for read_line: one that holds a stop or
// does not lie whole in the buffer.
void keep_buffered_names(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    channels::BufferedLine line;
    for (;;) {
        if (takes_names_held_back(run.screen)) hold_names_back(run, list, lines);
        else keep_plain_names(run, list, lines);
        if (!channels::next_buffered_line(lines, line)) return;
        if (std::size_t length = kept_name_length(line.text.size(), line.period))
            keep_name(run, list, core::first_chars(line.text, length));
    }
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
    for (;;) {
        // Signals are checked once per buffer and per line read alone: a
        // buffer's lines go by in a moment, and a wait for input looks too.
        platform::check_end_signal();
        if (platform::terminal_signal_noted()) platform::check_terminal_signals();
        driver.call_site = kSiteSourceAtEnd;
        if (channels::source_at_end(run.channels, source)) return;
        driver.call_site = kSiteReadLine;
        if (channels::start_buffered_lines(source, room, buffer)) {
            // After lines taken here, asks again whether the source is at
            // its end, since the end-of-file mark may follow them.
            keep_buffered_names(run, list, buffer);
            if (channels::took_lines(buffer)) continue;
        }
        core::TextView line = channels::read_line(run.channels, source, run.texts, driver.line);
        if (std::size_t length = kept_name_length(line)) keep_name(run, list, core::first_chars(line, length));
    }
}

}  // namespace namepik
