// Tests the buffer marks, made every way, and holds the lines cut from
// them against read_line.
#include "channels/line_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "channels/test_support.h"
#include "channels/two_readers.h"

namespace channels {
namespace {

using Marks = std::vector<MarkWord>;
using CrOffsets = std::vector<CrOffset>;

CrOffsets operator+(CrOffsets cr_offsets, CrOffset last) {
    cr_offsets.push_back(last);
    return cr_offsets;
}

bool marked(std::uint64_t word, std::size_t at) { return (word >> (at % 64)) & 1; }

// Tells from the bytes themselves whether a place is a stop: a NUL, an
// end-of-file mark, an LF not right after a CR, or any place from the fill on.
bool stop_by_rule(const std::vector<unsigned char>& bytes, std::size_t fill, std::size_t place) {
    if (place >= fill) return true;
    const unsigned char byte = bytes[place];
    const bool after_cr = place > 0 && bytes[place - 1] == 0x0D;
    return byte == 0x00 || byte == 0x1A || (byte == 0x0A && !after_cr);
}

// Checks every way of marking, CR offsets and stops, against the rule: for
// every size around the 64-byte words, every low byte and its near misses
// at every place, alone and right after a CR (a CR LF across a word's edge
// among them); and that the word after the last has every mark set.
TEST(LineBlocks, MarksEveryWayAreTheRule) {
    const unsigned char bytes_to_place[] = {0x0D, 0x0A, 0x00, 0x1A, 0x09, 0x0C, 0x0B, 0x01, 0x19, '.', 0x1B,
                                            0x20, 0x8D, 0x8A, 0x80, 0x9A, 0x9B, 0xAE, 0x2F, 0x2D, 0xFF};
    for (std::size_t fill = 0; fill <= 160; ++fill) {
        for (unsigned char byte : bytes_to_place) {
            for (std::size_t at = 0; at < std::max<std::size_t>(fill, 1); ++at) {
                for (bool after_cr : {false, true}) {
                    std::vector<unsigned char> bytes(fill + 64, 'A');
                    if (at < fill) bytes[at] = byte;
                    if (after_cr && at > 0 && at <= fill) bytes[at - 1] = 0x0D;
                    Marks one(marked_words(fill), {0x5555});
                    Marks vectors = one, wide = one, widest = one;
                    CrOffsets cr_offsets[4];
                    for (CrOffsets& way : cr_offsets) way.assign(fill + kCrOffsetsSlack, 0x5555);
                    std::size_t listed[4] = {mark_bytes_one_by_one(bytes.data(), fill, one.data(), cr_offsets[0].data()),
                                             mark_bytes_in_vectors(bytes.data(), fill, vectors.data(), cr_offsets[1].data()),
                                             mark_bytes_in_wide_vectors(bytes.data(), fill, wide.data(), cr_offsets[2].data()),
                                             mark_bytes_in_widest_vectors(bytes.data(), fill, widest.data(), cr_offsets[3].data())};
                    CrOffsets crs;
                    for (std::size_t place = 0; place < fill; ++place)
                        if (bytes[place] == 0x0D) crs.push_back(static_cast<CrOffset>(place));
                    for (int way = 0; way < 4; ++way) {
                        ASSERT_EQ(listed[way], crs.size()) << "fill " << fill << " byte " << int(byte) << " at " << at;
                        ASSERT_EQ(CrOffsets(cr_offsets[way].begin(), cr_offsets[way].begin() + listed[way] + 1),
                                  crs + kNoCrOffset)
                            << "fill " << fill << " byte " << int(byte) << " at " << at;
                    }
                    for (std::size_t place = 0; place < 64 * marked_words(fill); ++place) {
                        const std::size_t word = place / 64;
                        const bool last = word + 1 == marked_words(fill);
                        const bool stop = last || stop_by_rule(bytes, fill, place);
                        for (const Marks* marks : {&one, &vectors, &wide, &widest}) {
                            ASSERT_EQ(marked((*marks)[word].stop, place), stop)
                                << "fill " << fill << " byte " << int(byte) << " at " << at << " place " << place;
                        }
                    }
                }
            }
        }
    }
}

// Checks the stops of every way of marking against the rule, with every
// low byte at every place of a few words (alone, after a CR and after an
// LF) and with random bytes over several words.
TEST(LineBlocks, StopsEveryWayAreTheRule) {
    std::vector<std::vector<unsigned char>> inputs;
    for (unsigned byte = 0; byte <= 0x1B; ++byte)
        for (std::size_t at = 0; at < 130; at += 1 + at / 16)
            for (unsigned char before : {'A', '\r', '\n'}) {
                std::vector<unsigned char> bytes(140, 'A');
                bytes[at] = static_cast<unsigned char>(byte);
                if (at > 0) bytes[at - 1] = before;
                inputs.push_back(bytes);
            }
    std::mt19937 random(11);
    const unsigned char mixed[] = {0x00, 0x0A, 0x0D, 0x1A, 0x09, 0x0C, 'A', '.', 0x80};
    for (int round = 0; round < 40; ++round) {
        std::vector<unsigned char> bytes(1 + random() % 400);
        for (unsigned char& byte : bytes) byte = mixed[random() % sizeof mixed];
        inputs.push_back(bytes);
    }
    for (const std::vector<unsigned char>& input : inputs) {
        for (std::size_t fill : {input.size(), input.size() / 2, input.size() - 1}) {
            std::vector<unsigned char> bytes = input;
            bytes.resize(input.size() + 64, 'A');
            Marks ways[4];
            for (Marks& marks : ways) marks.assign(marked_words(fill), {0x5555});
            CrOffsets cr_offsets(fill + kCrOffsetsSlack);
            mark_bytes_one_by_one(bytes.data(), fill, ways[0].data(), cr_offsets.data());
            mark_bytes_in_vectors(bytes.data(), fill, ways[1].data(), cr_offsets.data());
            mark_bytes_in_wide_vectors(bytes.data(), fill, ways[2].data(), cr_offsets.data());
            mark_bytes_in_widest_vectors(bytes.data(), fill, ways[3].data(), cr_offsets.data());
            for (std::size_t place = 0; place < 64 * marked_words(fill); ++place) {
                const bool last = place / 64 + 1 == marked_words(fill);
                const bool stop = last || stop_by_rule(bytes, fill, place);
                for (const Marks& marks : ways)
                    ASSERT_EQ(marked(marks[place / 64].stop, place), stop) << "fill " << fill << " place " << place;
            }
        }
    }
}

// Checks the first period's look both ways, with a period (or another byte)
// at every place of 16 bytes and every count of bytes that may be read.
TEST(LineBlocks, FirstPeriodBothWays) {
    for (std::size_t readable = 0; readable <= 20; ++readable) {
        for (std::size_t place = 0; place < 20; ++place) {
            for (unsigned char byte : {'.', 'A', '/', '-'}) {
                std::vector<unsigned char> bytes(20, 'X');
                bytes[place] = byte;
                std::size_t expected = byte == '.' && place < std::min(readable, kPeriodLook) ? place : kPeriodLook;
                ASSERT_EQ(first_period_one_by_one(bytes.data(), readable), expected) << readable << " " << place;
                ASSERT_EQ(first_period_within_look(bytes.data(), readable), expected) << readable << " " << place;
            }
        }
    }
}

class TwoReaders : public channels_test::InTempDir {
protected:
    // Expects the same lines both ways, with the system's reads cut to
    // `read_size` bytes (0: as asked); the reads must be the same too.
    void expect_same_lines(const std::string& bytes, long long read_size = 0, std::size_t room = 0) {
        channels_test::write_file("SOURCE.TXT", bytes);
        core::TextMemory memory;
        if (room) memory.in_use = memory.capacity - room;
        std::vector<ReadLine> got[2];
        std::vector<std::size_t> reads[2];
        int error[2] = {};
        for (int way = 0; way < 2; ++way) {
            fake_sys::reset();
            channels_test::cut_reads_to(read_size);
            ChannelTable table;
            open_for_reading(table, "source.txt", 1);
            error[way] = channels_test::error_of([&] {
                if (way == 0) lines_one_by_one(table, 1, memory, got[way]);
                else lines_in_blocks(table, 1, memory, got[way]);
            });
            for (const fake_sys::Call& call : fake_sys::calls())
                if (call.name == "read") reads[way].push_back(static_cast<std::size_t>(call.value));
            close_all_files(table);
        }
        fake_sys::reset();
        EXPECT_EQ(error[1], error[0]) << bytes.size() << " bytes, reads of " << read_size;
        EXPECT_EQ(got[1], got[0]) << bytes.size() << " bytes, reads of " << read_size;
        EXPECT_EQ(reads[1], reads[0]) << bytes.size() << " bytes, reads of " << read_size;
    }
};

// Checks each case the marks leave to read_line (LF inside a line, a CR
// after LFs, NUL, the end-of-file mark, other low bytes such as a tab, a
// CR ending a buffer with its LF in the next, a line over buffers, one too
// long for the memory) at every read size that puts a buffer's edge inside it.
TEST_F(TwoReaders, EveryKindOfLineAtEveryReadEdge) {
    const std::string bytes = std::string("A.TXT\r\nB.COM\rC\nD.EXE\rE\n\n\rF.SYS\r\n") + std::string("G.\0BAT\r\n", 8) +
                              "\r\n\r\rLONGER.NAME.TXT  1234\r\nHIJKLMNOPQ.EXE\r\n\nX.C\r\n  .ZIP\r\nT\tAB.TXT\r\n\x0C\x01.COM\r\n" +
                              std::string(70, 'x') + ".TXT\r\nLAST.DOC";
    for (long long read_size = 0; read_size <= 40; ++read_size) {
        expect_same_lines(bytes, read_size);
        expect_same_lines(bytes + "\r", read_size);
        expect_same_lines(bytes + "\r\n\x1A" + "AFTER.TXT\r\n", read_size);
        expect_same_lines("A.TXT\r\n\x1A", read_size);
        expect_same_lines(bytes, read_size, 20);
    }
    expect_same_lines("");
    expect_same_lines("\x1A");
    expect_same_lines("\r");
}

// Checks lines of every length up to three mark words, so that a line's end
// falls at every place of a word, and a line without a CR over several
// words; then with a stop at every place of one line, and with lines that
// just fit or just outgrow the text memory wherever the buffer starts.
TEST_F(TwoReaders, LinesAtEveryPlaceOfTheMarkWords) {
    std::string bytes;
    for (std::size_t length = 0; length <= 200; ++length) bytes += std::string(length, 'N') + (length % 3 ? "\r\n" : "\r");
    bytes += std::string(300, 'W') + "\r\nA.TXT\r\n";
    expect_same_lines(bytes);
    for (std::size_t place = 0; place < 70; ++place) {
        std::string stopped = std::string(69, 'A') + "\r\n";
        stopped[place] = place % 2 ? '\n' : '\0';
        expect_same_lines("HEAD.TXT\r\n" + stopped + "TAIL.TXT\r\n");
    }
    for (long long read_size : {0, 50, 64, 100}) {
        expect_same_lines(bytes, read_size, 100);
        expect_same_lines(bytes, read_size, 64);
    }
}

// Checks which lines the marks give: one with a control byte read_line
// stores as it stands (a tab, say) is given wherever the byte lies, before,
// inside or after a name; one with a NUL, an LF or the end-of-file mark is
// left to read_line. Each line comes out the same both ways.
TEST_F(TwoReaders, LowBytesThatReadLineStoresStayInLinesFromTheMarks) {
    const struct {
        std::string line;
        bool from_marks;
    } cases[] = {
        {"A.TXT\t1024\t01-02-93", true},
        {"A.TXT \t", true},
        {"A.TXT\t\t\t1\t2", true},
        {"A.TXT\x01\x08\x0b\x0c\x0e\x19 x", true},
        {"ABCDEFGH.TXT\t1", true},
        {"README     \t1024", true},
        {"C:\\DOS\\FORMAT.COM\t12", true},
        {"a.txt\t\x84\xe9\t1", true},
        {"\tA.TXT", true},
        {"A\t.TXT", true},
        {"A.T\t", true},
        {"ABCDEFGH.TX\t", true},
        {"\x0c\x01.COM\x0b", true},
        {std::string("A.TXT\0 x", 8), false},
        {std::string("\0A.TXT", 6), false},
        {"A.TXT \n x", false},
        {"\nA.TXT", false},
        {"A.TXT\t \n x", false},
        {"A.TXT\t \x1a", false},
    };
    for (const auto& one : cases) {
        const std::string bytes = "HEAD.TXT\r\n" + one.line + "\r\nTAIL.TXT\t1\r\nLAST\r\n";
        expect_same_lines(bytes);
        channels_test::write_file("SOURCE.TXT", bytes);
        fake_sys::reset();
        ChannelTable table;
        open_for_reading(table, "source.txt", 1);
        FileChannel& channel = reading_channel(table, 1);
        core::TextMemory memory;
        std::vector<std::string> from_marks;
        ASSERT_FALSE(source_at_end(table, channel));
        BufferedLines lines;
        BufferedLine line;
        ASSERT_TRUE(start_buffered_lines(channel, core::text_room(memory), lines));
        while (next_buffered_line(lines, line)) from_marks.emplace_back(line.text);
        const bool given = std::find(from_marks.begin(), from_marks.end(), one.line) != from_marks.end();
        EXPECT_EQ(given, one.from_marks) << testing::PrintToString(one.line);
        if (one.from_marks) {
            EXPECT_EQ(from_marks.size(), 4u) << testing::PrintToString(one.line);
        }
        close_all_files(table);
        fake_sys::reset();
    }
}

// Checks listings of many buffers, with full 128 KiB reads and random short ones.
TEST_F(TwoReaders, RandomListingsOverManyBuffers) {
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"\r\n", "\r", "\n", ".", "A", "NAME", ".TXT", " ", "\t", std::string(1, '\0')};
    for (int listing = 0; listing < 6; ++listing) {
        std::string bytes;
        while (bytes.size() < 200000) {
            bytes += pieces[random() % pieces.size()];
        }
        if (listing == 5) bytes[150000] = 0x1A;
        expect_same_lines(bytes, listing % 2 ? 0 : 1 + static_cast<long long>(random() % 5000));
    }
}

}  // namespace
}  // namespace channels
