// Fuzzes the two line readers against each other: read_line one line at a
// time, and the scan's whole lines cut from a buffer's marks. Checks that
// lines, first periods, the ending error and the reads made agree, and that
// stops and CR offsets marked byte by byte and in vectors are equal.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "channels/line_blocks.h"
#include "channels/two_readers.h"
#include "fuzz_support.h"
#include "platform/testing/fake_sys.h"

namespace {

using fuzz::check;
using fuzz::shown;

// One input's listing is written to a scratch file and read twice, under the same read limits and
// the same memory room; each pass leaves its lines, its reads and its ending error in a Reading,
// and the two are compared part by part. The same bytes then go straight from memory through four
// marking routines, the first of them the reference, and through two period searches. The fake
// system's rules and call log are shared by both passes, so each pass resets them before and
// after. The first mismatch aborts the run.
struct Reading {
    std::vector<channels::ReadLine> lines;
    std::vector<long long> reads;
    int error = 0;
};

Reading read_every_line(bool in_blocks, const std::vector<long long>& read_sizes, std::size_t room) {
    fake_sys::reset();
    for (long long size : read_sizes) {
        fake_sys::Rule rule;
        rule.name = "read";
        rule.limit_size = size;
        fake_sys::add_rule(rule);
    }
    core::TextMemory memory;
    // Marks all but room bytes as taken, so that a small room can bring on the memory's limits; a
    // room of 0 leaves the memory as constructed.
    if (room != 0) memory.in_use = memory.capacity - room;
    Reading reading;
    channels::ChannelTable table;
    // An error comes back as a number instead of leaving the function, so the lines stored before
    // it are still compared.
    reading.error = fuzz::error_of([&] {
        channels::open_for_reading(table, fuzz::program_path("SOURCE.TXT"), 1);
        if (in_blocks) channels::lines_in_blocks(table, 1, memory, reading.lines);
        else channels::lines_one_by_one(table, 1, memory, reading.lines);
    });
    // Copied before the close and the reset below, so only reads made while opening and reading
    // count.
    for (const fake_sys::Call& call : fake_sys::calls())
        if (call.name == "read") reading.reads.push_back(call.value);
    // Wrapped so that a close that ends the program cannot skip the reset; its error is dropped.
    fuzz::error_of([&] { channels::close_all_files(table); });
    fake_sys::reset();
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    const int choices = input.byte();
    const std::size_t room = (choices & 1) ? 1 + static_cast<std::size_t>(input.in_range(0, 255)) : 0;
    std::vector<long long> read_sizes(static_cast<std::size_t>(input.in_range(0, 16)));
    for (long long& read_size : read_sizes) read_size = 1 + input.in_range(0, 1023);
    if (choices & 2) {  // the same sizes over and over
        std::vector<long long> repeated;
        for (std::size_t i = 0; !read_sizes.empty() && i < 512; ++i) repeated.push_back(read_sizes[i % read_sizes.size()]);
        read_sizes = repeated;
    }
    const std::string source = input.rest();
    fuzz::put_file(fuzz::scratch_folder() + "/SOURCE.TXT", source);

    const Reading one_by_one = read_every_line(false, read_sizes, room);
    const Reading in_blocks = read_every_line(true, read_sizes, room);
    const std::string about = "source " + shown(source.substr(0, 200));
    check(in_blocks.error == one_by_one.error, "ends with " + std::to_string(in_blocks.error) + ", one by one with " +
                                                   std::to_string(one_by_one.error) + ": " + about);
    check(in_blocks.lines.size() == one_by_one.lines.size(),
          std::to_string(in_blocks.lines.size()) + " lines, one by one " + std::to_string(one_by_one.lines.size()) +
              ": " + about);
    for (std::size_t i = 0; i < in_blocks.lines.size(); ++i)
        check(in_blocks.lines[i] == one_by_one.lines[i],
              "line " + std::to_string(i) + " " + shown(in_blocks.lines[i].text) + " period " +
                  std::to_string(in_blocks.lines[i].period) + ", one by one " + shown(one_by_one.lines[i].text) +
                  " period " + std::to_string(one_by_one.lines[i].period) + ": " + about);
    check(in_blocks.reads == one_by_one.reads, "the reads differ: " + about);

    std::vector<channels::MarkWord> marks[4];
    std::vector<channels::CrOffset> cr_offsets[4];
    std::size_t listed[4];
    for (int way = 0; way < 4; ++way) {
        marks[way].assign(channels::marked_words(source.size()), {});
        cr_offsets[way].assign(source.size() + channels::kCrOffsetsSlack, 0);
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    listed[0] = channels::mark_bytes_one_by_one(bytes, source.size(), marks[0].data(), cr_offsets[0].data());
    listed[1] = channels::mark_bytes_in_vectors(bytes, source.size(), marks[1].data(), cr_offsets[1].data());
    listed[2] = channels::mark_bytes_in_wide_vectors(bytes, source.size(), marks[2].data(), cr_offsets[2].data());
    listed[3] = channels::mark_bytes_in_widest_vectors(bytes, source.size(), marks[3].data(), cr_offsets[3].data());
    for (int way = 1; way < 4; ++way) {
        for (std::size_t word = 0; word < marks[0].size(); ++word)
            check(marks[way][word].stop == marks[0][word].stop, "the stops differ: " + about);
        check(listed[way] == listed[0] && std::equal(cr_offsets[way].begin(), cr_offsets[way].begin() + listed[0] + 1,
                                                     cr_offsets[0].begin()),
              "the CR offsets differ: " + about);
    }
    // Compares the period's look both ways, from every place with 16 bytes.
    for (std::size_t at = 0; at + 16 <= source.size(); ++at)
        check(channels::first_period_within_look(bytes + at, source.size() - at) ==
                  channels::first_period_one_by_one(bytes + at, source.size() - at),
              "the periods' looks differ at " + std::to_string(at) + ": " + about);
    return 0;
}
