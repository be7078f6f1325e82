#include "lifecycle/report.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace lifecycle {
namespace {

TEST(ErrorReport, ErrorsNameTheModuleAndTheAddress) {
    // The call site prints as four upper-case hex digits with leading zeros kept, after the fixed
    // block 0F3C. 0x0158 is kSiteOpenSource, the place in force while the source file is opened.
    EXPECT_EQ(error_report(0x1000 + 53, 0x0158),
              "\r\nFile not found in module NAMEPIK  at address 0F3C:0158\r\n");
    EXPECT_EQ(error_report(0x1000 + 52, 0x0167),
              "\r\nBad file name or number in module NAMEPIK  at address 0F3C:0167\r\n");
    EXPECT_EQ(error_report(0x1000 + 75, 0x00AB),
              "\r\nPath/File access error in module NAMEPIK  at address 0F3C:00AB\r\n");
}

TEST(ErrorReport, StartUpFailuresAreTheTextAlone) {
    // The call site 0x1234 must leave no trace: a start-up failure has no location part.
    EXPECT_EQ(error_report(kStartUpOutOfMemory, 0x1234), "\r\nOut of memory\r\n");
    EXPECT_EQ(error_report(kRequiresNewerDos, 0), "\r\nRequires DOS 2.10 or later\r\n");
}

TEST(ErrorReport, NumbersWithoutATextAreUnprintable) {
    EXPECT_EQ(error_report(0x1000 + 62, 0x0001),
              "\r\nUnprintable error in module NAMEPIK  at address 0F3C:0001\r\n");
    EXPECT_EQ(message_text(0x1000 + 200), "Unprintable error");
}

// The whole table, one line per entry in its order: the code as four
// hexadecimal digits, a blank, the text.
std::string table_listing() {
    std::string listing;
    for (const Message& message : kMessages) {
        char code[8];
        std::snprintf(code, sizeof code, "%04X ", static_cast<unsigned>(message.code));
        listing += code;
        listing += message.text;
        listing += '\n';
    }
    return listing;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
    std::uint64_t digest = 14695981039346656037u;
    for (unsigned char byte : bytes) digest = (digest ^ byte) * 1099511628211u;
    return digest;
}

// The table is the defined one, byte for byte: the digest below was taken
// of the defined entries written as table_listing writes them. A changed,
// lost, added or reordered entry changes it; the listing printed with the
// failure is the table to hold against the defined texts.
TEST(MessageTable, IsTheDefinedTableByteForByte) {
    std::string listing = table_listing();
    EXPECT_EQ(fnv1a_64(listing), 0x96214e2cac4b9198u) << listing;
}

// Every error number the program raises has a text of its own, and the
// texts a user meets most are spelt out here, so that a typo in one of
// them is named.
TEST(MessageTable, EveryErrorTheProgramRaisesHasItsText) {
    using namespace core;
    for (int number : {kIllegalFunctionCall, kOutOfMemory, kOutOfStringSpace, kDeviceTimeout, kDeviceFault, kOutOfPaper,
                       kBadFileNameOrNumber, kFileNotFound, kBadFileMode, kFileAlreadyOpen, kDeviceIoError, kDiskFull,
                       kBadRecordNumber, kBadFileName, kTooManyFiles, kDeviceUnavailable, kPermissionDenied, kDiskNotReady,
                       kDiskMediaError, kPathFileAccessError, kPathNotFound})
        EXPECT_NE(message_text(error_message_code(number)), message_text(kUnprintableError)) << number;
    struct Case {
        int number;
        const char* text;
    } cases[] = {
        {14, "Out of string space"}, {52, "Bad file name or number"}, {53, "File not found"},
        {55, "File already open"},   {57, "Device I/O error"},        {70, "Permission denied"},
        {72, "Disk-media error"},    {75, "Path/File access error"},  {76, "Path not found"},
    };
    for (const Case& c : cases) EXPECT_EQ(message_text(0x1000 + c.number), c.text) << c.number;
    EXPECT_EQ(message_text(kKeyPrompt), "Hit any key to return to system");
}

// A script reads the failure from the exit status: each report's error
// number, below the 126 and up that a shell keeps for itself and for
// signals; the start-up "Out of memory" is error 7 too.
TEST(ExitStatus, EachReportExitsWithItsErrorNumber) {
    struct Case {
        int code;
        int status;
    } cases[] = {
        {0, 0},
        {0x1000 + 5, 5},
        {0x1000 + 53, 53},
        {0x1000 + 61, 61},
        {0x1000 + 62, 62},  // no text of its own, still its number
        {0x1000 + 70, 70},
        {0x1000 + 76, 76},
        {kStartUpOutOfMemory, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(exit_status(c.code), c.status) << c.code;
    // Stops at 254 because 255 (0xFF) is the code of the "Unprintable error" text itself.
    for (int number = 1; number < 255; ++number) {
        int status = exit_status(0x1000 + number);
        // Numbers without a text are passed over here, so of those only 62, in the table above,
        // has its status pinned.
        if (message_text(0x1000 + number) == message_text(kUnprintableError)) continue;
        EXPECT_EQ(status, number);
        EXPECT_LT(status, 126) << number;
    }
    // This failure has no error number to compare with, so only the range is held: not 0, which
    // would read as success, and below 126.
    EXPECT_GT(exit_status(kRequiresNewerDos), 0);
    EXPECT_LT(exit_status(kRequiresNewerDos), 126);
}

}  // namespace
}  // namespace lifecycle
