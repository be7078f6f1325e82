#include "platform/path_lookup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/dos_errors.h"
#include "support/scratch.h"

namespace platform {
namespace {

TEST(PlatformFatName, TrailingBlanksOfNameAndExtensionDropped) {
    EXPECT_EQ(fat_name("README "), "README");
    EXPECT_EQ(fat_name("A.TX "), "A.TX");
    EXPECT_EQ(fat_name("A   .TXT"), "A.TXT");
    EXPECT_EQ(fat_name("A.   "), "A");
    EXPECT_EQ(fat_name("A."), "A");
    EXPECT_EQ(fat_name(" A B.C D"), " A B.C D");  // leading and inner blanks stay
    EXPECT_EQ(fat_name("   "), "");
}

TEST(PlatformFatName, OnlyLettersAToZIgnoreCase) {
    EXPECT_TRUE(same_name_ignoring_case("readme.txt", "README.TXT"));
    EXPECT_FALSE(same_name_ignoring_case("\xc3\xa4", "\xc3\x84"));  // a-umlaut and A-umlaut
    EXPECT_FALSE(same_name_ignoring_case("A", "A "));
    EXPECT_FALSE(same_name_ignoring_case("[", "{"));
}

class PlatformPathLookup : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = scratch::make_folder("l");
        std::filesystem::create_directory(dir_ + "/Sub");
        std::ofstream(dir_ + "/Sub/file.txt") << "x";
        dos_ = "C:" + dir_;
        for (char& c : dos_)
            if (c == '/') c = '\\';
    }
    void TearDown() override { scratch::remove_tree(dir_); }
    std::string dir_;
    std::string dos_;
};

TEST_F(PlatformPathLookup, FindsEntriesAndTellsWhatIsMissing) {
    PathLookup found = look_up_path(dos_ + "\\SUB\\FILE.TXT");
    EXPECT_EQ(found.fault.code, kDosOk);
    EXPECT_EQ(found.path, dir_ + "/Sub/file.txt");

    PathLookup missing = look_up_path(dos_ + "\\SUB\\NEW.TX ");
    EXPECT_EQ(missing.fault.code, kDosFileNotFound);
    EXPECT_EQ(missing.path, dir_ + "/Sub/NEW.TX");  // where it is created

    EXPECT_EQ(look_up_path(dos_ + "\\NODIR\\A").fault.code, kDosPathNotFound);
    EXPECT_EQ(look_up_path(dos_ + "\\SUB\\FILE.TXT\\A").fault.code, kDosPathNotFound);
    EXPECT_EQ(look_up_path(dos_ + "\\SUB\\NODIR\\").fault.code, kDosPathNotFound);
    EXPECT_EQ(look_up_path("D:\\A").fault.code, kDosInvalidDrive);
    EXPECT_EQ(look_up_path("C:\\").path, "/");
    EXPECT_EQ(look_up_path(dos_ + "/sub/").path, dir_ + "/Sub/");
}

TEST(PlatformDosErrors, LinuxFailuresSortedIntoDosOutcomes) {
    struct Row {
        int error;
        FileStep step;
        int code;
        int extended;
        Critical critical;
        bool short_write;
    };
    const Row rows[] = {
        {ENOENT, FileStep::kOpen, kDosFileNotFound, 0, Critical::kNone, false},
        {ENOTDIR, FileStep::kOpen, kDosPathNotFound, 0, Critical::kNone, false},
        {EACCES, FileStep::kOpen, kDosAccessDenied, 0, Critical::kNone, false},
        {EISDIR, FileStep::kOpen, kDosAccessDenied, 0, Critical::kNone, false},
        {EROFS, FileStep::kOpen, kDosAccessDenied, 0, Critical::kNone, false},
        {EROFS, FileStep::kTransfer, kDosOk, 0, Critical::kWriteProtect, false},
        {ETXTBSY, FileStep::kOpen, kDosAccessDenied, kExtendedSharingViolation, Critical::kNone, false},
        {EAGAIN, FileStep::kTransfer, kDosAccessDenied, kExtendedSharingViolation, Critical::kNone, false},
        {ENOLCK, FileStep::kTransfer, kDosAccessDenied, kExtendedLockViolation, Critical::kNone, false},
        {ENOSPC, FileStep::kCreate, kDosAccessDenied, kExtendedNoRoomInDirectory, Critical::kNone, false},
        {ENOSPC, FileStep::kTransfer, kDosOk, 0, Critical::kNone, true},
        {EFBIG, FileStep::kTransfer, kDosOk, 0, Critical::kNone, true},
        {EDQUOT, FileStep::kTransfer, kDosOk, 0, Critical::kNone, true},
        {EIO, FileStep::kTransfer, kDosOk, 0, Critical::kGeneralFailure, false},
        {ENXIO, FileStep::kOpen, kDosOk, 0, Critical::kUnknownUnit, false},
        {ENODEV, FileStep::kOpen, kDosOk, 0, Critical::kUnknownUnit, false},
        {EMFILE, FileStep::kOpen, kDosNoFreeHandle, 0, Critical::kNone, false},
        {ELOOP, FileStep::kOpen, kDosOtherCode, 0, Critical::kNone, false},
    };
    for (const Row& row : rows) {
        DosFault f = fault_from_errno(row.error, row.step);
        EXPECT_EQ(f.code, row.code) << "errno " << row.error;
        EXPECT_EQ(f.extended, row.extended) << "errno " << row.error;
        EXPECT_EQ(f.critical, row.critical) << "errno " << row.error;
        EXPECT_EQ(f.short_write, row.short_write) << "errno " << row.error;
        EXPECT_TRUE(f.failed());
    }
    EXPECT_FALSE(fault_from_errno(0, FileStep::kOpen).failed());
    EXPECT_EQ(critical_error_number(Critical::kWriteProtect), 70);
    EXPECT_EQ(critical_error_number(Critical::kUnknownUnit), 68);
    EXPECT_EQ(critical_error_number(Critical::kGeneralFailure), 57);
}

}  // namespace
}  // namespace platform
