#include "channels/prepare_path.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "channels/test_support.h"

namespace channels_test {
namespace {

// Makes a place where C: has `directory` (WORK\sub unless told) as current
// directory and no other drive has one.
channels::CurrentPlace test_place(std::string directory = "WORK\\sub") {
    channels::CurrentPlace place;
    place.drive = 'C';
    // Captured by copy: a reference to the parameter would dangle once the place is returned.
    place.directory_of = [directory](char drive, core::Text& out) {
        if (drive != 'C') return false;
        out = directory;
        return true;
    };
    return place;
}

struct Case {
    const char* path;
    const char* prepared;  // or nullptr when `error` is expected
    int error = 0;
};

// Returns the prepared path, or "error N".
std::string prepared(const std::string& path, const channels::CurrentPlace& place) {
    std::string result;
    int error = error_of([&] { result = channels::prepare_path(path, place); });
    return error ? "error " + std::to_string(error) : result;
}

TEST(ChannelPreparePath, Table) {
    // Folding fills eight characters, then opens the extension by itself: VERYLONGNAME gives
    // VERYLONG, a period and NAM, and the last E is dropped. A period typed after that, as in
    // VERYLONGNAME.LST, is a second one and refused. The count goes by bytes: in the last row A to
    // G and C3 fill the eight places, so A9 lands in the extension.
    const Case cases[] = {
        {"a.txt", "C:\\WORK\\sub\\A.TXT"},
        {"A.TXT", "C:\\WORK\\sub\\A.TXT"},
        {".\\A.TXT", "C:\\WORK\\sub\\A.TXT"},
        {"SUB\\..\\A.TXT", "C:\\WORK\\sub\\A.TXT"},
        {"A.TXT ", "C:\\WORK\\sub\\A.TXT"},  // the blank is a fourth extension character
        {"README ", "C:\\WORK\\sub\\README "},
        {"A.TX ", "C:\\WORK\\sub\\A.TX "},
        {"B.LST C", "C:\\WORK\\sub\\B.LST"},
        {"ABCDEFGH", "C:\\WORK\\sub\\ABCDEFGH"},
        {"ABCDEFGH.TXT", "C:\\WORK\\sub\\ABCDEFGH.TXT"},
        {"ABCDEFGHI", "C:\\WORK\\sub\\ABCDEFGH.I"},
        {"ABCDEFGH.", "C:\\WORK\\sub\\ABCDEFGH."},  // the ninth character is the period
        {"VERYLONGNAME", "C:\\WORK\\sub\\VERYLONG.NAM"},
        {"VERYLONGNAME.LST", nullptr, 64},
        {"LONGDIRECTORY\\..\\x", "C:\\WORK\\sub\\X"},  // ".." after a folded name
        {"LONGDIRECTORY\\y", "C:\\WORK\\sub\\LONGDIRE.CTO\\Y"},
        {"..\\X", "C:\\WORK\\X"},
        {"..\\..\\X", "C:\\X"},
        {"..\\..\\..\\X", nullptr, 64},
        {"\\..\\X", nullptr, 64},
        {"\\a.txt", "C:\\A.TXT"},
        {"/dir/a.txt", "C:/DIR/A.TXT"},  // separators stay as typed
        {"c:x", "C:\\WORK\\sub\\X"},
        {"C:", "C:\\WORK\\sub\\"},
        {"C:\\", "C:\\"},
        {"d:x", nullptr, 68},  // a drive with a relative path
        {"D:\\X", "D:\\X"},
        {"D:", nullptr, 68},
        {"SUB\\.", "C:\\WORK\\sub\\SUB\\"},
        {"A\tB", nullptr, 64},
        {" LPT1:", nullptr, 64},
        {"AB:C", nullptr, 64},
        {"a:b", nullptr, 68},  // "a:" is a drive letter
        {"A*B", nullptr, 64},
        {"A?.TXT", nullptr, 64},
        {"A.TX*", nullptr, 64},
        {"A.TXTX*", nullptr, 64},  // a dropped wildcard still marks the name
        {"*\\B", "C:\\WORK\\sub\\*\\B"},
        {"A.B.C", nullptr, 64},
        {"A.TXT.", nullptr, 64},
        {".X", nullptr, 64},
        {"...", nullptr, 64},
        {"SUB\\.X\\A", nullptr, 64},
        {"\xc3\xa9.txt", "C:\\WORK\\sub\\\xc3\xa9.TXT"},
        {"ABCDEFG\xc3\xa9", "C:\\WORK\\sub\\ABCDEFG\xc3.\xa9"},
    };
    channels::CurrentPlace place = test_place();
    for (const Case& c : cases) {
        std::string expected = c.prepared ? c.prepared : "error " + std::to_string(c.error);
        EXPECT_EQ(prepared(c.path, place), expected) << "path <" << c.path << ">";
    }
}

TEST(ChannelPreparePath, RefusedCharactersAnywhereInTheRest) {
    channels::CurrentPlace place = test_place();
    for (char c : std::string("\"+,:;<=>[]|\x01\x1f")) {
        // Third place, so that the colon cannot end a drive letter as it does in "a:b".
        EXPECT_EQ(prepared(std::string("AB") + c + "C", place), "error 64") << int(c);
        // Here it would be a fourth extension character, which folding drops; it is refused all
        // the same.
        EXPECT_EQ(prepared(std::string("A.TXT") + c, place), "error 64") << int(c);
    }
}

TEST(ChannelPreparePath, LongestPreparedPathIs129Characters) {
    channels::CurrentPlace place = test_place();
    std::string deep = "\\";  // "C:\" and 61 directories "D\": 125 characters
    for (int i = 0; i < 61; ++i) deep += "D\\";
    EXPECT_EQ(prepared(deep + "ABCD", place).size(), 129u);
    EXPECT_EQ(prepared(deep + "ABCDE", place), "error 64");
    // Characters dropped by the folding do not count.
    std::string shallower = deep;
    // One "D\" less leaves 123 characters. AB.CDEFG folds to the six of AB.CDE and makes 129,
    // where the text as typed would make 131.
    shallower.resize(shallower.size() - 2);
    EXPECT_EQ(prepared(shallower + "AB.CDEFG", place).size(), 129u);
    // Nor do names that ".." takes away again.
    EXPECT_EQ(prepared(deep + "XYZ\\..\\ABCD", place).size(), 129u);
}

TEST(ChannelPreparePath, CurrentDirectoryCountsTowardsTheLimit) {
    std::string directory(118, 'w');  // "C:\" + 118 + "\" = 122
    channels::CurrentPlace place = test_place(directory);
    // Seven more characters make exactly 129, so the directory counts at its full 118 and is not
    // folded to 8.3.
    EXPECT_EQ(prepared("ABC.TXT", place).size(), 129u);
    EXPECT_EQ(prepared("ABCD.TXT", place), "error 64");
    EXPECT_EQ(prepared("C:", test_place(std::string(140, 'w'))), "error 64");
}

TEST(ChannelPreparePath, CurrentDirectoryAtTheRoot) {
    // An empty directory means the root: no second backslash appears, and ".." has nothing to take
    // away.
    EXPECT_EQ(prepared("a", test_place("")), "C:\\A");
    EXPECT_EQ(prepared("..\\a", test_place("")), "error 64");
}

class ChannelPreparePathSystem : public InTempDir {};

TEST_F(ChannelPreparePathSystem, CurrentDirectoryAsLinuxGivesIt) {
    // Lower case, a blank and ten characters: the system's directory name is kept as it is, and
    // just the typed part is raised and folded.
    ASSERT_EQ(mkdir("Mixed Case", 0777), 0);
    ASSERT_EQ(chdir("Mixed Case"), 0);
    EXPECT_EQ(channels::prepare_path("x.txt"), dos_dir() + "\\Mixed Case\\X.TXT");
    EXPECT_EQ(channels::prepare_path("e:\\x"), "E:\\X");
}

TEST_F(ChannelPreparePathSystem, RemovedWorkingDirectoryIsError68) {
    ASSERT_EQ(mkdir("gone", 0777), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // The process still stands in the removed directory, so the system has no path to give for it.
    // A path from the root does not need one and still works.
    ASSERT_EQ(rmdir((dir_ + "/gone").c_str()), 0);
    EXPECT_EQ(error_of([] { channels::prepare_path("A.TXT"); }), 68);
    EXPECT_EQ(channels::prepare_path("\\A.TXT"), "C:\\A.TXT");
}

}  // namespace
}  // namespace channels_test
