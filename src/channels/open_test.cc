// Tests opening real files for reading and for appending.
#include <gtest/gtest.h>

#include <string>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "channels/channels.h"
#include "channels/test_support.h"

namespace channels_test {
namespace {

class ChannelOpen : public ChannelTest {
protected:
    // Reads the first line of channel 1.
    std::string first_line() {
        std::string line;
        channels::read_line(table_, 1, memory_, line);
        return line;
    }
};

TEST_F(ChannelOpen, ReadingFindsNamesWithoutRegardToCase) {
    ASSERT_EQ(mkdir("Sub", 0777), 0);
    write_file("Sub/readme.txt", "lower\r\n");
    EXPECT_EQ(open_reading("SUB\\README.TXT"), 0);
    EXPECT_EQ(first_line(), "lower");
}

TEST_F(ChannelOpen, ExactNameWinsElseFirstInByteOrder) {
    write_file("readme.txt", "lower\r\n");
    write_file("Readme.txt", "mixed\r\n");
    EXPECT_EQ(open_reading("readme.txt"), 0);  // prepared to README.TXT: no exact entry
    EXPECT_EQ(first_line(), "mixed");
    channels::close_all_files(table_);
    write_file("README.TXT", "upper\r\n");
    EXPECT_EQ(open_reading("readme.txt"), 0);
    EXPECT_EQ(first_line(), "upper");
}

TEST_F(ChannelOpen, TrailingBlanksAreNotPartOfTheName) {
    write_file("README", "readme\r\n");
    write_file("A.TX", "atx\r\n");
    EXPECT_EQ(open_reading("README "), 0);
    EXPECT_EQ(first_line(), "readme");
    EXPECT_EQ(open_reading("a.tx ", 3), 0);
    std::string line;
    channels::read_line(table_, 3, memory_, line);
    EXPECT_EQ(line, "atx");
}

TEST_F(ChannelOpen, LongLinuxNamesCannotBeReached) {
    write_file("verylongname.txt", "x");
    EXPECT_EQ(open_reading("verylongname.txt"), 64);
    EXPECT_EQ(open_reading("verylongname"), 53);  // VERYLONG.NAM
}

TEST_F(ChannelOpen, ReadingFailures) {
    ASSERT_EQ(mkdir("dir", 0777), 0);
    write_file("plain", "x");
    EXPECT_EQ(open_reading("missing.txt"), 53);
    EXPECT_EQ(open_reading("nodir\\a.txt"), 76);
    EXPECT_EQ(open_reading("plain\\a.txt"), 76);  // a file on the way
    EXPECT_EQ(open_reading("dir"), 75);           // a directory is no source
    EXPECT_EQ(open_reading("e:\\a.txt"), 53);     // no such drive
    EXPECT_EQ(open_reading(""), 52);
}

TEST_F(ChannelOpen, UnreadableSourceIsError75) {
    if (std::string why = why_nobody_cannot_reach(); !why.empty()) GTEST_SKIP() << why;
    write_file("secret.txt", "x");
    ASSERT_EQ(chmod("secret.txt", 0), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_reading(table_, "secret.txt", 1); }, true), 75);
}

TEST_F(ChannelOpen, ChannelNumbers) {
    write_file("A.TXT", "x");
    EXPECT_EQ(open_reading("A.TXT", 0), 52);
    EXPECT_EQ(open_reading("A.TXT", 256), 52);
    EXPECT_EQ(open_reading("A*.TXT", 0), 64);  // the path is prepared first
    EXPECT_EQ(open_reading("A.TXT", 255), 0);
    EXPECT_EQ(open_reading("A.TXT", 255), 55);
    EXPECT_EQ(open_appending("B.LST", 255), 55);
    EXPECT_EQ(open_appending("", 0), 52);
    EXPECT_EQ(error_of([&] { channels::source_at_end(table_, 7); }), 52);
}

TEST_F(ChannelOpen, MissingListFileIsCreatedUnderItsPreparedNameAndStaysEmpty) {
    mode_t old = umask(027);
    EXPECT_EQ(open_appending("new.tx "), 0);
    umask(old);
    channels::close_all_files(table_);
    struct stat info;
    ASSERT_EQ(stat("NEW.TX", &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(ChannelOpen, ListFileFoundWithoutRegardToCase) {
    write_file("names.lst", "OLD\r\n");
    EXPECT_EQ(open_appending("NAMES.LST"), 0);
    channels::write_line(table_, 2, "NEW");
    channels::close_all_files(table_);
    EXPECT_EQ(read_file("names.lst"), "OLD\r\nNEW\r\n");
    EXPECT_FALSE(std::filesystem::exists("NAMES.LST"));
}

TEST_F(ChannelOpen, AppendingFailures) {
    ASSERT_EQ(mkdir("dir", 0777), 0);
    EXPECT_EQ(open_appending("nodir\\a.lst"), 76);
    EXPECT_EQ(open_appending("dir"), 75);
    EXPECT_EQ(open_appending("e:\\a.lst"), 75);
    EXPECT_EQ(open_appending(""), 52);
}

TEST_F(ChannelOpen, ReadOnlyListFileIsError75AndUntouched) {
    write_file("ro.lst", "KEEP");
    ASSERT_EQ(chmod("ro.lst", 0444), 0);
    EXPECT_EQ(error_in_child(
                  [&] {
                      channels::open_for_appending(table_, "ro.lst", 2);
                      channels::write_line(table_, 2, "X");
                      channels::close_all_files(table_);
                  },
                  true),
              75);
    EXPECT_EQ(read_file("ro.lst"), "KEEP");
}

TEST_F(ChannelOpen, WriteOnlyListFileIsError75) {
    if (std::string why = why_nobody_cannot_reach(); !why.empty()) GTEST_SKIP() << why;
    write_file("wo.lst", "KEEP");
    ASSERT_EQ(chmod("wo.lst", 0222), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_appending(table_, "wo.lst", 2); }, true), 75);
    // Gives back the read mode before reading: only root reads past it.
    ASSERT_EQ(chmod("wo.lst", 0644), 0);
    EXPECT_EQ(read_file("wo.lst"), "KEEP");
}

TEST_F(ChannelOpen, ListFileInAReadOnlyDirectoryIsError75) {
    if (std::string why = why_nobody_cannot_reach(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(mkdir("ro", 0555), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_appending(table_, "ro\\a.lst", 2); }, true), 75);
    EXPECT_FALSE(std::filesystem::exists("ro/A.LST"));
}

// A folder that can be searched but not listed: the exact name is still
// found, and a name that only the listing could find is the listing's
// refusal, never a missing file: the list file is not split in two.
TEST_F(ChannelOpen, UnlistableFolderIsAnAccessErrorNeverAMissingFile) {
    if (std::string why = why_nobody_cannot_reach(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(mkdir("wx", 0777), 0);
    write_file("wx/out.lst", "OLD\r\n");
    write_file("wx/SRC.TXT", "A.TXT\r\n");
    write_file("wx/low.txt", "A.TXT\r\n");
    ASSERT_EQ(chmod("wx", 0333), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_reading(table_, "wx\\SRC.TXT", 1); }, true), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_reading(table_, "wx\\LOW.TXT", 1); }, true), 75);
    EXPECT_EQ(error_in_child([&] { channels::open_for_appending(table_, "wx\\OUT.LST", 2); }, true), 75);
    ASSERT_EQ(chmod("wx", 0111), 0);
    EXPECT_EQ(error_in_child([&] { channels::open_for_reading(table_, "wx\\LOW.TXT", 1); }, true), 75);
    ASSERT_EQ(chmod("wx", 0777), 0);
    EXPECT_FALSE(std::filesystem::exists("wx/OUT.LST"));
    EXPECT_EQ(read_file("wx/out.lst"), "OLD\r\n");
}

// Memory runs out for the channel's buffer while small allocations still
// succeed: the open fails with error 7 and leaves the channel closed.
TEST_F(ChannelOpen, NoMemoryForTheChannelIsError7) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    write_file("A.TXT", "x");
    int error = error_in_child([&] {
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        rlim_t in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        struct rlimit limit = {in_use + (4u << 20), in_use + (4u << 20)};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(240);
        // Under an emulator (qemu-user) the limit may be taken and ignored,
        // and the loop below would fill the machine. The probe is a system
        // call: a compiler may drop an allocation that is only freed again.
        void* beyond = mmap(nullptr, 64u << 20, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (beyond != MAP_FAILED) {
            munmap(beyond, 64u << 20);
            _exit(243);
        }
        std::vector<void*> blocks;
        blocks.reserve(1 << 16);
        // Takes large blocks first, which the allocator maps on their own,
        // then small ones from what is left, until no read buffer fits.
        while (void* block = malloc(256 * 1024)) blocks.push_back(block);
        while (void* block = malloc(16 * 1024)) blocks.push_back(block);
        if (blocks.size() < 4) _exit(241);
        free(blocks[blocks.size() - 1]);
        free(blocks[blocks.size() - 2]);
        channels::ChannelTable table;
        int opened = error_of([&] { channels::open_for_reading(table, "A.TXT", 1); });
        if (opened == 7 && error_of([&] { channels::source_at_end(table, 1); }) != 52) _exit(242);
        core::raise_error(opened);
    });
    if (error == 243) GTEST_SKIP() << "the address-space limit does not take here (as under qemu-user)";
    EXPECT_EQ(error, 7);
}

// The list file is held for the run: a second run that appends to it at
// the same time would interleave its blocks with the first run's.
TEST_F(ChannelOpen, ListFileHeldByAnotherRunIsError70AndUntouched) {
    write_file("OUT.LST", "OLD\x1a");
    ASSERT_EQ(open_appending("out.lst"), 0);
    channels::ChannelTable other;
    EXPECT_EQ(error_of([&] { channels::open_for_appending(other, "OUT.LST", 2); }), 70);
    if (folder_reached_from_the_root())
        EXPECT_EQ(error_of([&] { channels::open_for_appending(other, "\\" + dir_.substr(1) + "\\out.lst", 3); }), 70);
    else
        std::printf("not tried: the path from the root, as TMPDIR holds names longer than 8.3\n");
    EXPECT_EQ(error_of([&] { channels::write_line(other, 2, "LOST.TXT"); }), 52);
    // Reading is not appending: the file can still be read.
    EXPECT_EQ(error_of([&] { channels::open_for_reading(other, "OUT.LST", 1); }), 0);
    channels::write_line(table_, 2, "KEPT.TXT");
    channels::close_all_files(table_);
    channels::close_all_files(other);
    EXPECT_EQ(read_file("OUT.LST"), "OLD\r\nKEPT.TXT\r\n");
    // Once the first run has closed it, the next one may append.
    EXPECT_EQ(error_of([&] { channels::open_for_appending(other, "OUT.LST", 2); }), 0);
}

// Two runs that find no list file create it at once, and one of them loses
// the create: it opens the file the other made, and appends to it or finds
// it held, as if the file had been there from the start.
TEST_F(ChannelOpen, ListFileCreatedByAnotherRunMeanwhileIsOpenedAsItStands) {
    for (bool held_by_the_other : {false, true}) {
        int other = -1;
        // The create is the first open try: the file is missing, so the
        // open before it never reaches the system.
        fake_sys::set_before_try([&](const char* name, int) {
            if (std::string(name) != "open" || other >= 0) return;
            other = ::open("OUT.LST", O_RDWR | O_CREAT | O_EXCL, 0666);
            ASSERT_EQ(::write(other, "OLD.EXE\r\n", 9), 9);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            if (held_by_the_other) {
                ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);
            }
        });
        int error = open_appending("out.lst");
        fake_sys::set_before_try({});
        if (held_by_the_other) {
            EXPECT_EQ(error, 70);
        } else {
            EXPECT_EQ(error, 0);
            channels::write_line(table_, 2, "NEW.COM");
            channels::close_all_files(table_);
        }
        ::close(other);
        EXPECT_EQ(read_file("OUT.LST"), held_by_the_other ? "OLD.EXE\r\n" : "OLD.EXE\r\nNEW.COM\r\n");
        ASSERT_EQ(unlink("OUT.LST"), 0);
    }
}

// A block device named as the list file (a mistyped disk partition) is
// refused as a directory is, and nothing reaches it; as a source too. A
// loop device over a scratch file stands for the disk.
TEST_F(ChannelOpen, BlockDeviceIsRefusedAsADirectoryIsAndUntouched) {
    if (geteuid() != 0) GTEST_SKIP() << "a loop device needs root";
    int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) GTEST_SKIP() << "no loop devices here: " << std::strerror(errno);
    int number = ioctl(control, LOOP_CTL_GET_FREE);
    ::close(control);
    if (number < 0) GTEST_SKIP() << "no free loop device: " << std::strerror(errno);
    const std::string disk(64 * 1024, 'D');
    write_file("DISK.IMG", std::string("OLD.EXE\r\n\x1A") + disk.substr(10));
    const std::string before = read_file("DISK.IMG");
    const std::string device = "/dev/loop" + std::to_string(number);
    int backing = ::open("DISK.IMG", O_RDWR | O_CLOEXEC);
    int loop = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(backing, 0);
    ASSERT_GE(loop, 0) << device;
    if (ioctl(loop, LOOP_SET_FD, backing) != 0) {
        ::close(loop);
        ::close(backing);
        GTEST_SKIP() << "cannot bind " << device << ": " << std::strerror(errno);
    }
    // Lets the loop device go with its last descriptor, whatever the test
    // meets on the way.
    struct loop_info64 status {};
    status.lo_flags = LO_FLAGS_AUTOCLEAR;
    ioctl(loop, LOOP_SET_STATUS64, &status);
    std::string dos_path = "\\dev\\loop" + std::to_string(number);
    EXPECT_EQ(open_appending(dos_path), 75);
    EXPECT_EQ(error_of([&] { channels::write_line(table_, 2, "NEW.COM"); }), 52);
    EXPECT_EQ(open_reading(dos_path), 75);
    channels::close_all_files(table_);
    ioctl(loop, LOOP_CLR_FD, 0);
    ::close(loop);
    ::close(backing);
    EXPECT_TRUE(read_file("DISK.IMG") == before);
}

// A program that is running cannot be written: a sharing violation.
TEST_F(ChannelOpen, RunningProgramAsListFileIsError70) {
    std::filesystem::copy_file("/bin/sleep", "SLEEPER");
    ASSERT_EQ(chmod("SLEEPER", 0755), 0);
    pid_t running = fork();
    if (running == 0) {
        execl("./SLEEPER", "SLEEPER", "10", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the program runs.
    for (int i = 0; i < 200; ++i) {
        std::error_code ignored;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(running) + "/exe", ignored);
        if (exe.filename() == "SLEEPER") break;
        usleep(10000);
    }
    EXPECT_EQ(open_appending("sleeper"), 70);
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
}

class ChannelSameFile : public ChannelOpen {
protected:
    void SetUp() override {
        ChannelOpen::SetUp();
        write_file("A.TXT", "SOURCE\r\n");
        ASSERT_EQ(open_reading("a.txt"), 0);
    }
    void TearDown() override {
        channels::close_all_files(table_);
        EXPECT_EQ(read_file(dir_ + "/A.TXT"), "SOURCE\r\n");
        ChannelOpen::TearDown();
    }
};

TEST_F(ChannelSameFile, SamePreparedTextIsError55) {
    EXPECT_EQ(open_appending("A.TXT"), 55);
    EXPECT_EQ(open_appending(".\\A.TXT"), 55);
    EXPECT_EQ(open_appending("SUB\\..\\a.txt"), 55);
}

TEST_F(ChannelSameFile, AnotherSpellingIsError55) {
    std::string absolute = dir_ + "/a.txt";  // slashes prepare to another text
    if (folder_reached_from_the_root())
        EXPECT_EQ(open_appending(absolute), 55);
    else
        std::printf("not tried: the path from the root, as TMPDIR holds names longer than 8.3\n");
    EXPECT_EQ(open_appending("A.TXT "), 55);
}

TEST_F(ChannelSameFile, LinksToTheSourceAreError55) {
    ASSERT_EQ(symlink("A.TXT", "LINK.TXT"), 0);
    ASSERT_EQ(link("A.TXT", "HARD.TXT"), 0);
    EXPECT_EQ(open_appending("LINK.TXT"), 55);
    EXPECT_EQ(open_appending("HARD.TXT"), 55);
}

TEST_F(ChannelSameFile, AnotherFileIsFine) {
    EXPECT_EQ(open_appending("B.LST"), 0);
}

}  // namespace
}  // namespace channels_test
