// The buffer marks, made both ways, and the lines cut from them held
// against read_line on every line.
#include "channels/line_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "channels/test_support.h"
#include "channels/two_readers.h"

namespace channels {
namespace {

using Marks = std::vector<std::uint64_t>;

bool marked(const Marks& marks, std::size_t at) { return (marks[at / 64] >> (at % 64)) & 1; }

// Each way of marking against the rule itself, for every size around the
// 64-byte words, every stop byte and its near misses at every place.
TEST(LineBlocks, MarksBothWaysAreTheRule) {
    const unsigned char bytes_to_place[] = {0x0D, 0x0A, 0x00, 0x1A, 0x09, 0x0C, 0x0B, 0x01, 0x19, '.', 0x1B,
                                            0x20, 0x8D, 0x8A, 0x80, 0x9A, 0x9B, 0xAE, 0x2F, 0x2D, 0xFF};
    for (std::size_t fill = 0; fill <= 160; ++fill) {
        for (unsigned char byte : bytes_to_place) {
            for (std::size_t at = 0; at < std::max<std::size_t>(fill, 1); ++at) {
                std::vector<unsigned char> bytes(fill + 64, 'A');
                if (at < fill) bytes[at] = byte;
                for (std::size_t past = fill; past < bytes.size(); ++past) bytes[past] = 'A';  // never looked at
                Marks one(marked_words(fill), 0x5555), vectors(marked_words(fill), 0x5555);
                mark_bytes_one_by_one(bytes.data(), fill, one.data());
                mark_bytes_in_vectors(bytes.data(), fill, vectors.data());
                ASSERT_EQ(one, vectors) << "fill " << fill << " byte " << int(byte) << " at " << at;
                for (std::size_t place = 0; place < 64 * marked_words(fill); ++place) {
                    bool stop = place >= fill || bytes[place] <= 0x1A;
                    ASSERT_EQ(marked(one, place), stop) << "fill " << fill << " place " << place;
                }
            }
        }
    }
}

// The search across words, and the 64 marks from every place.
TEST(LineBlocks, SearchesAcrossWords) {
    Marks marks(4, 0);
    for (std::size_t mark = 0; mark < 256; ++mark) {
        marks.assign(4, 0);
        marks[mark / 64] |= std::uint64_t{1} << (mark % 64);
        for (std::size_t at = 0; at <= mark; ++at) {
            ASSERT_EQ(next_mark(marks.data(), at), mark) << at;
            if (at < 192) {
                std::uint64_t from = mark - at < 64 ? std::uint64_t{1} << (mark - at) : 0;
                ASSERT_EQ(marks_from(marks.data(), at), from) << at << " " << mark;
            }
        }
    }
}

// The first period's look, both ways, with a period (or another byte) at
// every place of 16 bytes and as far into them as they may be read.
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
    // The lines both ways, with the system's reads cut to `read_size`
    // bytes (0: as asked); the reads must be the same too.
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

// The cases that leave the marks for read_line: LF inside a line, a CR
// after LFs, NUL, the end-of-file mark, other bytes below it (a tab), a
// CR as a buffer's last byte and its LF in the next, a line over buffers,
// one too long for the memory; each at every read size that puts a
// buffer's edge inside it.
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

// Listings of many buffers: full 64 KiB reads, and random short ones.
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
