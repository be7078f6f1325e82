// Tests file failures Linux rarely gives on demand, made by the test fake:
// each comes back as its error number.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "channels/channels.h"
#include "channels/test_support.h"

namespace channels_test {
namespace {

void fail(const char* name, int error, const std::string& path_part = "", int skip = 0, int times = 1) {
    fake_sys::Rule rule = rule_for(name);
    rule.error = error;
    rule.path_part = path_part;
    rule.skip = skip;
    rule.times = times;
    fake_sys::add_rule(rule);
}

class ChannelFailures : public ChannelTest {
protected:
    int first_line_error() {
        std::string line;
        return error_of([&] {
            if (!channels::source_at_end(table_, 1)) channels::read_line(table_, 1, memory_, line);
        });
    }
};

TEST_F(ChannelFailures, OpeningForReading) {
    write_file("SRC.TXT", "A\r\n");
    struct Row {
        int error;
        int expected;
    };
    const Row rows[] = {
        {ETXTBSY, 70}, {EAGAIN, 70}, {EACCES, 75}, {EPERM, 75}, {EMFILE, 53},
        {ELOOP, 53},   {EIO, 57},    {ENXIO, 68},  {ENODEV, 68}, {ENOTDIR, 76},
    };
    for (const Row& row : rows) {
        fake_sys::reset();
        fail("open", row.error, "SRC.TXT");
        EXPECT_EQ(open_reading("SRC.TXT"), row.expected) << "errno " << row.error;
    }
}

TEST_F(ChannelFailures, ReadingADiskFile) {
    write_file("SRC.TXT", "A\r\n");
    const std::pair<int, int> rows[] = {{EINVAL, 75}, {EAGAIN, 70}, {EIO, 57}, {ENXIO, 68}};
    for (auto [error, expected] : rows) {
        channels::close_all_files(table_);
        ASSERT_EQ(open_reading("SRC.TXT"), 0);
        fake_sys::reset();
        fail("read", error);
        EXPECT_EQ(first_line_error(), expected) << "errno " << error;
    }
}

TEST_F(ChannelFailures, ReadingACharacterDeviceIs57) {
    ASSERT_EQ(open_reading("\\dev\\null"), 0);
    fail("read", EINVAL);
    EXPECT_EQ(first_line_error(), 57);
}

TEST_F(ChannelFailures, OpeningForAppendingFirstAttempt) {
    write_file("LIST.LST", "");
    const std::pair<int, int> rows[] = {{EMFILE, 75}, {ENOTDIR, 76}, {EIO, 57}};
    for (auto [error, expected] : rows) {
        fake_sys::reset();
        fail("open", error, "LIST.LST");
        EXPECT_EQ(open_appending("LIST.LST"), expected) << "errno " << error;
    }
}

TEST_F(ChannelFailures, SharingViolationInBothAttemptsIs70) {
    write_file("LIST.LST", "");
    fail("open", ETXTBSY, "LIST.LST", 0, 2);
    EXPECT_EQ(open_appending("LIST.LST"), 70);
}

// Holds, for a list file that does not exist yet, the errno one of its
// opens fails with and the error that gives.
struct NewFileRow {
    const char* typed;     // the list path as given
    const char* prepared;  // the name the create gives it
    int error, expected;
};

TEST_F(ChannelFailures, CreatingTheListFile) {
    const NewFileRow rows[] = {
        {"new1.lst", "NEW1.LST", ENOSPC, 67},  // no room in the directory
        {"new2.lst", "NEW2.LST", EACCES, 75},
        {"new3.lst", "NEW3.LST", ENOENT, 53},
        {"new4.lst", "NEW4.LST", EMFILE, 75},
        // The name was taken meanwhile, so the open takes the file as it
        // stands; here nothing stands there.
        {"new5.lst", "NEW5.LST", EEXIST, 53},
    };
    for (const NewFileRow& row : rows) {
        fake_sys::reset();
        fail("open", row.error, row.prepared);
        EXPECT_EQ(open_appending(row.typed), row.expected) << "errno " << row.error;
        EXPECT_FALSE(std::filesystem::exists(row.prepared)) << "errno " << row.error;
    }
}

// The create passes, the reopening of the new file fails.
TEST_F(ChannelFailures, ReopeningTheCreatedFile) {
    const NewFileRow rows[] = {
        {"new1.lst", "NEW1.LST", EACCES, 75},
        {"new2.lst", "NEW2.LST", ENOENT, 53},
        {"new3.lst", "NEW3.LST", EMFILE, 75},
    };
    for (const NewFileRow& row : rows) {
        fake_sys::reset();
        fail("open", row.error, row.prepared, 1);
        EXPECT_EQ(open_appending(row.typed), row.expected) << "errno " << row.error;
        EXPECT_TRUE(std::filesystem::exists(row.prepared)) << "errno " << row.error;
    }
}

// Read-write access is refused; then the write-only attempt passes (0) or
// fails with the row's errno.
TEST_F(ChannelFailures, WriteOnlyAttempt) {
    write_file("LIST.LST", "KEEP");
    const std::pair<int, int> rows[] = {{0, 75}, {EACCES, 75}, {ETXTBSY, 70}, {ENOTDIR, 76}};
    for (auto [write_only, expected] : rows) {
        fake_sys::reset();
        fail("open", EACCES, "LIST.LST");
        if (write_only != 0) fail("open", write_only, "LIST.LST");
        EXPECT_EQ(open_appending("LIST.LST"), expected) << "errno " << write_only;
        EXPECT_EQ(read_file("LIST.LST"), "KEEP") << "errno " << write_only;
    }
}

TEST_F(ChannelFailures, FileVanishingBeforeTheWriteOnlyAttemptIsCreatedAgain) {
    write_file("VAN.LST", "");
    fail("open", EACCES, "VAN.LST");   // read-write refused
    fail("open", ENOENT, "VAN.LST");   // then gone
    fail("stat", ENOENT, "VAN.LST", 2);  // and missing when it is created again,
    fake_sys::Rule unlisted = rule_for("list_directory");  // and not in its folder's listing
    unlisted.limit_size = 0;
    unlisted.times = -1;
    fake_sys::add_rule(unlisted);
    fail("open", ENOSPC, "VAN.LST");   // where the create meets a full directory
    EXPECT_EQ(open_appending("VAN.LST"), 67);
}

// A listing that fails is that failure: an input/output error while the
// folder is read is a device error, not a file to create.
TEST_F(ChannelFailures, FailedFolderListing) {
    write_file("out.lst", "OLD");
    write_file("src.txt", "A.TXT\r\n");
    struct Row {
        int error, appending, reading;
    };
    // ENOMEM is "another code": 75 for the list, 53 for the source.
    // ENOENT: the folder itself has gone.
    const Row rows[] = {{EIO, 57, 57}, {EACCES, 75, 75}, {ENOMEM, 75, 53}, {ENOENT, 76, 76}};
    for (const Row& row : rows) {
        fake_sys::reset();
        fail("list_directory", row.error, "", 0, -1);
        EXPECT_EQ(open_appending("OUT.LST"), row.appending) << "errno " << row.error;
        EXPECT_EQ(open_reading("SRC.TXT"), row.reading) << "errno " << row.error;
    }
    EXPECT_FALSE(std::filesystem::exists("OUT.LST"));
    EXPECT_EQ(read_file("out.lst"), "OLD");
}

// A signal that interrupts any call (a folder listing on NFS or FUSE
// included) changes nothing: the call is made again.
TEST_F(ChannelFailures, InterruptedCallsAreMadeAgain) {
    const char* calls[] = {"open", "stat", "list_directory", "fstat", "lseek", "read", "write", "lock"};
    for (const char* name : calls) {
        fake_sys::reset();
        write_file("src.txt", "A.TXT\r\nB.TXT\r\n");
        write_file("out.lst", "OLD\r\n");
        fail(name, EINTR, "", 0, 2);
        std::string line;
        EXPECT_EQ(error_of([&] {
                      channels::open_for_reading(table_, "SRC.TXT", 1);
                      channels::open_for_appending(table_, "OUT.LST", 2);
                      while (!channels::source_at_end(table_, 1)) {
                          channels::read_line(table_, 1, memory_, line);
                          channels::write_line(table_, 2, line);
                      }
                      channels::close_all_files(table_);
                  }),
                  0)
            << name;
        EXPECT_EQ(read_file("out.lst"), "OLD\r\nA.TXT\r\nB.TXT\r\n") << name;
        int interrupted = 0;
        for (const fake_sys::Call& call : fake_sys::calls()) interrupted += call.error == EINTR;
        EXPECT_EQ(interrupted, 2) << name;
        channels::close_all_files(table_);
    }
}

// The lock on the list file: held elsewhere is Permission denied, the file
// untouched; a file system that cannot lock at all leaves the list usable.
TEST_F(ChannelFailures, LockingTheListFile) {
    struct Row {
        int error, expected;
    };
    const Row rows[] = {{EAGAIN, 70}, {EACCES, 70}, {ENOLCK, 70}, {EIO, 57},
                        {EINVAL, 0},  {EOPNOTSUPP, 0}, {ENOSYS, 0}};
    for (const Row& row : rows) {
        fake_sys::reset();
        write_file("LIST.LST", "OLD");
        fail("lock", row.error);
        EXPECT_EQ(open_appending("LIST.LST"), row.expected) << "errno " << row.error;
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
        EXPECT_EQ(read_file("LIST.LST"), "OLD") << "errno " << row.error;
    }
}

TEST_F(ChannelFailures, PositioningPointerMoveIs63) {
    write_file("LIST.LST", "OLD");
    for (int skip = 0; skip < 3; ++skip) {
        fake_sys::reset();
        channels::close_all_files(table_);
        fail("lseek", EINVAL, "", skip);
        EXPECT_EQ(open_appending("LIST.LST"), 63) << "move " << skip;
    }
    channels::close_all_files(table_);
    EXPECT_EQ(read_file("LIST.LST"), "OLD");
}

TEST_F(ChannelFailures, PositioningReadFailureIsAReadFailure) {
    write_file("LIST.LST", std::string(300, 'x'));
    fake_sys::Rule short_read = rule_for("read");  // the tail comes in two reads,
    short_read.limit_size = 10;
    fake_sys::add_rule(short_read);
    fail("read", EINVAL);  // the second of which fails
    EXPECT_EQ(open_appending("LIST.LST"), 75);
    channels::close_all_files(table_);  // what was read is not written back
    EXPECT_EQ(read_file("LIST.LST"), std::string(300, 'x'));
}

TEST_F(ChannelFailures, WritingADiskFile) {
    const std::pair<int, int> rows[] = {
        {EINVAL, 75}, {EAGAIN, 70}, {EROFS, 70}, {EIO, 57}, {ENXIO, 68}, {ENOSPC, 61}, {EFBIG, 61}, {EDQUOT, 61},
    };
    for (auto [error, expected] : rows) {
        fake_sys::reset();
        ASSERT_EQ(open_appending("LIST.LST"), 0);
        channels::write_line(table_, 2, "NAME.TXT");
        fail("write", error);
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), expected) << "errno " << error;
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
    }
    EXPECT_EQ(read_file("LIST.LST"), "");
}

TEST_F(ChannelFailures, WriteFailureWhileTheBufferFills) {
    ASSERT_EQ(open_appending("LIST.LST"), 0);
    fail("write", EINVAL);
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 2, std::string(600, 'x')); }), 75);
    // The bytes of the failed write-out are lost, and the line went no further.
    EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
    EXPECT_EQ(read_file("LIST.LST"), "");
}

TEST_F(ChannelFailures, WritingACharacterDeviceIs57) {
    ASSERT_EQ(open_appending("\\dev\\null"), 0);
    fail("write", EINVAL);
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 2, "A"); }), 57);
    fake_sys::Rule cut = rule_for("write");
    cut.limit_size = 0;
    fake_sys::add_rule(cut);
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 2, "A"); }), 57);
    // A device that took fewer bytes is closed at once, like a full disk.
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 2, "A"); }), 52);
}

TEST_F(ChannelFailures, ClosingFails) {
    write_file("SRC.TXT", "");
    // An interrupted close has closed the descriptor all the same: it is
    // neither a failure nor made again.
    write_file("LIST.LST", "");
    ASSERT_EQ(open_appending("LIST.LST"), 0);
    channels::write_line(table_, 2, "NAME.TXT");
    int list_fd = last_opened_fd();
    fail("close", EINTR);
    EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
    EXPECT_EQ(read_file("LIST.LST"), "NAME.TXT\r\n");
    int closes = 0;
    for (const fake_sys::Call& call : fake_sys::calls()) closes += call.name == "close" && call.fd == list_fd;
    EXPECT_EQ(closes, 1);
    EXPECT_LT(fcntl(list_fd, F_GETFD), 0);
    ASSERT_EQ(open_reading("SRC.TXT"), 0);
    fail("close", EINVAL);
    EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 75);
    ASSERT_EQ(open_reading("\\dev\\null"), 0);
    fail("close", EINVAL);
    EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 57);
    EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
}

// A close that finds the disk full (as a network file system or a quota
// tells it, once the bytes are written) is a full disk, as a write's; on a
// device it is the device's failure. The names written before stay.
TEST_F(ChannelFailures, ClosingOnAFullDiskIsDiskFull) {
    struct Row {
        int error, on_a_file, on_a_device;
    };
    const Row rows[] = {{ENOSPC, 61, 57}, {EDQUOT, 61, 57}, {EFBIG, 61, 57}, {EIO, 57, 57}};
    for (const Row& row : rows) {
        fake_sys::reset();
        write_file("LIST.LST", "OLD\r\n");
        ASSERT_EQ(open_appending("LIST.LST"), 0);
        channels::write_line(table_, 2, "NAME.TXT");
        fail("close", row.error);
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), row.on_a_file) << "errno " << row.error;
        EXPECT_EQ(read_file("LIST.LST"), "OLD\r\nNAME.TXT\r\n") << "errno " << row.error;
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), 0);
        ASSERT_EQ(open_appending("\\dev\\null"), 0);
        fail("close", row.error);
        EXPECT_EQ(error_of([&] { channels::close_all_files(table_); }), row.on_a_device) << "errno " << row.error;
    }
}

TEST_F(ChannelFailures, WrongDirectionIsBadFileMode) {
    write_file("SRC.TXT", "A\r\n");
    ASSERT_EQ(open_reading("SRC.TXT"), 0);
    ASSERT_EQ(open_appending("LIST.LST"), 0);
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 1, "X"); }), 54);
    EXPECT_EQ(error_of([&] { channels::source_at_end(table_, 2); }), 54);
}

}  // namespace
}  // namespace channels_test
