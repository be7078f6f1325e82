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

namespace {

// Whether a line gives a name follows no pattern a branch could learn:
// the answer is worked out, not branched on.
constexpr std::size_t name_length(std::size_t line_size, std::size_t period) {
    std::size_t length = std::min(period + 4, line_size);
    bool kept = (period < std::min(line_size, kLongestName)) & (length - kShortestName <= kLongestName - kShortestName);
    return length & (std::size_t{0} - kept);
}

// The same worked out once for every first period a buffered line can
// have (0 to kPeriodLook) and every size up to 16, which answers for all
// longer ones too: the name rule of the scan's loop, read in one look.
struct alignas(4) KeptName {
    std::uint8_t length = 0;  // of the name, 0 when none is kept
    std::uint8_t taken = 0;   // by the name and its CR LF
    std::uint8_t kept = 0;    // 1 when one is
};
constexpr std::size_t kSizesLooked = 16;
constexpr std::size_t kSizeShift = 5;  // a period's row of sizes 0..16 in 32 places
static_assert(kSizesLooked < std::size_t{1} << kSizeShift && channels::kPeriodLook + 4 <= kSizesLooked);
constexpr auto kKeptNames = [] {
    std::array<KeptName, (channels::kPeriodLook + 1) << kSizeShift> table{};
    for (std::size_t period = 0; period <= channels::kPeriodLook; ++period)
        for (std::size_t size = 0; size <= kSizesLooked; ++size) {
            auto length = static_cast<std::uint8_t>(name_length(size, period));
            table[period << kSizeShift | size] = {length, static_cast<std::uint8_t>(length != 0 ? length + 2 : 0),
                                                  std::uint8_t{length != 0}};
        }
    return table;
}();

inline const KeptName& kept_name(const channels::BufferedLine& line) {
    return kKeptNames[line.period << kSizeShift | std::min(line.text.size(), kSizesLooked)];
}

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

// Whether show_line would keep every name of glyphs alone aside: a
// kept name is at most kLongestName wide.
bool takes_names_aside(const screen::Screen& screen) {
    static_assert(kLongestName <= screen::kLinesAsideBlock);
    return screen::takes_line_blocks_aside(screen);
}

// The most names copy_plain_names is asked for at once by a screen that
// draws frames: those up to the next time the output is told operations
// are done, two for each name kept aside.
constexpr std::size_t kNamesBetweenTellings = screen::kOperationsPerTelling / 2 + 1;

// What copy_plain_names did: the lines it went through, the bytes put in
// and the names among them, the last of which may run past the bound.
struct PlainCopy {
    channels::BufferedLines lines;
    std::size_t moved = 0;
    std::size_t kept = 0;        // at most a buffer's worth
    std::size_t last_taken = 0;  // by the last name and its CR LF, when it ran past the bound; else 0
    // The name of the line taken last when it holds a control byte
    // (below 20h on a screen that draws frames, below 0Eh for the
    // redirected output), which is not copied (empty when none).
    core::TextView acting;
};

// A line from the marks may hold slow bytes; a name that holds one that
// moves the redirected output's column (a tab, say) is kept the general way.
constexpr unsigned kFirstPlainByte = 0x0E;

// The lengths of the names copied for a screen that draws frames.
using NameLengths = std::array<std::uint8_t, kNamesBetweenTellings + 1>;

// The buffer's lines one after the other, each name put at `list_bytes`
// as a block of 16 bytes with a CR LF after the name, its place moving on
// by the name and its line end only when it is kept, so that no branch
// waits on whether it is; until a line cannot be taken, or a name ends
// past `bound`. For a screen that draws frames (kForFrames) it also stops
// after `names_asked` names, and at a name that holds a byte below 20h
// (which may act): that line is taken, and its name left to the caller,
// uncopied, to keep the general way; and it notes each name's length.
// Out of line and given only what the loop needs, so that it has the
// registers to itself.
template <bool kForFrames, bool kNamesLooked>
[[gnu::noinline]] PlainCopy copy_plain_names(channels::BufferedLines lines, unsigned char* const list_bytes,
                                             std::uint8_t* const line_ends, const std::uint8_t stamp,
                                             const std::size_t bound,
                                             [[maybe_unused]] const std::size_t names_asked,
                                             [[maybe_unused]] NameLengths* const lengths) {
    channels::BufferedLine line;
    std::size_t moved = 0;
    std::size_t kept = 0;
    std::size_t last_taken = 0;
    core::TextView acting;
    for (;;) {
        if (!channels::take_buffered_line(lines, line)) break;
        const KeptName& name = kept_name(line);
        if constexpr (kNamesLooked) {
            if (core::block_has_byte_below(line.text.data(), name.length, kForFrames ? 0x20 : kFirstPlainByte)) {
                acting = core::TextView(line.text.data(), name.length);
                break;
            }
        }
        if constexpr (kForFrames) (*lengths)[kept] = name.length;
        std::memcpy(list_bytes + moved, line.text.data(), channels::kShortLineBlock);
        std::memcpy(list_bytes + moved + name.length, "\r\n", 2);
        moved += name.taken;
        kept += name.kept;
        // A name not kept marks the place just after the last line end
        // again, or the buffer's start, which no write ever looks at.
        line_ends[moved] = stamp;
        if (moved > bound) {
            last_taken = name.taken;
            break;
        }
        if constexpr (kForFrames)
            if (kept == names_asked) break;
    }
    return {lines, moved, kept, last_taken, acting};
}

// Where the lines hold no slow byte, a redirected output's names are not
// looked at: none holds a control byte.
template <bool kForFrames>
PlainCopy copy_plain_names_for(channels::FileChannel& list, const channels::BufferedLines& lines, std::size_t bound,
                               std::size_t names_asked = 0, NameLengths* lengths = nullptr) {
    unsigned char* const list_bytes = list.buffer.get() + list.position;
    std::uint8_t* const line_ends = list.line_ends.data() + list.position;
    const std::uint8_t stamp = list.line_end_stamp;
    if (kForFrames || !lines.slow_free)
        return copy_plain_names<kForFrames, true>(lines, list_bytes, line_ends, stamp, bound, names_asked, lengths);
    return copy_plain_names<kForFrames, false>(lines, list_bytes, line_ends, stamp, bound, names_asked, lengths);
}

// The last name copied runs past the list buffer's capacity, to `end`:
// counted already, it is written as keep_name writes it, the full buffer
// going out first.
void write_name_over_edge(Run& run, channels::FileChannel& list, std::size_t end) {
    run.driver.call_site = kSiteWriteName;
    channels::write_over_edge(run.channels, list, end);
    run.driver.call_site = kSiteShowName;
}

// The buffer's lines as long as each lies whole in it and its name, when
// kept, goes where show_line and write_line would only copy it: into the
// list file's buffer and the redirected block. The loop stops at a name
// with a byte below 0Eh, which is kept the general way; the others' text
// is their bytes just as the list file has them, copied across in one
// piece. The
// loop's bound is the list buffer's capacity or the redirected block's
// last place for a block of 16, whichever is nearer. A name that runs past
// the list buffer's capacity (into its slack) is written as keep_name
// would (the buffer written out first, the name shown after), and the
// loop goes on; one that runs only past the block's place still fits in
// both, and the names after it go the general way, which writes the block
// out.
void keep_plain_names(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    screen::Screen& screen = run.screen;
    for (;;) {
        if (!screen::takes_plain_line(screen) || !channels::takes_short_line(list)) return;
        const unsigned char* const list_bytes = list.buffer.get() + list.position;
        const std::size_t list_room = list.capacity - list.position;
        const std::size_t bound =
            std::min(list_room, screen::kRedirectedBufferBytes - screen::kPlainLineBlock - screen.stream.gathered);
        PlainCopy copy = copy_plain_names_for<false>(list, lines, bound);
        lines = copy.lines;
        lines.channel->position = lines.at;
        run.driver.processed_count += copy.kept;
        std::memcpy(screen.stream.buffer.data() + screen.stream.gathered, list_bytes, copy.moved);
        if (copy.moved <= list_room) {
            list.position += copy.moved;
            screen.stream.gathered += copy.moved;
            // Where keeping each name on its own would have left it.
            if (copy.kept != 0) run.driver.call_site = kSiteShowName;
            if (copy.acting.empty()) return;
            keep_name(run, list, copy.acting);
            continue;
        }
        screen.stream.gathered += copy.moved - copy.last_taken;
        write_name_over_edge(run, list, list.position + copy.moved);
        screen.stream.gathered += copy.last_taken;
    }
}

// The same on a screen that draws frames, where show_line would keep each
// name aside: the names go to the list file's buffer as above, then to
// the lines kept aside one by one. Only as many at once as come before
// the output is next told operations are done, with the last of them, so
// that a frame drawn then finds the count, the list file's place and the
// lines as keeping each name on its own leaves them. A name holding a
// byte below 20h (which may act) is kept the general way, by show_line.
[[gnu::noinline]] void keep_names_aside(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    screen::Screen& screen = run.screen;
    Driver& driver = run.driver;
    NameLengths lengths;
    for (;;) {
        if (!takes_names_aside(screen) || !channels::takes_short_line(list)) return;
        const unsigned char* const list_bytes = list.buffer.get() + list.position;
        const std::size_t list_room = list.capacity - list.position;
        const auto names_asked = static_cast<std::size_t>(
            std::clamp<int>((screen.operations_until_told + 1) / 2, 1, static_cast<int>(kNamesBetweenTellings)));
        PlainCopy copy = copy_plain_names_for<true>(list, lines, list_room, names_asked, &lengths);
        lines = copy.lines;
        lines.channel->position = lines.at;
        driver.processed_count += copy.kept;
        // The last name, when it runs past the list buffer, is shown once
        // the full buffer is written out.
        const bool over_edge = copy.moved > list_room;
        const std::size_t shown_first = copy.kept - (over_edge ? 1 : 0);
        if (!over_edge) list.position += copy.moved;
        if (copy.kept != 0) driver.call_site = kSiteShowName;
        const auto* names = reinterpret_cast<const char*>(list_bytes);
        screen::keep_lines_aside(screen, names, lengths.data(), shown_first);
        if (over_edge) {
            char last[channels::kShortLineBlock];
            std::memcpy(last, list_bytes + copy.moved - copy.last_taken, sizeof last);
            write_name_over_edge(run, list, list.position + copy.moved);
            screen::keep_line_aside(screen, core::TextView(last, lengths[shown_first]));
            continue;
        }
        if (!copy.acting.empty()) {
            keep_name(run, list, copy.acting);
            continue;
        }
        if (copy.kept != names_asked) return;
    }
}

// The buffer's lines through whichever loop the screen takes, and one by
// one the general way where neither can (a name at an output buffer's
// edge, which the general way writes out), until a line is left that
// lies not whole in the buffer or holds a stop: read_line's.
void keep_buffered_names(Run& run, channels::FileChannel& list, channels::BufferedLines& lines) {
    channels::BufferedLine line;
    for (;;) {
        if (takes_names_aside(run.screen)) keep_names_aside(run, list, lines);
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
        // Once for each buffer read and for each line read on its own: a
        // buffer's lines go by in a moment, and a wait for input looks too.
        platform::check_end_signal();
        if (platform::terminal_signal_noted()) platform::check_terminal_signals();
        driver.call_site = kSiteSourceAtEnd;
        if (channels::source_at_end(run.channels, source)) return;
        driver.call_site = kSiteReadLine;
        if (channels::start_buffered_lines(source, room, buffer)) {
            // Most lines go by in the scan's own loops. After lines taken
            // there, the next round asks again whether the source is at its
            // end (the end-of-file mark may follow them).
            std::size_t start = source.position;
            keep_buffered_names(run, list, buffer);
            if (source.position != start) continue;
        }
        core::TextView line = channels::read_line(run.channels, source, run.texts, driver.line);
        if (std::size_t length = kept_name_length(line)) keep_name(run, list, core::first_chars(line, length));
    }
}

}  // namespace namepik
