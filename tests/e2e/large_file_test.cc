// Tests sparse files past 4 GiB, which a 32-bit build reaches only with
// 64-bit file offsets. Makes its own file calls through the explicit 64-bit
// ones, so that it sees the files as they are whatever the build's offsets.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <string>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

constexpr off64_t kFourGiB = 4LL << 30;

// Writes `bytes` at `offset` of the file, which is made `size` long.
bool write_sparse(const std::string& path, off64_t size, off64_t offset, const std::string& bytes) {
    int fd = open64(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool done = ftruncate64(fd, size) == 0 &&
                pwrite64(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    close(fd);
    return done;
}

off64_t size_of(const std::string& path) {
    struct stat64 info = {};
    return stat64(path.c_str(), &info) == 0 ? info.st_size : -1;
}

std::string read_at(const std::string& path, off64_t offset, std::size_t size) {
    std::string bytes(size, '\0');
    int fd = open64(path.c_str(), O_RDONLY);
    ssize_t got = fd < 0 ? -1 : pread64(fd, bytes.data(), size, offset);
    if (fd >= 0) close(fd);
    bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return bytes;
}

// A source of 5 GiB whose text ends at its first end-of-file mark, and a
// list file past 4 GiB whose last byte is such a mark: the list is read at
// its end, the mark is written over, and the name follows the old one.
TEST(LargeFiles, SourceAndListPastFourGiB) {
    // The files reach past the 1 GiB that test processes and runs are
    // limited to: this process may write to 5 GiB, the run to 1 MiB past
    // the list file's old end.
    constexpr off64_t kSourceSize = 5 * (1LL << 30);
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < static_cast<rlim_t>(kSourceSize))
        GTEST_SKIP() << "the hard file-size limit is below 5 GiB here";
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ScratchDir dir;
    const std::string source = dir.path + "/SRC.TXT", list = dir.path + "/BADFILES.LST";
    const off64_t old_end = kFourGiB + 5;
    const std::string old_tail = "OLD.TXT\r\n\x1A";
    if (!write_sparse(source, kSourceSize, 0, "ONE.COM\r\n\x1A") ||
        !write_sparse(list, old_end + static_cast<off64_t>(old_tail.size()), old_end, old_tail))
        GTEST_SKIP() << "this file system holds no sparse file past 4 GiB here: " << std::strerror(errno);

    RunOptions options;
    options.file_size_limit = old_end + (1LL << 20);
    Outcome outcome = run_redirected(dir, {"SRC.TXT"}, options);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.output, scan_output({"ONE.COM", summary_line("1")}));
    const std::string new_tail = "OLD.TXT\r\nONE.COM\r\n";
    EXPECT_EQ(size_of(list), old_end + static_cast<off64_t>(new_tail.size()));
    EXPECT_EQ(read_at(list, old_end, 64), new_tail);
}

}  // namespace
}  // namespace e2e
