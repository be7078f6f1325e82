// Tests a run ended mid-name (full disk, file-size limit, SIGKILL) and the
// run after it: the list file holds whole lines only (a killed run's torn
// name on a line of its own), each second-run name on its own line, and
// both runs' names that reached the disk in order.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

const std::string kOld = "OLD.EXE\r\n";
const std::string kSecond = "NEXT1.COM\r\nNEXT2.COM\r\nNEXT3.COM\r\n";

// Returns the list after the second run, appended to what the first left.
std::string after_second_run(const std::string& left) {
    bool line_ended = left.empty() || left.back() == '\r' || left.back() == '\n';
    return left + (line_ended ? "" : "\r\n") + kSecond;
}

void run_second(const ScratchDir& dir, const std::string& list_path, const std::string& left) {
    dir.write("NEXT.TXT", kSecond);
    Outcome outcome = run_redirected(dir, {"NEXT.TXT", list_path});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(dir.read(list_path), after_second_run(left));
}

// Returns the whole lines of `text` that fit into its first `bytes` bytes.
std::string whole_lines(const std::string& text, std::size_t bytes) {
    std::size_t end = bytes < 2 ? std::string::npos : text.rfind("\r\n", bytes - 2);
    return end == std::string::npos ? "" : text.substr(0, end + 2);
}

TEST(TornNames, AFileSizeLimitInsideANameCutsThatNameOff) {
    const std::string first = numbered_lines(100, 1000);  // 14 bytes a line
    std::vector<long> room = {0, 1, 13, 14, 15, 1000, 1024, 1100};
    for (long at = 504; at <= 518; ++at) room.push_back(at);  // every byte of the name across 512
    for (long bytes : room) {
        SCOPED_TRACE(bytes);
        ScratchDir dir;
        dir.write("SRC.TXT", first);
        dir.write("OUT.LST", kOld);
        RunOptions options;
        options.file_size_limit = static_cast<long>(kOld.size()) + bytes;
        Outcome outcome = run_redirected(dir, {"SRC.TXT", "OUT.LST"}, options);
        EXPECT_EQ(outcome.exit_status, 61);
        std::string left = kOld + whole_lines(first, static_cast<std::size_t>(bytes));
        EXPECT_EQ(dir.read("OUT.LST"), left);
        run_second(dir, "OUT.LST", left);
    }
}

// A tmpfs of 64 KiB, most of it taken by a filler file, is a disk that
// fills at a page edge; old lists of 14 lengths put that edge on every
// byte of a name.
TEST(TornNames, AFullDiskInsideANameCutsThatNameOff) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string first = numbered_lines(400, 1000);  // 5600 bytes: more than the disk holds
    for (std::size_t lead = 0; lead < 14; ++lead) {
        SCOPED_TRACE(lead);
        ScratchDir dir;
        const std::string disk = dir.path + "/DISK";
        ASSERT_EQ(mkdir(disk.c_str(), 0777), 0);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        struct Unmount {
            std::string path;
            ~Unmount() { umount(path.c_str()); }
        } unmount{disk};
        // Fill all but one page.
        std::string filler(60 * 1024, 'f');
        dir.write("DISK/FILLER", filler);
        const std::string old = std::string(lead, '-') + kOld;
        dir.write("DISK/OUT.LST", old);
        dir.write("SRC.TXT", first);
        Outcome outcome = run_redirected(dir, {"SRC.TXT", "DISK\\OUT.LST"});
        EXPECT_EQ(outcome.exit_status, 61);
        std::string left = old + whole_lines(first, 4096 - old.size());
        EXPECT_EQ(dir.read("DISK/OUT.LST"), left);
        // Space is freed, and the next run appends.
        ASSERT_EQ(unlink((disk + "/FILLER").c_str()), 0);
        run_second(dir, "DISK/OUT.LST", left);
    }
}

// Makes lead lines of 6 and 7 bytes that add up to `bytes` (42 or more).
std::string lead_lines(std::size_t bytes) {
    std::size_t sevens = bytes % 6;
    std::string lines;
    for (std::size_t i = 0; i < sevens; ++i) lines += "AB.CD\r\n";
    for (std::size_t i = 0; i < (bytes - 7 * sevens) / 6; ++i) lines += "A.BC\r\n";
    return lines;
}

// The program writes the list in blocks of 512; killed while it waits for
// more of its source, the file ends where the first block ended, inside
// whichever name the lead lines put there.
TEST(TornNames, AKilledRunsTornNameStandsOnALineOfItsOwn) {
    for (std::size_t inside = 0; inside < 14; ++inside) {
        SCOPED_TRACE(inside);
        ScratchDir dir;
        dir.write("OUT.LST", kOld);
        ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
        std::size_t lead = 42 + (8 + 14 * 4 - inside - 42) % 14;  // 512 = 36 * 14 + 8
        std::string first = lead_lines(lead) + numbered_lines(60, 1000);
        ASSERT_EQ(lead_lines(lead).size(), lead);
        Running running = start_redirected(dir, {"FEED.TXT", "OUT.LST"});
        int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
        ASSERT_GE(feed, 0);
        ASSERT_EQ(write(feed, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        struct stat list {};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (stat((dir.path + "/OUT.LST").c_str(), &list) == 0 &&
               list.st_size < static_cast<off_t>(kOld.size() + 512) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        kill(running.pid, SIGKILL);
        Outcome outcome = wait_for(running);
        close(feed);
        EXPECT_EQ(outcome.signal, SIGKILL);
        std::string left = kOld + first.substr(0, 512);
        ASSERT_EQ(dir.read("OUT.LST"), left);
        run_second(dir, "OUT.LST", left);
    }
}

}  // namespace
}  // namespace e2e
