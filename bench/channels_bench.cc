// Times a scan's two loops: reading a long listing line by line through a
// channel, and writing names to a list file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "channels/channel_table.h"
#include "channels/channels.h"

namespace {

// Writes `lines` lines like a directory listing's, under a path that 8.3
// names reach, and returns the path.
std::string make_listing(int lines) {
    std::string path = "/tmp/nbXXXXXX";
    int fd = mkstemp(path.data());
    close(fd);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < lines; ++i)
        out << "FILE" << i % 10000 << ".TXT     " << 1000 + i % 9000 << "  04-09-91   5:00a\r\n";
    return path;
}

void read_listing(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string path = make_listing(lines);
    core::TextMemory memory;
    core::Text line;
    std::size_t bytes = 0;
    for (auto _ : state) {
        channels::ChannelTable table;
        channels::open_for_reading(table, path, 1);
        while (!channels::source_at_end(table, 1)) {
            channels::read_line(table, 1, memory, line);
            bytes += line.size() + 2;
        }
        channels::close_all_files(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * lines);
    unlink(path.c_str());
}
BENCHMARK(read_listing)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Times the scan's own loop: the channel looked up once, lines handed over
// in place from the read buffer.
void read_lines_in_place(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string path = make_listing(lines);
    core::TextMemory memory;
    core::Text assembled;
    std::size_t bytes = 0;
    for (auto _ : state) {
        channels::ChannelTable table;
        channels::open_for_reading(table, path, 1);
        channels::FileChannel& channel = channels::reading_channel(table, 1);
        while (!channels::source_at_end(table, channel)) {
            core::TextView line = channels::read_line(table, channel, memory, assembled);
            benchmark::DoNotOptimize(line.data());
            bytes += line.size() + 2;
        }
        channels::close_all_files(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * lines);
    unlink(path.c_str());
}
BENCHMARK(read_lines_in_place)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Times the same lines taken byte by byte, as is every line that a read
// edge, a NUL, a bare CR or the end-of-file mark stops being read in place.
void read_lines_assembled(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::string path = make_listing(lines);
    core::TextMemory memory;
    core::Text assembled;
    std::size_t bytes = 0;
    for (auto _ : state) {
        channels::ChannelTable table;
        channels::open_for_reading(table, path, 1);
        channels::FileChannel& channel = channels::reading_channel(table, 1);
        while (!channels::source_at_end(table, channel)) {
            channels::assemble_line(table, channel, memory, assembled);
            bytes += assembled.size() + 2;
        }
        channels::close_all_files(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * lines);
    unlink(path.c_str());
}
BENCHMARK(read_lines_assembled)->Arg(1000000)->Unit(benchmark::kMillisecond);

void write_names(benchmark::State& state) {
    std::string path = "/tmp/nbbench.lst";
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        unlink(path.c_str());
        channels::ChannelTable table;
        channels::open_for_appending(table, path, 2);
        for (int i = 0; i < lines; ++i) channels::write_line(table, 2, "COMMAND.COM");
        channels::close_all_files(table);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    unlink(path.c_str());
}
BENCHMARK(write_names)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
