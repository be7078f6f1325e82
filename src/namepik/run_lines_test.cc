// Tests that whole runs on random listings give the same list file and
// screen, redirected or drawn in frames, wherever the source's reads end:
// lines handed over in place give what one-byte reads give.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "channels/test_support.h"
#include "namepik/driver.h"
#include "screen/model.h"
#include "screen/screen.h"
#include "screen/terminal_output.h"
#include "screen/screen_state.h"
#include "screen/test_support.h"

namespace namepik {
namespace {

using channels_test::read_file;
using channels_test::write_file;

struct Output {
    std::string list_file;
    std::string screen_text;
    // Lists every write in order: 'L' for the list file or 'S' for the
    // screen, and its size.
    std::vector<std::pair<char, std::size_t>> writes;
    int error = 0;  // the error number the run ended with, or 0
    bool operator==(const Output&) const = default;
};

// Holds the screen as a frame finds it: every cell's byte and colours, the
// print position and the cursor.
struct ScreenShot {
    std::vector<screen::Cell> cells;
    std::vector<bool> set;
    int row, column;
    bool cursor_hidden;
    bool operator==(const ScreenShot& other) const {
        return row == other.row && column == other.column && cursor_hidden == other.cursor_hidden &&
               set == other.set && std::equal(cells.begin(), cells.end(), other.cells.begin(), other.cells.end(),
                                              [](const screen::Cell& a, const screen::Cell& b) {
                                                  return a.byte == b.byte && a.attribute == b.attribute;
                                              });
    }
};

ScreenShot shoot(const screen::Screen& screen) {
    ScreenShot shot{{}, {}, screen.row, screen.column, screen.cursor_hidden};
    for (int row = 1; row <= screen.rows; ++row)
        for (int column = 1; column <= screen.columns; ++column) {
            shot.cells.push_back(screen::cell_at(screen, row, column));
            shot.set.push_back(screen::set_by_program(screen, row, column));
        }
    return shot;
}

// Makes a screen that draws frames as a terminal's does, a frame due
// whenever it asks, and takes each frame down.
std::vector<ScreenShot> frames;
void take_frame(screen::Screen& screen) { frames.push_back(shoot(screen)); }
bool always_due(screen::Screen&) { return true; }
screen::Output frames_output() {
    screen::Output output = screen::kMemoryOutput;
    output.show_line = screen::terminal_show_line;
    output.operation_done = take_frame;
    output.frame_due = always_due;
    return output;
}
const screen::Output kFramesOutput = frames_output();

struct FramesOutput {
    std::string list_file;
    std::vector<ScreenShot> frames;  // the last one at the run's end
};

class RunLines : public channels_test::InTempDir {
protected:
    // Runs the same with the screen drawn in frames, rows by columns.
    FramesOutput run_in_frames(const std::string& listing, long long read_size, int rows, int columns) {
        write_file("SRC.TXT", listing);
        unlink("OUT.LST");
        fake_sys::reset();
        channels_test::cut_reads_to(read_size);
        auto run = std::make_unique<namepik::Run>();
        screen::start_screen_with(run->screen, screen::testing::found_at(rows, 1, rows, columns));
        run->screen.output = &kFramesOutput;
        frames.clear();
        int end = channels_test::error_of([&] { run_name_list(*run, " SRC.TXT OUT.LST\r"); });
        screen::flush_screen(run->screen);
        frames.push_back(shoot(run->screen));
        screen::end_screen(run->screen);
        fake_sys::reset();
        EXPECT_EQ(end, 0) << "the run comes to its normal end, nothing thrown";
        return {read_file("OUT.LST"), frames};
    }

    // Runs "SRC.TXT OUT.LST" once with standard output redirected to a
    // file, the source's reads cut to `read_size` bytes (0: as the system
    // gives them) and the write `failing` made to fail (none when unnamed).
    Output run_with_reads_of(const std::string& listing, long long read_size, const fake_sys::Rule& failing = {}) {
        write_file("SRC.TXT", listing);
        unlink("OUT.LST");
        int screen_file = open("SCREEN.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        fake_sys::reset();
        channels_test::cut_reads_to(read_size);
        if (!failing.name.empty()) fake_sys::add_rule(failing);
        auto run = std::make_unique<namepik::Run>();
        screen::ScreenStart found;
        found.redirected = true;
        screen::start_screen_with(run->screen, found);
        run->screen.console.output_handle = screen_file;
        Output output;
        output.error = channels_test::error_of([&] { run_name_list(*run, " SRC.TXT OUT.LST\r"); });
        screen::end_screen(run->screen);
        for (const fake_sys::Call& call : fake_sys::calls())
            if (call.name == "write") output.writes.emplace_back(call.fd == screen_file ? 'S' : 'L', call.size);
        fake_sys::reset();
        close(screen_file);
        if (failing.name.empty()) {
            EXPECT_EQ(output.error, 0) << "the run comes to its normal end, nothing thrown";
        }
        output.list_file = read_file("OUT.LST");
        output.screen_text = read_file("SCREEN.OUT");
        return output;
    }
};

TEST_F(RunLines, ListFileAndScreenTextWhereverTheReadsEnd) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::string listing = channels_test::random_listing(seed, 3000);
        Output expected = run_with_reads_of(listing, 1);
        ASSERT_FALSE(expected.screen_text.empty());
        for (long long read_size : {2, 7, 16, 31, 100, 0}) {
            Output got = run_with_reads_of(listing, read_size);
            ASSERT_EQ(got.list_file, expected.list_file) << "seed " << seed << ", reads of " << read_size;
            ASSERT_EQ(got.screen_text, expected.screen_text) << "seed " << seed << ", reads of " << read_size;
        }
    }
}

// Checks that a list write failing or stopping short at any name ends the
// run with the same report, names shown and list bytes, whether the names
// before it went through the scan's loop or one by one.
TEST_F(RunLines, ListWriteFailuresWhereverTheReadsEnd) {
    std::string listing;
    for (unsigned seed = 1; listing.size() < 60000; ++seed) listing += channels_test::random_listing(seed, 500) + "\r\n";
    std::replace(listing.begin(), listing.end(), '\x1a', 'Z');
    for (int failing_write : {0, 1, 4}) {
        for (int kind = 0; kind < 3; ++kind) {
            fake_sys::Rule failing = channels_test::rule_for("write");
            failing.skip = failing_write;
            if (kind == 0) failing.error = ENOSPC;
            if (kind == 1) failing.error = EIO;
            if (kind == 2) failing.limit_size = 100;
            SCOPED_TRACE(::testing::Message() << "write " << failing_write << ", kind " << kind);
            Output expected = run_with_reads_of(listing, 1, failing);
            ASSERT_NE(expected.error, 0);
            for (long long read_size : {0, 700}) ASSERT_EQ(run_with_reads_of(listing, read_size, failing), expected);
        }
    }
}

// Checks names, line ends, NULs and marks at and around a full read
// buffer's edge, behind a head of plain lines.
TEST_F(RunLines, ListFileAndScreenTextAroundTheFullBufferEdge) {
    const std::size_t edge = channels::kReadingBufferBytes;
    std::string head;
    while (head.size() + 64 < edge) head += "NAME" + std::to_string(head.size() % 9973) + ".TXT  1024  01-02-93\r\n";
    for (std::size_t before : {0, 1, 2, 3, 5, 8, 11, 12, 13, 16}) {
        std::string listing = head + std::string(edge - before - head.size(), 'P') +
                              channels_test::random_listing(200 + static_cast<unsigned>(before), 300);
        EXPECT_EQ(run_with_reads_of(listing, 0), run_with_reads_of(listing, 1)) << before << " before the edge";
    }
}

// Checks tabs and other control bytes that lines from the marks may hold,
// before, inside and after a name or with none, in tab-separated rows as
// tools and spreadsheets write them: the list file and screen, redirected
// and in frames, are as when every line is taken one by one.
TEST_F(RunLines, LowBytesAroundNamesWhereverTheReadsEnd) {
    const std::string rows[] = {
        "A.TXT\t1024\t1993-01-02", "x.c\t12\t1993-01-02", "\tLEAD.TXT\t1", "IN\tSIDE.TXT", "TAB.\t\tX",
        "ABCDEFGH.TX\t", "Name\tSize\tDate", "12 files\t3 bytes", "C:\\DOS\\FORMAT.COM\t12",
        "a.b\x01\x19\x0e x", "ESC.\x1b[1m", "\x84t\x82.doc\t9",
    };
    // Names that move the print position off the region's bottom row come
    // now and then, so that most names are shown from there.
    const std::string moving[] = {"a.b\x0b\x0c x", "VT.\x0b", "FF\x0c.COM"};
    std::string listing;
    for (int copy = 0; copy < 600; ++copy) {
        for (const std::string& row : rows) listing += row + (copy % 7 == 3 ? "\r" : "\r\n");
        if (copy % 10 == 9) listing += moving[copy / 10 % 3] + "\r\n";
    }
    Output expected = run_with_reads_of(listing, 1);
    for (long long read_size : {0, 13, 700}) EXPECT_EQ(run_with_reads_of(listing, read_size), expected) << read_size;
    for (int columns : {80, 12}) {
        FramesOutput slow = run_in_frames(listing, 1, 25, columns);
        FramesOutput fast = run_in_frames(listing, 0, 25, columns);
        ASSERT_EQ(fast.list_file, slow.list_file) << columns;
        ASSERT_EQ(fast.frames.size(), slow.frames.size()) << columns;
        ASSERT_GT(slow.frames.size(), 2u) << "frames are drawn while names go by";
        for (std::size_t frame = 0; frame < fast.frames.size(); ++frame)
            ASSERT_TRUE(fast.frames[frame] == slow.frames[frame]) << columns << " columns, frame " << frame;
    }
}

// Checks that on screens that draw frames, names held back by the buffer
// loop and names shown one by one give the same frames and end screen: on
// random listings with control bytes in names (left to the line-by-line
// way), around a full buffer's edge, and where a name just fits the row,
// is too wide for it, or the region is short.
TEST_F(RunLines, FramesWhereverTheReadsEnd) {
    const std::size_t edge = channels::kReadingBufferBytes;
    std::string head;
    while (head.size() + 64 < edge) head += "NAME" + std::to_string(head.size() % 9973) + ".TXT  1024  01-02-93\r\n";
    std::vector<std::string> listings;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::string listing = channels_test::random_listing(seed, 24000);
        // The end-of-file mark comes only at the end, so names go all the way.
        std::replace(listing.begin(), listing.end(), '\x1a', 'Z');
        listing += '\x1a';
        // Some names hold bytes that move the print position or ring the bell.
        for (std::size_t at = 40 * seed; at + 10 < listing.size(); at += 397)
            listing.insert(at, std::string("\r\nAB") + "\x1c\x1d\x1e\x1f\x07"[at % 5] + "CD.TXT\r\n");
        listings.push_back(listing);
    }
    for (std::size_t before : {0, 1, 5, 12, 13, 16})
        listings.push_back(head + std::string(edge - before - head.size(), 'P') +
                           channels_test::random_listing(300 + static_cast<unsigned>(before), 8000));
    struct Size {
        int rows, columns;
    } sizes[] = {{25, 80}, {25, 12}, {25, 11}, {6, 80}};
    for (Size size : sizes)
        for (std::size_t index = 0; index < listings.size(); ++index) {
            SCOPED_TRACE(::testing::Message() << size.rows << " by " << size.columns << ", listing " << index);
            FramesOutput expected = run_in_frames(listings[index], 1, size.rows, size.columns);
            ASSERT_GT(expected.frames.size(), 2u) << "frames are drawn while names go by " << expected.list_file.size();
            FramesOutput got = run_in_frames(listings[index], 0, size.rows, size.columns);
            ASSERT_EQ(got.list_file, expected.list_file);
            ASSERT_EQ(got.frames.size(), expected.frames.size());
            for (std::size_t frame = 0; frame < got.frames.size(); ++frame)
                ASSERT_TRUE(got.frames[frame] == expected.frames[frame]) << "frame " << frame;
        }
}

}  // namespace
}  // namespace namepik
