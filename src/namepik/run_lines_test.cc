// Whole runs of the command on random listings: the list file and the
// redirected screen text do not depend on where the source's reads end,
// so lines handed over in place give what lines taken a byte per read give.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "channels/test_support.h"
#include "namepik/driver.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

namespace namepik {
namespace {

using channels_test::read_file;
using channels_test::write_file;

struct Output {
    std::string list_file;
    std::string screen_text;
    bool operator==(const Output&) const = default;
};

class RunLines : public channels_test::InTempDir {
protected:
    // One run of "SRC.TXT OUT.LST" with standard output redirected to a
    // file, the source's reads cut to `read_size` bytes (0: as the system
    // gives them).
    Output run_with_reads_of(const std::string& listing, long long read_size) {
        write_file("SRC.TXT", listing);
        unlink("OUT.LST");
        int screen_file = open("SCREEN.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        fake_sys::reset();
        if (read_size > 0) {
            fake_sys::Rule rule = channels_test::rule_for("read");
            rule.times = -1;
            rule.limit_size = read_size;
            fake_sys::add_rule(rule);
        }
        auto run = std::make_unique<namepik::Run>();
        screen::ScreenStart found;
        found.redirected = true;
        screen::start_screen_with(run->screen, found);
        run->screen.console.output_handle = screen_file;
        int end = channels_test::error_of([&] { run_name_list(*run, " SRC.TXT OUT.LST\r"); });
        screen::end_screen(run->screen);
        fake_sys::reset();
        close(screen_file);
        EXPECT_EQ(end, 0) << "the run comes to its normal end, nothing thrown";
        return {read_file("OUT.LST"), read_file("SCREEN.OUT")};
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

// Names, line ends, NULs and marks at and around the edge of a full read
// buffer, behind a head of plain lines.
TEST_F(RunLines, ListFileAndScreenTextAroundTheFullBufferEdge) {
    const std::size_t edge = 64 * 1024;
    std::string head;
    while (head.size() + 64 < edge) head += "NAME" + std::to_string(head.size() % 9973) + ".TXT  1024  01-02-93\r\n";
    for (std::size_t before : {0, 1, 2, 3, 5, 8, 11, 12, 13, 16}) {
        std::string listing = head + std::string(edge - before - head.size(), 'P') +
                              channels_test::random_listing(200 + static_cast<unsigned>(before), 300);
        EXPECT_EQ(run_with_reads_of(listing, 0), run_with_reads_of(listing, 1)) << before << " before the edge";
    }
}

}  // namespace
}  // namespace namepik
