// Tests the summary's count through real runs, up to and past where single
// precision stops adding one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

// Returns the output's last line without its CR LF; there are always several.
std::string last_line(const std::string& text) {
    std::string body = text.substr(0, text.size() - 2);
    return body.substr(body.rfind("\r\n") + 2);
}

TEST(Counts, SummaryShowsTheCountAsItsNumberText) {
    struct Case {
        long names;
        const char* count_text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {123, "123"},
        {9999999, "9999999"},
        {10000000, "1E+07"},
        {16777216, "1.677722E+07"},
        // The count goes on and shows as the nearest single: 16,777,220.
        {16777219, "1.677722E+07"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::string line = "A.BC\r\n";
        std::string source;
        source.reserve(line.size() * static_cast<std::size_t>(c.names) + 16);
        for (long i = 0; i < c.names; ++i) source += line;
        source += "NONAME\r\n";
        dir.write("SRC.TXT", source);
        RunOptions options;
        options.output_file = dir.path + "/OUT";
        Outcome outcome = run_redirected(dir, {"SRC.TXT"}, options);
        EXPECT_EQ(outcome.exit_status, 0);
        std::string output = dir.read("OUT");
        EXPECT_EQ(last_line(output), summary_line(c.count_text)) << c.names;
        // Every name is written and shown, also past the last count.
        source.resize(source.size() - 8);
        EXPECT_EQ(output.size(), scan_output({}).size() + source.size() + summary_line(c.count_text).size() + 2);
        EXPECT_TRUE(dir.read("BADFILES.LST") == source) << c.names;
    }
}

// Past 2^24 names the count goes on: 16,777,230 shows as 1.677723E+07,
// where a single-precision count stopped at 1.677722E+07. The listing comes
// through a FIFO, so no file of that size is made for it.
TEST(Counts, CountPastTwoToTheTwentyFourThroughAFifo) {
    constexpr long kNames = 16777230;
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);
    RunOptions options;
    options.output_file = dir.path + "/OUT";
    Running running = start_redirected(dir, {"FEED.TXT"}, options);
    int feed = open((dir.path + "/FEED.TXT").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    std::string block;
    for (int i = 0; i < 100000; ++i) block += "A.BC\r\n";
    for (long sent = 0; sent < kNames; sent += 100000) {
        std::size_t lines = static_cast<std::size_t>(std::min<long>(100000, kNames - sent));
        const char* at = block.data();
        std::size_t left = lines * 6;
        while (left > 0) {
            ssize_t put = write(feed, at, left);
            ASSERT_GT(put, 0);
            at += put;
            left -= static_cast<std::size_t>(put);
        }
    }
    close(feed);
    Outcome outcome = wait_for(running);
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(last_line(dir.read("OUT")), summary_line("1.677723E+07"));
    struct stat list {};
    ASSERT_EQ(stat((dir.path + "/BADFILES.LST").c_str(), &list), 0);
    EXPECT_EQ(list.st_size, kNames * 6);
}

}  // namespace
}  // namespace e2e
