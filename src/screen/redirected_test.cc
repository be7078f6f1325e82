// Tests screen text on a redirected standard output: the byte stream, the
// output column, and writes that fail or fall short.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/testing/fake_sys.h"
#include "screen/redirected.h"
#include "screen/test_support.h"

namespace screen {
namespace {

using testing::error_of;
using testing::row_text;

// Gives the size of the blocks redirected text is written in, as standard
// output sees them.
constexpr std::size_t kBlock = 64 * 1024;

fake_sys::Rule write_rule(int fd, int error, long long limit_size) {
    fake_sys::Rule rule;
    rule.name = "write";
    rule.fd = fd;
    rule.error = error;
    rule.limit_size = limit_size;
    return rule;
}

class Redirected : public ::testing::Test {
protected:
    void SetUp() override {
        fake_sys::reset();
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
        start_redirected(screen_, file_);
    }
    void TearDown() override { std::fclose(file_); }

    // Returns everything standard output has received, after a flush.
    std::string output() { return flushed_output(screen_, file_); }

    // Does the same for a test's second screen, redirected to `file`.
    static std::string flushed_output(Screen& screen, std::FILE* file) {
        flush_screen(screen);
        std::string bytes;
        char buffer[4096];
        for (off_t at = 0;;) {
            ssize_t got = pread(fileno(file), buffer, sizeof buffer, at);
            if (got <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return bytes;
    }
    static void start_redirected(Screen& screen, std::FILE* file) {
        ScreenStart found;
        found.redirected = true;
        start_screen_with(screen, found);
        screen.console.output_handle = fileno(file);
    }

    Screen screen_;
    std::FILE* file_ = nullptr;
};

TEST_F(Redirected, ScanRunWritesLinesAndLeavesScreenBlank) {
    testing::lay_out_scan_screen(screen_);
    show_line(screen_, "COMMAND.COM");
    show_text(screen_, "All Done!   Processed ");
    show_number(screen_, 1.0f);
    show_line(screen_, " files(s)");
    end_screen(screen_);
    EXPECT_EQ(output(), std::string(79, 'B') + "\r\n\r\n" + std::string(34, ' ') + "Working...\r\nCOMMAND.COM\r\n" +
                            "All Done!   Processed  1  files(s)\r\n");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(screen_, row), "") << row;
    EXPECT_EQ(screen_.row, 1);
    EXPECT_EQ(screen_.column, 1);
    EXPECT_EQ(screen_.region_bottom, 24);  // the region call did nothing
}

TEST_F(Redirected, UsageRunLeavesScreenUntouched) {
    show_line(screen_, "NAMEPIK V1.0");
    EXPECT_FALSE(screen_.used);
    EXPECT_EQ(output(), "NAMEPIK V1.0\r\n");
}

TEST_F(Redirected, ControlBytesAndTheOutputColumn) {
    struct Case {
        std::string text;
        std::string written;
        int column;
    } cases[] = {
        {std::string("a\0b", 3), "ab", 3},
        {"\a\x1b\x1c\x1d\x1e\x1f\x80\xff", "\a\x1b\x1c\x1d\x1e\x1f\x80\xff", 9},
        {"a\nb\rc", "a\r\nb\r\nc", 2},
        {"abc\t", "abc\t", 9},
        {"\t", "\t", 9},
        {"12345678\t", "12345678\t", 17},
        {"abc\v", "abc\v", 1},
        {"abc\f", "abc\f", 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
        ASSERT_EQ(lseek(fileno(file_), 0, SEEK_SET), 0);
        screen_.stream.column = 1;
        show_text(screen_, c.text);
        EXPECT_EQ(output(), c.written) << c.text;
        EXPECT_EQ(screen_.stream.column, c.column) << c.text;
    }
}

TEST_F(Redirected, EveryControlByteAfterTwoCharacters) {
    for (int byte = 0; byte < 0x20; ++byte) {
        ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
        ASSERT_EQ(lseek(fileno(file_), 0, SEEK_SET), 0);
        screen_.stream.column = 1;
        show_text(screen_, std::string("ab") + static_cast<char>(byte));
        std::string written = "ab";
        int column = 4;
        switch (byte) {
        case 0x00: column = 3; break;
        case 0x0a:
        case 0x0d: written += "\r\n", column = 1; break;
        case 0x09: written += '\t', column = 9; break;
        case 0x0b:
        case 0x0c: written += static_cast<char>(byte), column = 1; break;
        default: written += static_cast<char>(byte); break;
        }
        EXPECT_EQ(output(), written) << byte;
        EXPECT_EQ(screen_.stream.column, column) << byte;
    }
    EXPECT_EQ(screen_.bells_rung, 0);
    EXPECT_FALSE(screen_.used);
}

TEST_F(Redirected, FitRuleUsesTheOutputColumn) {
    show_text(screen_, std::string(75, 'a'));
    show_text(screen_, "0123456789");  // room 6: a line end first
    show_text(screen_, "\v");          // column 1 again: no line end before the next
    show_text(screen_, std::string(100, 'b'));
    show_text(screen_, "");  // past column 81 even an empty text starts a new line
    EXPECT_EQ(output(), std::string(75, 'a') + "\r\n0123456789\v" + std::string(100, 'b') + "\r\n");
}

TEST_F(Redirected, TabToColumnCountsFromTheOutputColumn) {
    show_text(screen_, "abc");
    tab_to_column(screen_, 6);
    show_text(screen_, "X");
    tab_to_column(screen_, 2);  // left of the column: a line end first
    show_text(screen_, "Y");
    EXPECT_EQ(output(), "abc  X\r\n Y");
}

TEST_F(Redirected, TabToColumnsOutsideTheRow) {
    struct Case {
        int from, n;
        std::string written;
    } cases[] = {
        {1, 0, ""}, {4, -3, "\r\n"}, {1, 81, ""}, {1, 84, "   "}, {79, 160, " "}, {90, 80, "\r\n" + std::string(79, ' ')},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
        ASSERT_EQ(lseek(fileno(file_), 0, SEEK_SET), 0);
        screen_.stream.column = c.from;
        tab_to_column(screen_, c.n);
        EXPECT_EQ(output(), c.written) << c.from << " " << c.n;
    }
}

TEST_F(Redirected, RegionArgumentsAreNotTested) {
    EXPECT_EQ(error_of([&] { set_text_region(screen_, 0, 99); }), 0);
    EXPECT_EQ(error_of([&] { set_colours(screen_, 32, 0); }), 5);
}

// Checks that a write cut short is completed and a failed write is the
// stream's last: its bytes are lost and nothing more is tried.
TEST_F(Redirected, ShortWriteIsCompletedAndAFailedWriteIsTheLastTried) {
    int fd = fileno(file_);
    fake_sys::add_rule(write_rule(fd, 0, 4));
    show_line(screen_, "first line");
    flush_screen(screen_);
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{12, 8}));

    fake_sys::add_rule(write_rule(fd, EPIPE, -1));
    show_line(screen_, "lost");
    flush_screen(screen_);
    show_line(screen_, "never tried");
    show_console_text(screen_, "\r\nreport\r\n");
    end_screen(screen_);
    EXPECT_EQ(output(), "first line\r\n");
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{12, 8, 6}));
}

// Checks what the end makes of the first failed write: a stopped reader
// (EPIPE) is no failure; a full disk or size limit is "Disk full", any other
// a device error told on standard error with the system's text. Names shown
// after it cost no write.
TEST_F(Redirected, TheFirstFailedWriteIsWhatTheEndTells) {
    struct Row {
        int error;
        int error_number;
    };
    const Row rows[] = {{EPIPE, 0},   {EIO, 57},    {EINVAL, 57}, {EROFS, 57},
                        {ENOSPC, 61}, {EDQUOT, 61}, {EFBIG, 61}};
    for (const Row& row : rows) {
        fake_sys::reset();
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        Screen screen;
        start_redirected(screen, file);
        EXPECT_EQ(output_failure(screen).error_number, 0);
        fake_sys::add_rule(write_rule(fileno(file), row.error, -1));
        for (std::size_t i = 0; i < 3 * kBlock / 14; ++i) show_line(screen, "NAME0001.TXT");
        end_screen(screen);
        EXPECT_EQ(fake_sys::write_sizes(fileno(file)), std::vector<std::size_t>{kBlock}) << "errno " << row.error;
        EXPECT_EQ(flushed_output(screen, file).size(), 0u) << "errno " << row.error;
        platform::OutputFailure failure = output_failure(screen);
        EXPECT_EQ(failure.error_number, row.error_number) << "errno " << row.error;
        std::string told = "namepik: standard output: " + std::string(std::strerror(row.error)) + "\n";
        EXPECT_EQ(failure.told, row.error_number == 0 ? "" : told) << "errno " << row.error;
        std::fclose(file);
    }
}

TEST_F(Redirected, LargeOutputGoesOutInBufferSizedWrites) {
    int fd = fileno(file_);
    std::string name(12, 'n');
    std::size_t lines = 2 * kBlock / 14 + 10;
    for (std::size_t i = 0; i < lines; ++i) show_line(screen_, name);
    std::string all = output();
    EXPECT_EQ(all.size(), lines * 14);
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{kBlock, kBlock, lines * 14 - 2 * kBlock}));
}

// Checks that texts taken in runs of plain bytes give the stream, column and
// writes of taking them byte by byte, also where a run or a CR LF meets the
// edge of the 64 KiB buffer.
TEST_F(Redirected, TextInRunsGivesTheSameBytesAndWritesAsByteByByte) {
    std::FILE* other = std::tmpfile();
    ASSERT_NE(other, nullptr);
    Screen by_byte;
    start_redirected(by_byte, other);

    const char specials[] = {'\0', '\t', '\n', '\v', '\f', '\r', '\a', '\x1b', '\xff'};
    unsigned seed = 7;
    auto next = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    std::size_t total = 0;
    while (total < 3 * kBlock) {
        std::string text(next(300), 'n');
        for (char& byte : text)
            if (next(8) == 0) byte = specials[next(sizeof specials)];
        redirected_text(screen_, text);
        for (char byte : text) redirected_byte(by_byte, static_cast<std::uint8_t>(byte));
        if (next(3) == 0) {
            redirected_line_end(screen_);
            redirected_line_end(by_byte);
        }
        ASSERT_EQ(screen_.stream.column, by_byte.stream.column);
        total += text.size();
    }
    EXPECT_EQ(fake_sys::write_sizes(fileno(file_)), fake_sys::write_sizes(fileno(other)));
    EXPECT_GE(fake_sys::write_sizes(fileno(file_)).size(), 2u);
    EXPECT_EQ(output(), flushed_output(by_byte, other));
    std::fclose(other);
}

TEST_F(Redirected, LineEndAcrossTheBufferEdgeIsSplitWhereTheBufferFills) {
    int fd = fileno(file_);
    show_text(screen_, std::string(kBlock - 1, 'a'));
    end_line(screen_);
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{kBlock}));
    std::string all = output();
    EXPECT_EQ(all.size(), kBlock + 1);
    EXPECT_EQ(all.substr(kBlock - 2), "a\r\n");
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{kBlock, 1}));
}

// Checks that a line shown whole, as the scan shows each name, gives the
// bytes, column and writes of its text then its line end: for names of every
// length meeting the block's edge at every place, names with control bytes,
// and a column left past 1 by a text before; each write comes at the line
// that fills the block.
TEST_F(Redirected, LinesShownWholeGiveTheSameBytesAndWritesAsTextThenLineEnd) {
    std::FILE* other = std::tmpfile();
    ASSERT_NE(other, nullptr);
    Screen apart;
    start_redirected(apart, other);

    const char specials[] = {'\0', '\t', '\n', '\v', '\f', '\r', '\x0e', '\x1b', '\xff', '.'};
    unsigned seed = 11;
    auto next = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (std::size_t line = 0; line < 3 * kBlock / 12; ++line) {
        std::string name(next(21), 'N');
        for (char& byte : name)
            if (next(12) == 0) byte = specials[next(sizeof specials)];
        if (next(50) == 0) {
            std::string before(next(90), 'b');
            show_text(screen_, before);
            show_text(apart, before);
        }
        show_line(screen_, name);
        show_text(apart, name);
        end_line(apart);
        ASSERT_EQ(screen_.stream.column, apart.stream.column) << line;
        // Each write comes when the block fills, not later.
        ASSERT_EQ(fake_sys::write_sizes(fileno(file_)).size(), fake_sys::write_sizes(fileno(other)).size()) << line;
    }
    EXPECT_EQ(fake_sys::write_sizes(fileno(file_)), fake_sys::write_sizes(fileno(other)));
    EXPECT_GE(fake_sys::write_sizes(fileno(file_)).size(), 3u);
    EXPECT_EQ(output(), flushed_output(apart, other));
    std::fclose(other);
}

// Checks that a line ending one byte before the block's edge, on it or one
// past it sends the block with the line that fills it, shown whole or in
// two steps.
TEST_F(Redirected, LineShownWholeAtTheBlockEdgeWritesWhereTheBlockFills) {
    for (std::size_t length = 0; length <= 20; ++length) {
        for (int past_edge : {-1, 0, 1}) {
            SCOPED_TRACE(::testing::Message() << length << " bytes, " << past_edge << " past the edge");
            fake_sys::reset();
            std::FILE* files[2] = {std::tmpfile(), std::tmpfile()};
            Screen screens[2];
            for (int way = 0; way < 2; ++way) {
                start_redirected(screens[way], files[way]);
                // Shows first a line that leaves the column at 1 and puts
                // the name's line end where it should be.
                std::size_t before = static_cast<std::size_t>(static_cast<long>(kBlock) + past_edge) - length - 4;
                show_text(screens[way], std::string(before, 'b'));
                end_line(screens[way]);
            }
            std::string name(length, 'N');
            show_line(screens[0], name);
            show_text(screens[1], name);
            end_line(screens[1]);
            EXPECT_EQ(fake_sys::write_sizes(fileno(files[0])), fake_sys::write_sizes(fileno(files[1])));
            for (std::FILE* file : files) std::fclose(file);
        }
    }
}

}  // namespace
}  // namespace screen

namespace screen {
namespace {

// Checks that a TAB goes to the same column in the stream as on the grid
// from every column of the row: both take one rule for stops.
TEST(TabStops, StreamAndGridAgreeFromEveryColumn) {
    for (int column = 1; column <= 80; ++column) {
        SCOPED_TRACE(column);
        std::string text(static_cast<std::size_t>(column - 1), 'x');
        text += '\t';
        Screen grid;
        start_screen_with(grid, testing::found_at(4));
        clear_screen(grid);
        show_text(grid, text);
        Screen stream;
        ScreenStart redirected;
        redirected.redirected = true;
        start_screen_with(stream, redirected);
        stream.console.output_handle = -1;  // nothing is written here
        show_text(stream, text);
        EXPECT_EQ(stream.stream.column, grid.column);
        EXPECT_EQ((grid.column - 1) % 8, 0);
        EXPECT_GT(grid.column, column);
        EXPECT_LE(grid.column, column + 8);
    }
}

}  // namespace
}  // namespace screen
