// Tests appending: the 512-byte writes, lines around a block's edge, and a
// full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "channels/channels.h"
#include "channels/channel_table.h"
#include "channels/test_support.h"

namespace channels_test {
namespace {

class ChannelAppend : public InTempDir {};

TEST_F(ChannelAppend, DiskFileIsWrittenInBlocksOf512) {
    channels::ChannelTable table;
    channels::open_for_appending(table, "BIG.LST", 2);
    int fd = last_opened_fd();
    std::string name(100, 'N');  // 102 bytes a line
    for (int i = 0; i < 5; ++i) channels::write_line(table, 2, name);
    EXPECT_TRUE(fake_sys::write_sizes(fd).empty());  // 510 bytes wait
    channels::write_line(table, 2, "");                  // 512: still waiting
    EXPECT_TRUE(fake_sys::write_sizes(fd).empty());
    channels::write_line(table, 2, "X");  // the 513th byte sends the first block
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{512}));
    channels::write_line(table, 2, std::string(1200, 'L'));  // a line longer than the buffer
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{512, 512, 512}));
    channels::close_all_files(table);
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{512, 512, 512, 181}));
    EXPECT_EQ(read_file("BIG.LST").size(), 512u * 3 + 181);
}

// Checks lines that end just before, on and after a block's edge, and lines
// longer than a block: the file holds every line and CR LF in order, and
// every write but the last at closing is a whole block.
TEST_F(ChannelAppend, LinesAroundTheBlockEdgeKeepTheirBytesAndTheBlocks) {
    for (std::size_t lead : {0, 1, 2, 3, 9, 10, 11, 12, 13, 14, 497, 498, 499, 500, 509, 510}) {
        for (std::size_t size : {0, 1, 2, 12, 13, 511, 512, 513, 1100}) {
            const std::string path = "EDGE.LST";
            unlink(path.c_str());
            fake_sys::reset();
            channels::ChannelTable table;
            channels::open_for_appending(table, path, 2);
            int fd = last_opened_fd();
            std::string first(lead, 'A'), second(size, 'B');
            channels::write_line(table, 2, first);
            channels::write_line(table, 2, second);
            channels::write_line(table, 2, "C.TXT");
            channels::close_all_files(table);
            std::string expected = first + "\r\n" + second + "\r\n" + "C.TXT\r\n";
            ASSERT_EQ(read_file(path), expected) << lead << " " << size;
            std::vector<std::size_t> sizes = fake_sys::write_sizes(fd);
            ASSERT_EQ(sizes.size(), (expected.size() + 511) / 512) << lead << " " << size;
            for (std::size_t i = 0; i + 1 < sizes.size(); ++i) ASSERT_EQ(sizes[i], 512u) << lead << " " << size;
        }
    }
}

// Checks a full disk, which a file-size limit stands for: writes past it
// are cut short, and the name that did not reach the disk whole is cut off.
TEST_F(ChannelAppend, FullDiskKeepsTheWholeLinesThatWereAcceptedAndIsError61) {
    int result = error_in_child([] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        channels::ChannelTable table;
        channels::open_for_appending(table, "FULL.LST", 2);
        int error = error_of([&] {
            for (int i = 0; i < 100; ++i) channels::write_line(table, 2, "0123456789ABCDEF.TXT");
        });
        if (error != 61) _exit(100 + error);
        // The channel is gone: closing writes nothing more for it.
        channels::close_all_files(table);
        if (error_of([&] { channels::write_line(table, 2, "X"); }) != 52) _exit(99);
        core::raise_error(error);
    });
    EXPECT_EQ(result, 61);
    EXPECT_EQ(read_file("FULL.LST").size(), 46u * 22);  // 1024 bytes held 46 whole lines
}


}  // namespace
}  // namespace channels_test
