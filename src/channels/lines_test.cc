// Tests lines read and written through the channels, on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channels.h"
#include "channels/channel_table.h"
#include "channels/test_support.h"

namespace channels_test {
namespace {

class ChannelLines : public InTempDir {
protected:
    // Returns every line of a source file holding `bytes`, as the scan reads them.
    std::vector<std::string> lines_of(const std::string& bytes) {
        write_file("SOURCE.TXT", bytes);
        channels::ChannelTable table;
        channels::open_for_reading(table, "source.txt", 1);
        std::vector<std::string> lines;
        std::string line;
        while (!channels::source_at_end(table, 1)) {
            channels::read_line(table, 1, memory_, line);
            lines.push_back(line);
        }
        channels::close_all_files(table);
        return lines;
    }
    core::TextMemory memory_;
};

using L = std::vector<std::string>;

TEST_F(ChannelLines, LineEndsAndDroppedBytes) {
    EXPECT_EQ(lines_of("A\r\nB\rC\r"), (L{"A", "B", "C"}));
    EXPECT_EQ(lines_of("A\r\r\nB"), (L{"A", "", "B"}));
    EXPECT_EQ(lines_of(std::string("\0\0\r\nX", 5)), (L{"", "X"}));
    EXPECT_EQ(lines_of(std::string("A.T\0XT\r\n", 8)), (L{"A.TXT"}));
    EXPECT_EQ(lines_of("A\nB\nC\rD\r"), (L{"A\nB\nC", "D"}));
    EXPECT_EQ(lines_of("A\n\n\rB\r\nC"), (L{"A\n\n\rB", "C"}));
    EXPECT_EQ(lines_of(std::string("A\n\0\rB", 5)), (L{"A\n", "B"}));
    EXPECT_EQ(lines_of("X\r\n\nY.TXT\r\n"), (L{"X", "\nY.TXT"}));
    EXPECT_EQ(lines_of("A"), (L{"A"}));
    EXPECT_EQ(lines_of(""), (L{}));
    EXPECT_EQ(lines_of("\t\x80\xff\x1b\r\n"), (L{"\t\x80\xff\x1b"}));
}

TEST_F(ChannelLines, EndOfFileMarkEndsTheSource) {
    EXPECT_EQ(lines_of("A\r\nB\x1A" "C\r\n"), (L{"A", "B"}));
    EXPECT_EQ(lines_of("A\r\x1A\nB"), (L{"A"}));
    EXPECT_EQ(lines_of("\x1A" "ABC"), (L{}));
}

TEST_F(ChannelLines, LinesAcrossManyBufferRefills) {
    std::string bytes;
    L expected;
    for (int i = 0; i < 20000; ++i) {
        std::string name = "FILE" + std::to_string(i) + ".TXT";
        expected.push_back(name);
        bytes += name + "   1234  01-02-93\r\n";
        expected.back() += "   1234  01-02-93";
    }
    EXPECT_EQ(lines_of(bytes), expected);
}

// Applies the line rules one byte at a time, as a model to hold the
// channel's reading against.
std::vector<std::string> model_lines(const std::string& bytes) {
    std::size_t end = bytes.find('\x1A');
    std::string file = bytes.substr(0, end);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        std::string line;
        bool after_line_feed = false;
        for (;;) {
            if (at == file.size()) break;
            char c = file[at++];
            if (c == '\r' && !after_line_feed) {
                if (at < file.size() && file[at] == '\n') ++at;
                break;
            }
            if (c == '\0') {
                after_line_feed = false;
                continue;
            }
            line += c;
            after_line_feed = c == '\n';
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ChannelLines, AgreeWithTheByteByByteRulesOnMixedBytes) {
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const char alphabet[] = {'A', 'B', '\r', '\n', '\0', '\x1A', '.', ' '};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        std::size_t size = next() % 60;
        for (std::size_t i = 0; i < size; ++i) {
            unsigned pick = next() % 16;
            bytes += pick < 8 ? alphabet[pick] : 'X';
        }
        EXPECT_EQ(lines_of(bytes), model_lines(bytes)) << "round " << round;
    }
}

// Checks line ends and a mark whose first byte is the last of a full read,
// so that each tail runs over the edge into the next read.
TEST_F(ChannelLines, RulesHoldAcrossTheReadBoundary) {
    constexpr std::size_t kHead = channels::kReadingBufferBytes - 1;
    std::string filled;
    while (filled.size() + 102 <= kHead) filled += std::string(100, 'X') + "\r\n";
    std::string head = filled + std::string(kHead - filled.size(), 'Z');
    for (const std::string& tail : {std::string("\r\nLAST"), std::string("\r\x1A" "AFTER"),
                                    std::string("\n\rSAME\r"), std::string("Q\rR"), std::string("\0\r\n")}) {
        std::string bytes = head + tail;
        EXPECT_EQ(lines_of(bytes), model_lines(bytes)) << "tail of " << tail.size();
    }
}

// Returns each line as the scan reads it, with reads cut to `read_size`
// bytes (0: as the system gives them), and "error 14" for a line that ends the run.
std::vector<std::string> lines_read_in_pieces(const std::string& bytes, long long read_size,
                                              const core::TextMemory& memory) {
    write_file("SOURCE.TXT", bytes);
    fake_sys::reset();
    cut_reads_to(read_size);
    channels::ChannelTable table;
    channels::open_for_reading(table, "SOURCE.TXT", 1);
    channels::FileChannel& channel = channels::reading_channel(table, 1);
    std::vector<std::string> lines;
    std::string assembled;
    int error = error_of([&] {
        while (!channels::source_at_end(table, channel))
            lines.emplace_back(channels::read_line(table, channel, memory, assembled));
    });
    if (error != 0) lines.push_back("error " + std::to_string(error));
    channels::close_all_files(table);
    fake_sys::reset();
    return lines;
}

// Checks that lines handed over in place are the ones one-byte reads give,
// with line ends, NULs, marks and periods on and around every read edge.
// With little text memory left, both give error 14 at the same line.
TEST_F(ChannelLines, InPlaceLinesAgreeWithByteByByteLinesAtEveryReadEdge) {
    core::TextMemory tight;
    tight.in_use = tight.capacity - 40;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::string bytes = random_listing(seed, 1500);
        for (const core::TextMemory& memory : {memory_, tight}) {
            std::vector<std::string> expected = lines_read_in_pieces(bytes, 1, memory);
            for (long long read_size : {2, 3, 5, 8, 15, 16, 17, 33, 64, 511, 0})
                ASSERT_EQ(lines_read_in_pieces(bytes, read_size, memory), expected)
                    << "seed " << seed << ", reads of " << read_size << ", room " << core::text_room(memory);
        }
    }
}

// Checks the same at a full read buffer's edge, with a head of plain lines
// putting the random bytes' start at every place around it.
TEST_F(ChannelLines, InPlaceLinesAgreeAroundTheFullBufferEdge) {
    const std::size_t edge = channels::kReadingBufferBytes;
    std::string head;
    while (head.size() + 40 < edge - 24) head += "HEAD.TXT   1024  01-02-93  plain line\r\n";
    for (std::size_t before = 0; before <= 24; ++before) {
        std::string bytes = head + std::string(edge - before - head.size(), 'P') + random_listing(100 + static_cast<unsigned>(before), 200);
        EXPECT_EQ(lines_read_in_pieces(bytes, 0, memory_), model_lines(bytes)) << before << " before the edge";
    }
}

// Checks that the reads tell an LF with no CR, as in a listing whose lines
// end with LF alone, wherever the bytes fall, when the run ends with a line
// too long, and after the channel is closed.
TEST_F(ChannelLines, ReadsTellALineFeedWithoutACarriageReturn) {
    // NULs are dropped, so these bytes fill the first read without making
    // a line too long.
    const std::string past_one_read(200000, '\0');
    struct Row {
        std::string bytes;
        bool line_feed_alone;
    };
    const Row rows[] = {
        {"A.TXT\nB.TXT\n", true},
        {"A.TXT\n", true},
        {"A.TXT\r\nB.TXT\r\n", false},
        {"A.TXT\nB.TXT\r\n", false},
        {"A.TXT\rB.TXT\r", false},
        {"A.TXT", false},
        {"", false},
        {past_one_read + "A.TXT\n", true},
        {"A.TXT\n" + past_one_read + "\r", false},
        {past_one_read + "A.TXT\r\n", false},
        {"A.TXT\n" + std::string(40000, 'x'), true},  // a line too long for the text memory
    };
    for (const Row& row : rows) {
        write_file("SOURCE.TXT", row.bytes);
        channels::ChannelTable table;
        std::string line;
        error_of([&] {
            channels::open_for_reading(table, "source.txt", 1);
            while (!channels::source_at_end(table, 1)) channels::read_line(table, 1, memory_, line);
        });
        channels::close_all_files(table);
        EXPECT_EQ(channels::lines_end_with_line_feed_alone(table, 1), row.line_feed_alone)
            << row.bytes.size() << " bytes";
        EXPECT_FALSE(channels::lines_end_with_line_feed_alone(table, 2));
    }
}

TEST_F(ChannelLines, ReadPastTheEndIsError62) {
    write_file("E.TXT", "A\r\n");
    channels::ChannelTable table;
    channels::open_for_reading(table, "E.TXT", 1);
    std::string line;
    channels::read_line(table, 1, memory_, line);
    EXPECT_EQ(line, "A");
    EXPECT_EQ(error_of([&] { channels::read_line(table, 1, memory_, line); }), 62);
}

TEST_F(ChannelLines, LineThatDoesNotFitIsError14) {
    memory_.in_use = memory_.capacity - 10;
    write_file("L.TXT", "0123456789\r\n01234567890\r\n");
    channels::ChannelTable table;
    channels::open_for_reading(table, "L.TXT", 1);
    std::string line;
    channels::read_line(table, 1, memory_, line);
    EXPECT_EQ(line, "0123456789");
    EXPECT_EQ(error_of([&] { channels::read_line(table, 1, memory_, line); }), 14);
    channels::close_all_files(table);

    // A line feed, stored on its own, is held to the same room.
    write_file("F.TXT", std::string("012345678\n") + '\0' + "\r\n" + "0123456789\n");
    channels::open_for_reading(table, "F.TXT", 1);
    channels::read_line(table, 1, memory_, line);
    EXPECT_EQ(line, "012345678\n");
    EXPECT_EQ(error_of([&] { channels::read_line(table, 1, memory_, line); }), 14);
}

TEST_F(ChannelLines, ReadingUsesLargeReads) {
    write_file("SRC.TXT", std::string(100000, 'x'));
    channels::ChannelTable table;
    channels::open_for_reading(table, "SRC.TXT", 1);
    int fd = last_opened_fd();
    core::TextMemory memory;
    memory.capacity = 1 << 20;
    std::string line;
    EXPECT_EQ(error_of([&] { channels::read_line(table, 1, memory, line); }), 14);  // 100000 > 32767
    channels::close_all_files(table);
    std::vector<std::size_t> reads;
    for (const fake_sys::Call& call : fake_sys::calls())
        if (call.name == "read" && call.fd == fd) reads.push_back(call.size);
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0], channels::kReadingBufferBytes);
}

TEST_F(ChannelLines, WrittenLinesGetCrLfAndReachTheFileAtClosing) {
    channels::ChannelTable table;
    channels::open_for_appending(table, "out.lst", 2);
    channels::write_line(table, 2, "COMMAND.COM");
    channels::write_line(table, 2, "");
    EXPECT_EQ(read_file("OUT.LST"), "");
    channels::close_all_files(table);
    EXPECT_EQ(read_file("OUT.LST"), "COMMAND.COM\r\n\r\n");
    channels::close_all_files(table);
    EXPECT_EQ(read_file("OUT.LST"), "COMMAND.COM\r\n\r\n");
}

}  // namespace
}  // namespace channels_test
