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
    // Blanks before the period are dropped as well, since name and extension are trimmed
    // separately.
    EXPECT_EQ(fat_name("A   .TXT"), "A.TXT");
    EXPECT_EQ(fat_name("A.   "), "A");
    EXPECT_EQ(fat_name("A."), "A");
    EXPECT_EQ(fat_name(" A B.C D"), " A B.C D");  // leading and inner blanks stay
    EXPECT_EQ(fat_name("   "), "");
}

TEST(PlatformFatName, OnlyLettersAToZIgnoreCase) {
    EXPECT_TRUE(same_name_ignoring_case("readme.txt", "README.TXT"));
    // Both are two bytes long, so the size check passes and it is the second byte that differs;
    // bytes outside A to Z are compared as they are.
    EXPECT_FALSE(same_name_ignoring_case("\xc3\xa4", "\xc3\x84"));  // a-umlaut and A-umlaut
    EXPECT_FALSE(same_name_ignoring_case("A", "A "));
    // These two codes lie 32 apart, just as "A" and "a" do, so folding case by masking that bit
    // without checking for a letter would make them equal.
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
    // "SUB" has no exact match, so the listing supplies "Sub", and the result carries the spelling
    // on disk.
    PathLookup found = look_up_path(dos_ + "\\SUB\\FILE.TXT");
    EXPECT_EQ(found.fault.code, kDosOk);
    EXPECT_EQ(found.path, dir_ + "/Sub/file.txt");

    // The directory part takes its spelling from disk, while the new name keeps the caller's
    // letters and loses its trailing blank.
    PathLookup missing = look_up_path(dos_ + "\\SUB\\NEW.TX ");
    EXPECT_EQ(missing.fault.code, kDosFileNotFound);
    EXPECT_EQ(missing.path, dir_ + "/Sub/NEW.TX");  // where it is created

    EXPECT_EQ(look_up_path(dos_ + "\\NODIR\\A").fault.code, kDosPathNotFound);
    // FILE.TXT exists but is no directory, so nothing can be looked up below it.
    EXPECT_EQ(look_up_path(dos_ + "\\SUB\\FILE.TXT\\A").fault.code, kDosPathNotFound);
    // The final separator asks for a directory, so a missing last name is a missing path here, not
    // a file that could be created.
    EXPECT_EQ(look_up_path(dos_ + "\\SUB\\NODIR\\").fault.code, kDosPathNotFound);
    EXPECT_EQ(look_up_path("D:\\A").fault.code, kDosInvalidDrive);
    EXPECT_EQ(look_up_path("C:\\").path, "/");
    // Forward slashes separate names too, and the one at the end is kept in the result.
    EXPECT_EQ(look_up_path(dos_ + "/sub/").path, dir_ + "/Sub/");
}

// Each name is the entry with its own bytes where there is one, else the
// first that differs only in case, at every step of the path: whether the
// whole path is there as typed, only its folder, or neither. "DEEP" comes
// before "Deep" in byte order.
TEST_F(PlatformPathLookup, ExactNamesWinAndOthersAreFoundIgnoringCase) {
    for (const char* folder : {"/Two", "/Two/Deep", "/Two/DEEP", "/Two/Deep/Low"})
        std::filesystem::create_directory(dir_ + folder);
    for (const char* file : {"/Two/Deep/list.lst", "/Two/DEEP/list.lst", "/Two/Deep/Low/a.txt"})
        std::ofstream(dir_ + file) << "x";
    struct Row {
        const char* typed;
        int code;
        const char* path;  // under dir_
    };
    const Row rows[] = {
        {"\\Two\\Deep\\list.lst", kDosOk, "/Two/Deep/list.lst"},
        {"\\Two\\DEEP\\list.lst", kDosOk, "/Two/DEEP/list.lst"},
        {"\\TWO\\deep\\list.lst", kDosOk, "/Two/DEEP/list.lst"},
        {"\\Two\\Deep\\LIST.LST", kDosOk, "/Two/Deep/list.lst"},
        {"\\Two\\Deep\\LIST.LST ", kDosOk, "/Two/Deep/list.lst"},
        {"\\Two\\Deep \\list.lst", kDosOk, "/Two/Deep/list.lst"},
        {"\\Two\\Deep\\LOW\\A.TXT", kDosOk, "/Two/Deep/Low/a.txt"},
        {"\\Two\\DEEP\\LOW\\A.TXT", kDosPathNotFound, ""},
        {"\\Two\\Deep\\Low\\", kDosOk, "/Two/Deep/Low/"},
        {"\\Two\\Deep\\NEW.LST ", kDosFileNotFound, "/Two/Deep/NEW.LST"},
        {"\\Two\\deep\\NEW.LST", kDosFileNotFound, "/Two/DEEP/NEW.LST"},
        {"\\Two\\Deep\\NEW\\", kDosPathNotFound, ""},
        {"\\Two\\Deep\\list.lst\\A", kDosPathNotFound, ""},
    };
    for (const Row& row : rows) {
        PathLookup found = look_up_path(dos_ + row.typed);
        EXPECT_EQ(found.fault.code, row.code) << row.typed;
        if (row.code != kDosPathNotFound) {
            EXPECT_EQ(found.path, dir_ + row.path) << row.typed;
        }
    }
}

// A folder whose listing takes several reads: every name in it is found
// whatever read brings it.
TEST_F(PlatformPathLookup, NamesAreFoundInALongFolder) {
    std::filesystem::create_directory(dir_ + "/many");
    for (int i = 0; i < 400; ++i) std::ofstream(dir_ + "/many/f" + std::to_string(1000 + i) + ".txt") << "x";
    for (int i = 0; i < 400; ++i) {
        std::string number = std::to_string(1000 + i);
        PathLookup found = look_up_path(dos_ + "\\MANY\\F" + number + ".TXT");
        EXPECT_EQ(found.fault.code, kDosOk) << number;
        EXPECT_EQ(found.path, dir_ + "/many/f" + number + ".txt") << number;
    }
}

// The step matters as much as the number: EROFS is access denied on open but a critical error on
// transfer, and ENOSPC is a full directory on create but a short write on transfer.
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
        // Some rows have the code kDosOk and carry their failure in `critical` or `short_write`,
        // so failed() has to look beyond the code.
        EXPECT_TRUE(f.failed());
    }
    EXPECT_FALSE(fault_from_errno(0, FileStep::kOpen).failed());
    EXPECT_EQ(critical_error_number(Critical::kWriteProtect), 70);
    EXPECT_EQ(critical_error_number(Critical::kUnknownUnit), 68);
    EXPECT_EQ(critical_error_number(Critical::kGeneralFailure), 57);
}

}  // namespace
}  // namespace platform
