// Tests the list file's tail: appending on an end-of-file mark, the line
// end owed to a last line without one, and the cut back to whole lines
// after a torn write.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/types.h>
#include <vector>

#include "channels/channels.h"
#include "channels/test_support.h"

namespace channels_test {
namespace {

class ChannelAppend : public InTempDir {
protected:
    // Returns the list file's bytes after appending `lines` to `before`.
    std::string appended(const std::string& before, const std::vector<std::string>& lines) {
        write_file("LIST.LST", before);
        channels::ChannelTable table;
        channels::open_for_appending(table, "LIST.LST", 2);
        for (const std::string& line : lines) channels::write_line(table, 2, line);
        channels::close_all_files(table);
        return read_file("LIST.LST");
    }
};

TEST_F(ChannelAppend, PositionedOnAFinalMarkOrAtTheEnd) {
    EXPECT_EQ(appended("", {"A"}), "A\r\n");
    EXPECT_EQ(appended("OLD\r\n", {"A"}), "OLD\r\nA\r\n");
    EXPECT_EQ(appended("OLD\r\n\x1A", {"A"}), "OLD\r\nA\r\n");
    EXPECT_EQ(appended("OLD\r\n\x1A", {}), "OLD\r\n\x1A");  // nothing written: file as it was
}

// A mark is the end of the text only when nothing but more marks and NULs
// (the padding DOS editors leave) follows it; a mark with text behind it
// stays, and so does the text.
TEST_F(ChannelAppend, AMarkIsTheAppendPositionOnlyBeforePadding) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // with the line "A.TXT" appended
    } cases[] = {
        {"mark last", "OLD\r\n\x1A", "OLD\r\nA.TXT\r\n"},
        {"mark, then marks", "OLD\r\n\x1A\x1A\x1A", "OLD\r\nA.TXT\r\n"},
        {"mark, then NULs and marks", std::string("OLD\r\n\x1A\0\0\x1A\0", 10), "OLD\r\nA.TXT\r\n"},
        {"padding longer than the name", "OLD\r\n" + std::string(40, '\x1A'), "OLD\r\nA.TXT\r\n" + std::string(33, '\x1A')},
        {"mark, then text", "KEEP1.TXT\r\n\x1AIMPORTANT NOTE LINE 1\r\n",
         "KEEP1.TXT\r\n\x1AIMPORTANT NOTE LINE 1\r\nA.TXT\r\n"},
        {"mark, text, then padding", "AB\x1A" "CD\r\n\x1A\x1A", "AB\x1A" "CD\r\nA.TXT\r\n"},
        {"mark, then text without a line end", "AB\x1A" "CDEFGH", "AB\x1A" "CDEFGH\r\nA.TXT\r\n"},
        {"mark 128 bytes from the end, then padding", "OLD\r\n\x1A" + std::string(127, '\0'),
         "OLD\r\nA.TXT\r\n" + std::string(121, '\0')},
        {"mark 128 bytes from the end, then text", "\x1A" + std::string(125, '-') + "\r\n",
         "\x1A" + std::string(125, '-') + "\r\nA.TXT\r\n"},
        {"mark 129 bytes from the end", "OLD\r\n\x1A" + std::string(128, '\0'),
         "OLD\r\n\x1A" + std::string(128, '\0') + "\r\nA.TXT\r\n"},
        {"mark 200 bytes from the end", "\x1A" + std::string(197, '-') + "\r\n",
         "\x1A" + std::string(197, '-') + "\r\nA.TXT\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(appended(c.before, {"A.TXT"}), c.after) << c.what;
}

// A list whose last line has no line end (a name torn by a run that was
// killed, or a file made by hand) gets one before the first new name, so
// that no two names share a line; nothing is added when no name comes.
TEST_F(ChannelAppend, ALastLineWithoutALineEndGetsOneBeforeTheFirstNewName) {
    struct Case {
        std::string before;
        std::string after;  // with "A.TXT" and "B.TXT" appended
    } cases[] = {
        {"", "A.TXT\r\nB.TXT\r\n"},
        {"OLD.EXE\r\n", "OLD.EXE\r\nA.TXT\r\nB.TXT\r\n"},
        {"OLD.EXE\r", "OLD.EXE\rA.TXT\r\nB.TXT\r\n"},
        {"OLD.EXE\n", "OLD.EXE\nA.TXT\r\nB.TXT\r\n"},
        {"N00", "N00\r\nA.TXT\r\nB.TXT\r\n"},
        {"OLD.EXE\r\nG0692781.T", "OLD.EXE\r\nG0692781.T\r\nA.TXT\r\nB.TXT\r\n"},
        {"OLD\x1A", "OLD\r\nA.TXT\r\nB.TXT\r\n"},  // the byte before the mark counts
        {"\x1A", "A.TXT\r\nB.TXT\r\n"},
        {"X" + std::string(127, '-') + "\x1A", "X" + std::string(127, '-') + "\r\nA.TXT\r\nB.TXT\r\n"},
        {std::string(127, '-') + "\r\x1A", std::string(127, '-') + "\rA.TXT\r\nB.TXT\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(appended(c.before, {"A.TXT", "B.TXT"}), c.after) << c.before;
        EXPECT_EQ(appended(c.before, {}), c.before);
    }
    // The line end goes through the same blocks of 512 as the names.
    write_file("LIST.LST", "TORN");
    fake_sys::reset();
    channels::ChannelTable table;
    channels::open_for_appending(table, "LIST.LST", 2);
    int fd = last_opened_fd();
    for (int i = 0; i < 40; ++i) channels::write_line(table, 2, "NAME1000.TXT");  // 2 + 40 * 14 bytes
    channels::close_all_files(table);
    EXPECT_EQ(fake_sys::write_sizes(fd), (std::vector<std::size_t>{512, 50}));
}

TEST_F(ChannelAppend, PositioningReadsTheTailWithOneRead) {
    write_file("LIST.LST", std::string(1000, '-') + "\x1A" + std::string(20, '\0'));
    channels::ChannelTable table;
    channels::open_for_appending(table, "LIST.LST", 2);
    int fd = last_opened_fd();
    std::vector<off_t> seeks;
    std::vector<std::size_t> reads;
    for (const fake_sys::Call& call : fake_sys::calls()) {
        if (call.fd != fd) continue;
        if (call.name == "lseek") seeks.push_back(static_cast<off_t>(call.value));
        if (call.name == "read") reads.push_back(call.size);
    }
    // The read starts one byte before the last 128, for the byte in front
    // of a mark that stands first among them.
    EXPECT_EQ(seeks, (std::vector<off_t>{1021, 892, 1000}));
    EXPECT_EQ(reads, (std::vector<std::size_t>{512}));
    channels::close_all_files(table);
}

// A write cut short or failed at any byte of a block: the file holds the
// whole lines that reached it, never less than it held before the run, and
// the next run's names each stand on a line of their own.
TEST_F(ChannelAppend, AFailedWriteCutsTheTornNameOffAgain) {
    const std::string old = "OLD.EXE\r\nTORN";  // a torn line left by an earlier run
    // Writes names for more blocks than the line ends' stamps go round, of
    // lengths that leave some marks of every block standing.
    const int name_count = 16000;
    auto name_of = [](int i) { return "N" + std::to_string(i * 7919 % 100000) + ".TXT"; };
    std::string names;
    for (int i = 0; i < name_count; ++i) names += name_of(i) + "\r\n";
    const std::string added = "\r\n" + names;  // what an unhurt run adds
    std::vector<long> accepted_bytes = {0, 1, 2, 3, 15, 16, 17, 500};
    for (long at = 505; at <= 520; ++at) accepted_bytes.push_back(at);  // every byte of a name across 512
    for (long block : {1, 254, 255, 256, 300}) accepted_bytes.push_back(block * 512 + 313);
    for (long accepted : accepted_bytes) {
        for (bool failed_not_short : {false, true}) {
            SCOPED_TRACE(std::to_string(accepted) + (failed_not_short ? " then a failed write" : " then a short one"));
            write_file("CUT.LST", old);
            fake_sys::reset();
            channels::ChannelTable table;
            channels::open_for_appending(table, "CUT.LST", 2);
            // The first block passes whole when the cut lies beyond it.
            fake_sys::Rule cut = rule_for("write");
            cut.skip = static_cast<int>(accepted / 512);
            if (failed_not_short) {
                cut.error = EIO;
            } else {
                cut.limit_size = accepted % 512;
            }
            fake_sys::add_rule(cut);
            int error = error_of([&] {
                for (int i = 0; i < name_count; ++i)
                    channels::write_line(table, 2, name_of(i));
                channels::close_all_files(table);
            });
            EXPECT_EQ(error, failed_not_short ? 57 : 61);
            EXPECT_EQ(error_of([&] { channels::close_all_files(table); }), 0);
            // Works out what reached the disk: whole blocks, then the cut.
            long reached = failed_not_short ? accepted / 512 * 512 : accepted;
            std::size_t whole = added.rfind("\r\n", static_cast<std::size_t>(reached) - 2);
            std::string kept = reached < 2 ? "" : added.substr(0, whole + 2);
            EXPECT_EQ(read_file("CUT.LST"), old + kept);
            // The next run's names go on lines of their own.
            fake_sys::reset();
            channels::open_for_appending(table, "CUT.LST", 2);
            channels::write_line(table, 2, "NEXT.COM");
            channels::close_all_files(table);
            EXPECT_EQ(read_file("CUT.LST"), old + kept + (kept.empty() ? "\r\n" : "") + "NEXT.COM\r\n");
        }
    }
}

// A line end's mark stands in the buffer until a later line ends at the
// same place. One long line leaves the first block's mark standing while
// the stamps go round, and a write cut short in the block they come back
// on keeps only the first line: the old mark is no line end of that block.
TEST_F(ChannelAppend, AMarkFromBeforeTheStampsWentRoundEndsNoLine) {
    const std::string long_line(256 * 512, 'X');
    write_file("CUT.LST", "");
    fake_sys::reset();
    channels::ChannelTable table;
    channels::open_for_appending(table, "CUT.LST", 2);
    fake_sys::Rule cut = rule_for("write");
    cut.skip = 255;
    cut.limit_size = 20;
    fake_sys::add_rule(cut);
    int error = error_of([&] {
        channels::write_line(table, 2, "NAME.TXT");
        channels::write_line(table, 2, long_line);
        channels::close_all_files(table);
    });
    EXPECT_EQ(error, 61);
    fake_sys::reset();
    // Shows at most the first 64 bytes, which tell a wrong cut.
    const std::string after = read_file("CUT.LST");
    EXPECT_EQ(after.substr(0, 64), "NAME.TXT\r\n") << after.size() << " bytes";
}

// Turns a picture of padding into bytes: # an end-of-file mark, . a NUL.
// The pictures mix them in no repeating order, so that bytes put back from
// the wrong place differ, with a mark wherever a whole name may end (0, 10
// and 30 bytes in), for the next run's names.
std::string padding_of(const std::string& picture) {
    std::string bytes;
    for (char c : picture) bytes += c == '#' ? '\x1a' : '\0';
    return bytes;
}

// A list whose text ends in end-of-file marks is appended to at the first
// of them: a write torn there leaves no byte of the torn name over them.
// The marks and NULs it overwrote come back, each in its place, the file
// keeps its size at the start, and the next run's names go at the first
// mark again.
TEST_F(ChannelAppend, ATornWriteOverTheEndOfFileMarksGivesThemBack) {
    const std::string text = "OLD.EXE\r\n";
    const struct {
        const char* what;
        std::string marks;
    } paddings[] = {
        {"marks alone", padding_of(std::string(40, '#'))},
        {"marks and NULs", padding_of("#.##..#..." "##.#.###.." "..#.#..##." "#...##.#.#")},
    };
    for (const auto& [what, marks] : paddings) {
        for (long accepted : {1L, 3L, 13L, 39L, 40L, 45L, 300L}) {
            for (bool failed_not_short : {false, true}) {
                SCOPED_TRACE(std::string(what) + ", " + std::to_string(accepted) +
                             (failed_not_short ? " then a failed write" : " then a short one"));
                write_file("CUT.LST", text + marks);
                fake_sys::reset();
                channels::ChannelTable table;
                channels::open_for_appending(table, "CUT.LST", 2);
                fake_sys::Rule cut = rule_for("write");
                if (failed_not_short) {
                    cut.error = EIO;
                } else {
                    cut.limit_size = accepted;
                }
                fake_sys::add_rule(cut);
                std::string names;
                error_of([&] {
                    for (int i = 0; i < 60; ++i) {
                        std::string name = "N" + std::to_string(100 + i) + ".TXT";
                        names += name + "\r\n";
                        channels::write_line(table, 2, name);
                    }
                    channels::close_all_files(table);
                });
                EXPECT_EQ(error_of([&] { channels::close_all_files(table); }), 0);
                std::size_t reached = failed_not_short ? 0 : static_cast<std::size_t>(accepted);
                std::size_t whole = reached < 2 ? std::string::npos : names.rfind("\r\n", reached - 2);
                std::string kept = whole == std::string::npos ? "" : names.substr(0, whole + 2);
                std::string expected = text + kept + (kept.size() < marks.size() ? marks.substr(kept.size()) : "");
                EXPECT_EQ(read_file("CUT.LST"), expected);
                fake_sys::reset();
                channels::open_for_appending(table, "CUT.LST", 2);
                channels::write_line(table, 2, "NEXT.COM");
                channels::close_all_files(table);
                // The name goes over the marks; those past it stay, as at
                // any append.
                std::string next = text + kept + "NEXT.COM\r\n";
                EXPECT_EQ(read_file("CUT.LST"),
                          next + (expected.size() > next.size() ? expected.substr(next.size()) : ""));
            }
        }
    }
}

}  // namespace
}  // namespace channels_test
