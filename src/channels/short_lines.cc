#include "channels/short_lines.h"

#include <cstring>

#include "core/short_text.h"

namespace channels {
namespace {

inline const ShortLine& short_line(const ShortLineRule& rule, const BufferedLine& line) {
    return rule[line.period << kSizeShift | std::min(line.text.size(), kSizesLooked)];
}

// Holds what the loop leaves: the lines it went through, the bytes put in
// and the names among them, the last of which may run past the bound.
struct Copied {
    BufferedLines lines;
    std::size_t moved = 0;
    std::size_t kept = 0;
    std::size_t last_taken = 0;  // by the last name and its CR LF, when it ran past the bound; else 0
    core::TextView with_control_byte;
};

// Copies each line's name to `list_bytes` as a 16-byte block with a CR LF
// after it and marks its end, until a line cannot be taken or a name ends
// past `bound`. With kNoted it notes each length and also stops after
// `most_names` names or at a name holding a control byte (line taken,
// name not put). It is out of line, given only what the loop needs, so
// that the loop has the registers to itself.
template <bool kNoted>
[[gnu::noinline]] Copied copy_names(BufferedLines lines, const ShortLineRule& rule, unsigned char* const list_bytes,
                                    std::uint8_t* const line_ends, const std::uint8_t stamp, const std::size_t bound,
                                    [[maybe_unused]] const std::size_t most_names,
                                    [[maybe_unused]] std::uint8_t* const lengths) {
    BufferedLine line;
    std::size_t moved = 0;
    std::size_t kept = 0;
    std::size_t last_taken = 0;
    core::TextView with_control_byte;
    for (;;) {
        if (!take_buffered_line(lines, line)) break;
        const ShortLine& name = short_line(rule, line);
        if constexpr (kNoted) {
            if (core::block_has_byte_below(line.text.data(), name.length, kBlank)) {
                with_control_byte = core::TextView(line.text.data(), name.length);
                break;
            }
            lengths[kept] = name.length;
        }
        std::memcpy(list_bytes + moved, line.text.data(), kShortLineBlock);
        std::memcpy(list_bytes + moved + name.length, "\r\n", 2);
        moved += name.taken;
        kept += name.kept;
        // A name not kept marks again the place after the last line end, or
        // the buffer's start, which no write looks at.
        line_ends[moved] = stamp;
        if (moved > bound) {
            last_taken = name.taken;
            break;
        }
        if constexpr (kNoted)
            if (kept == most_names) break;
    }
    return {lines, moved, kept, last_taken, with_control_byte};
}

}  // namespace

ShortLinesPut put_short_lines(FileChannel& list, BufferedLines& lines, const ShortLineRule& rule,
                              const ShortLinesAsked& asked) {
    unsigned char* const list_bytes = list.buffer.get() + list.position;
    std::uint8_t* const line_ends = list.line_ends.data() + list.position;
    const std::size_t list_room = list.capacity - list.position;
    const std::size_t bound = std::min(list_room, asked.most_bytes);
    const std::uint8_t stamp = list.line_end_stamp;
    const Copied copied =
        asked.lengths != nullptr
            ? copy_names<true>(lines, rule, list_bytes, line_ends, stamp, bound, asked.most_names, asked.lengths)
            : copy_names<false>(lines, rule, list_bytes, line_ends, stamp, bound, 0, nullptr);
    lines = copied.lines;
    lines.channel->position = lines.at;
    const std::size_t over_edge = copied.moved > list_room ? copied.last_taken : 0;
    list.position += copied.moved - over_edge;
    return {core::TextView(reinterpret_cast<const char*>(list_bytes), copied.moved), copied.kept, over_edge,
            copied.with_control_byte};
}

}  // namespace channels
