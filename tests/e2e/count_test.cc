// The summary's count through real runs, up to where single precision stops
// counting.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// The output's last line, without its CR LF; the output always has several.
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
        {16777219, "1.677722E+07"},  // the count stays at 16,777,216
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

}  // namespace
}  // namespace e2e
