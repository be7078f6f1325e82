/*
 * Runs a table of command lines through command_line_request and checks that a help or version
 * request is seen only when the exact word stands alone.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(CommandLineRequest, OnlyTheWholeCommandLineAsksForAnAnswer) {
    using enum CommandLineRequest;
    struct Case {
        std::vector<const char*> args;  // after the program's name
        CommandLineRequest request;
    } cases[] = {
        {{"--help"}, kHelp},
        {{"--version"}, kVersion},
        {{}, kRun},
        {{"a.txt"}, kRun},
        {{"--help", "out.lst"}, kRun},  // a source named --help, and a list
        {{"a.txt", "--version"}, kRun},
        {{"--help", "--version"}, kRun},
        {{"./--help"}, kRun},  // the way to name a source called --help
        {{"--HELP"}, kRun},
        {{"--help "}, kRun},
        {{" --version"}, kRun},
        {{"-h"}, kRun},
        {{"-V"}, kRun},
        {{"--"}, kRun},
        {{"--versio"}, kRun},
    };
    for (const Case& c : cases) {
        // The program's name goes first because the function counts it: the empty row gives an
        // argc of 1, {"--help"} gives 2.
        std::vector<const char*> argv = {"namepik"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The brackets make stray blanks visible in a failure's message: "--help " is shown as
        // [--help ].
        std::string shown;
        for (const char* arg : c.args) shown += std::string("[") + arg + "]";
        EXPECT_EQ(command_line_request(static_cast<int>(argv.size()), argv.data()), c.request) << shown;
    }
}

}  // namespace
}  // namespace platform
