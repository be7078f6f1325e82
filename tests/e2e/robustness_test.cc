// Tests that whatever a listing or command tail holds, a run ends with its
// summary or one-line report, exit status 0 or the report's error number,
// never a crash or a hang.
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "../report_texts.h"
#include "harness.h"

namespace e2e {
namespace {

// Returns the error number of the report a failed run's output ends with,
// 0 for an output that ends otherwise.
int last_report_number(const std::string& output) {
    std::size_t at = output.rfind("\r\n", output.size() >= 3 ? output.size() - 3 : 0);
    if (at == std::string::npos) return 0;
    std::string last = output.substr(at + 2);
    for (const auto& text : report_texts::kReportTexts)
        if (last.rfind(std::string(text.text) + " in module NAMEPIK  at address ", 0) == 0) return text.number;
    return 0;
}

bool ends_properly(const std::string& output) {
    auto ends_with = [&](const std::string& tail) {
        return output.size() >= tail.size() && output.compare(output.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends_with(" files(s)\r\n")) return true;
    std::size_t last = output.rfind("\r\n", output.size() >= 3 ? output.size() - 3 : 0);
    return ends_with("\r\n") && last != std::string::npos &&
           output.find(" in module NAMEPIK  at address 0F3C:", last) != std::string::npos;
}

// Mixes bytes that the line rules, the name rule and the screen treat
// specially with ordinary ones.
std::string random_bytes(std::mt19937& random, std::size_t length) {
    static const std::string kMix = std::string("..\r\n\r\n\0\x1a\t\x1b\x07\x08\x0b\x0c\x1c\x1d\x1e\x1f\x7f\x9b\xff", 22) + "AB c:\\";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(kMix.size()) + 40);
    std::uniform_int_distribution<int> any(0, 255);
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        int choice = pick(random);
        bytes += choice < static_cast<int>(kMix.size()) ? kMix[static_cast<std::size_t>(choice)] : static_cast<char>(any(random));
    }
    return bytes;
}

TEST(Robustness, RandomListingsEndWithTheSummaryAndKeepTheirNames) {
    std::mt19937 random(20261222);
    for (int run = 0; run < 150; ++run) {
        ScratchDir dir;
        dir.write("SRC.TXT", random_bytes(random, std::uniform_int_distribution<std::size_t>(0, 3000)(random)));
        Outcome outcome = run_redirected(dir, {"SRC.TXT"});
        ASSERT_EQ(outcome.exit_status, 0) << run;
        ASSERT_TRUE(ends_properly(outcome.output)) << run;
        ASSERT_EQ(outcome.output.rfind(scan_output({}), 0), 0u) << run;
        std::string list = dir.read("BADFILES.LST");
        ASSERT_TRUE(list.empty() || list.substr(list.size() - 2) == "\r\n") << run;
        ASSERT_EQ(list.find('\x1a'), std::string::npos) << run;
        ASSERT_EQ(list.find('\0'), std::string::npos) << run;
    }
}

TEST(Robustness, RandomCommandTailsEndWithAReportOrTheUsage) {
    std::mt19937 random(1993);
    for (int run = 0; run < 150; ++run) {
        ScratchDir dir;
        dir.write("A.TXT", "ONE.COM\r\n");
        std::string tail = random_bytes(random, std::uniform_int_distribution<std::size_t>(1, 160)(random));
        // An argument cannot hold NUL; and no path may leave the scratch
        // directory (a list file could be created anywhere).
        std::erase_if(tail, [](char c) { return c == '\0' || c == '\\' || c == '/' || c == ':'; });
        Outcome outcome = run_redirected(dir, {tail});
        ASSERT_EQ(outcome.exit_status, last_report_number(outcome.output)) << run;
        ASSERT_TRUE(ends_properly(outcome.output) || outcome.output.find("NAMEPIK V1.0\r\n") == 0) << run;
        ASSERT_EQ(dir.read("A.TXT"), "ONE.COM\r\n") << run;
    }
}

// Raises memory from where the program can only just start, in 64 KiB
// steps of address space and 8 KiB of data: each run gives the start-up
// "Out of memory" alone or ends as runs do, never a crash.
TEST(Robustness, TooLittleMemoryIsTheStartUpOutOfMemoryOrAWholeRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#endif
    struct Limit {
        long RunOptions::*field;
        long step;
        const char* name;
    } limits[] = {{&RunOptions::address_space_limit, 64 * 1024, "address space"},
                  {&RunOptions::data_limit, 8 * 1024, "data"}};
    ScratchDir dir;
    for (const Limit& limit : limits) {
        // Finds the lowest limit at which the program runs at all.
        long floor = limit.step;
        for (;; floor += limit.step) {
            ASSERT_LT(floor, 64L << 20) << limit.name;
            RunOptions options;
            options.*limit.field = floor;
            Outcome answered = run_redirected(dir, {"--version"}, options);
            if (answered.exit_status == 0 && answered.output.rfind("namepik ", 0) == 0) break;
        }
        if (floor == limit.step)
            GTEST_SKIP() << "the " << limit.name << " limit does not take here (as under qemu-user)";
        int started = 0, refused = 0;
        for (long bytes = floor; bytes < floor + (limit.step * 128); bytes += limit.step) {
            dir.write("SRC.TXT", numbered_lines(200));
            if (dir.exists("BADFILES.LST")) std::remove((dir.path + "/BADFILES.LST").c_str());
            RunOptions options;
            options.*limit.field = bytes;
            Outcome outcome = run_redirected(dir, {"SRC.TXT"}, options);
            ASSERT_EQ(outcome.signal, 0) << limit.name << " limit " << bytes;
            ASSERT_EQ(outcome.exit_status, outcome.output == "\r\nOut of memory\r\n" ? 7 : last_report_number(outcome.output))
                << limit.name << " limit " << bytes;
            if (outcome.output == "\r\nOut of memory\r\n") {
                ++refused;
                EXPECT_FALSE(dir.exists("BADFILES.LST")) << limit.name << " limit " << bytes;
                continue;
            }
            ++started;
            ASSERT_TRUE(ends_properly(outcome.output)) << limit.name << " limit " << bytes;
            std::string list = dir.exists("BADFILES.LST") ? dir.read("BADFILES.LST") : "";
            EXPECT_EQ(list, numbered_lines(200).substr(0, list.size())) << limit.name << " limit " << bytes;
        }
        // The range holds both kinds of run, or it tested nothing.
        EXPECT_GT(refused, 0) << limit.name;
        EXPECT_GT(started, 0) << limit.name;
    }
}

}  // namespace
}  // namespace e2e
