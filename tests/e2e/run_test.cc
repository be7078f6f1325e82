// Runs the program with standard output redirected and compares the list
// file and the output byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "harness.h"

namespace e2e {
namespace {

const std::string kUsage =
    "NAMEPIK V1.0\r\n"
    "USAGE:   NAMEPIK DRIVE:\\PATH\\SOURCE.TXT {DRIVE:\\PATH\\OUTPUT.TXT}\r\n"
    "where {} is optional.  Default is BADFILES.LST\r\n";

TEST(Usage, EmptyOrBlankTailWritesTheUsageAndTouchesNoFile) {
    // No argument at all, one of blanks, and two empty ones must all count as an empty tail.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"   "}, {"", ""}}) {
        ScratchDir dir;
        Outcome outcome = run_redirected(dir, args);
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.output, kUsage);
        EXPECT_TRUE(dir.names().empty());
    }
}

TEST(Scan, KeepsNamesOfFourToTwelveCharactersInOrder) {
    ScratchDir dir;
    // A kept name runs through the dot and up to three characters after it, blanks included, which
    // is why "A.C  123" gives "A.C  ". README has no dot. "A:\SETUP.EXE" just fits with 12
    // characters, while "ABCDEFGHI.TXT" has 13 and the path with its leading blanks is longer
    // still.
    dir.write("FILES.TXT",
              "COMMAND.COM   47845  04-09-91\r\n"
              "README  1024\r\n"
              "\r\n"
              "   C:\\DOS\\FORMAT.COM  infected\r\n"
              "A:\\SETUP.EXE  infected\r\n"
              ".BAT FILE\r\n"
              "ABCDEFGHI.TXT\r\n"
              "A.C  123\r\n"
              "LAST.TXT");  // a last line without a line end
    // The argument is in lower case and the file in upper case: names are matched without regard
    // to case.
    Outcome outcome = run_redirected(dir, {"files.txt"});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(dir.read("BADFILES.LST"),
              "COMMAND.COM\r\nA:\\SETUP.EXE\r\n.BAT\r\nA.C  \r\nLAST.TXT\r\n");
    // The summary counts the five names kept, not the nine lines read.
    EXPECT_EQ(outcome.output, scan_output({"COMMAND.COM", "A:\\SETUP.EXE", ".BAT", "A.C  ", "LAST.TXT",
                                           summary_line("5")}));
}

TEST(Scan, EmptySourceCreatesAnEmptyListAndCountsZero) {
    ScratchDir dir;
    dir.write("EMPTY.TXT", "");
    Outcome outcome = run_redirected(dir, {"EMPTY.TXT"});
    EXPECT_EQ(outcome.output, scan_output({summary_line("0")}));
    EXPECT_EQ(dir.read("BADFILES.LST"), "");
}

TEST(Scan, AppendsBehindWhatTheListAlreadyHolds) {
    ScratchDir dir;
    dir.write("SRC.TXT", "NEW.COM\r\n");
    dir.write("OUT.LST", "OLD.EXE\r\n");
    // The lower-case list name must find the existing OUT.LST, or the names would go to a second
    // file.
    Outcome outcome = run_redirected(dir, {"src.txt", "out.lst"});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(dir.read("OUT.LST"), "OLD.EXE\r\nNEW.COM\r\n");
    EXPECT_EQ(outcome.output, scan_output({"NEW.COM", summary_line("1")}));
    EXPECT_FALSE(dir.exists("BADFILES.LST"));
}

// The source literal is split after \x1a because a hex escape takes in every hex digit behind it,
// and the D and E of D.EXE are such digits.
TEST(Scan, LineRulesOfTheSource) {
    ScratchDir dir;
    // NUL dropped, CR alone ends a line, LF alone does not, 1Ah ends the file.
    dir.write("SRC.TXT", bytes("A.T\0XT\rB.COM\r\nX\r\n\nY.TXT\r\nC.EXE\x1a" "D.EXE\r\n"));
    Outcome outcome = run_redirected(dir, {"SRC.TXT"});
    // The lone LF stays in the list as the first byte of the name "\nY.TXT". X has no dot and is
    // dropped, and D.EXE lies behind the end mark, so four names are counted although the output
    // shows five lines.
    EXPECT_EQ(dir.read("BADFILES.LST"), "A.TXT\r\nB.COM\r\n\nY.TXT\r\nC.EXE\r\n");
    // On redirected output the LF inside a name is a line end: CR LF.
    EXPECT_EQ(outcome.output, scan_output({"A.TXT", "B.COM", "", "Y.TXT", "C.EXE", summary_line("4")}));
}

TEST(Scan, ControlBytesOfNamesPassToRedirectedOutputAsBytes) {
    ScratchDir dir;
    // The third line holds nothing but NULs. They are dropped, the line is empty, and the count
    // stays at 2.
    dir.write("SRC.TXT", bytes("\x1b[2J.COM\r\nA\x07.TXT\r\n\x00\x00\r\n"));
    Outcome outcome = run_redirected(dir, {"SRC.TXT"});
    EXPECT_EQ(dir.read("BADFILES.LST"), "\x1b[2J.COM\r\nA\x07.TXT\r\n");
    EXPECT_EQ(outcome.output, scan_output({"\x1b[2J.COM", "A\x07.TXT", summary_line("2")}));
}

TEST(Failures, MissingSourceIsReportedAndTheListIsNotCreated) {
    ScratchDir dir;
    Outcome outcome = run_redirected(dir, {"NONE.TXT"});
    EXPECT_EQ(outcome.exit_status, 53);
    EXPECT_EQ(outcome.output, scan_output({}) + report("File not found", "0158"));
    // The source is opened before the list, so a failure there leaves no empty list file behind.
    EXPECT_TRUE(dir.names().empty());
}

TEST(Failures, EmptyListPathAfterTheSourceWasOpened) {
    ScratchDir dir;
    dir.write("A.TXT", "X.COM\r\n");
    // The blank after the source name starts a second path that is empty, which is not the same as
    // giving none: the default list name is not used.
    Outcome outcome = run_redirected(dir, {"A.TXT "});
    EXPECT_EQ(outcome.exit_status, 52);
    // Offset 0167 belongs to opening the list, 0158 to opening the source, so the report also
    // shows how far the run came.
    EXPECT_EQ(outcome.output, scan_output({}) + report("Bad file name or number", "0167"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"A.TXT"});
}

TEST(Failures, ListNamingTheSourceIsAlreadyOpen) {
    ScratchDir dir;
    dir.write("A.TXT", "X.COM\r\n");
    // The two spellings name one file, so this must be noticed by the file and not by comparing
    // the arguments as text.
    Outcome outcome = run_redirected(dir, {"a.txt", "A.TXT"});
    EXPECT_EQ(outcome.output, scan_output({}) + report("File already open", "0167"));
    EXPECT_EQ(dir.read("A.TXT"), "X.COM\r\n");
}

TEST(Failures, LineTooLongForTheTextMemoryIsOutOfStringSpace) {
    ScratchDir dir;
    // The long line has no line end within the text memory; the run stops there and TWO.COM is
    // never read.
    dir.write("A.TXT", "ONE.COM\r\n" + std::string(100000, 'x') + "\r\nTWO.COM\r\n");
    Outcome outcome = run_redirected(dir, {"A.TXT"});
    EXPECT_EQ(outcome.output, scan_output({"ONE.COM"}) + report("Out of string space", "0182"));
    // The name kept before the failure reaches the list file.
    EXPECT_EQ(dir.read("BADFILES.LST"), "ONE.COM\r\n");
}

TEST(Failures, ReportWhileAListIsOpenStillWritesItsNames) {
    ScratchDir dir;
    // The hundred names take 1400 bytes, more than the 1024 that the disk-full test below shows
    // being held back, so both written and waiting names are covered.
    dir.write("A.TXT", numbered_lines(100, 1000) + std::string(40000, 'y'));
    Outcome outcome = run_redirected(dir, {"A.TXT"});
    EXPECT_EQ(outcome.exit_status, 14);
    EXPECT_EQ(dir.read("BADFILES.LST"), numbered_lines(100, 1000));
}


std::vector<std::string> numbered_names(int count) {
    std::vector<std::string> names;
    // Four digits give names of 12 characters, the longest that are kept, and lines of 14 bytes.
    for (int i = 0; i < count; ++i) names.push_back("NAME" + std::to_string(1000 + i) + ".TXT");
    return names;
}

// Serves as both source text and expected list, since each of these names is kept unchanged.
std::string as_lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\r\n";
    return text;
}

TEST(DiskFull, TheListKeepsTheWholeLinesThatWereAcceptedAndOneReportIsGiven) {
    ScratchDir dir;
    std::vector<std::string> names = numbered_names(100);  // 14 bytes each
    dir.write("A.TXT", as_lines(names));
    RunOptions options;
    // Writing past this limit raises SIGXFSZ, which by default ends the process. The normal exit
    // status 61 shows that the program outlives it and reports the error itself.
    options.file_size_limit = 512;
    Outcome outcome = run_redirected(dir, {"A.TXT"}, options);
    EXPECT_EQ(outcome.exit_status, 61);
    // The 1025th byte needs a second block, which the disk refuses: the
    // 74th name is never shown, and closing writes nothing more. The 37th
    // name did not reach the disk whole, and is cut off again.
    std::vector<std::string> shown(names.begin(), names.begin() + 73);
    // 73 names take 1022 bytes and still fit in 1024; the 74th would bring them to 1036.
    EXPECT_EQ(outcome.output, scan_output(shown) + report("Disk full", "01C6"));
    // 36 lines end at byte 504, within the limit of 512; the 37th would end at 518.
    EXPECT_EQ(dir.read("BADFILES.LST"), as_lines(names).substr(0, 36 * 14));
}

TEST(DiskFull, ClosingAfterAFatalErrorFailsInTurnWithTheSameAddress) {
    ScratchDir dir;
    std::vector<std::string> names = numbered_names(40);  // 560 bytes
    // 560 bytes are past the limit but too few to force a write during the scan. All forty names
    // are shown, and the refusal comes when the list is closed after the first report.
    dir.write("A.TXT", as_lines(names) + std::string(40000, 'x'));
    RunOptions options;
    options.file_size_limit = 512;
    Outcome outcome = run_redirected(dir, {"A.TXT"}, options);
    // The status is that of the second report, not of the first.
    EXPECT_EQ(outcome.exit_status, 61);
    EXPECT_EQ(outcome.output,
              scan_output(names) + report("Out of string space", "0182") + report("Disk full", "0182"));
    EXPECT_EQ(dir.read("BADFILES.LST"), as_lines(names).substr(0, 36 * 14));
}

// Another run holding the list file: this one stops before touching it.
TEST(Scan, ListFileLockedByAnotherRunIsPermissionDeniedAndUntouched) {
    ScratchDir dir;
    dir.write("SRC.TXT", "NEW.COM\r\n");
    dir.write("OUT.LST", "OLD.EXE\r\n\x1a");
    int held = ::open((dir.path + "/OUT.LST").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // Zeroed fields matter: a length of 0 locks through to the end of the file, and an F_OFD_SETLK
    // call requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // The lock belongs to this open file description, so held must stay open until the run is
    // over; closing it lets the lock go.
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
    Outcome outcome = run_redirected(dir, {"src.txt", "out.lst"});
    ::close(held);
    EXPECT_EQ(outcome.exit_status, 70);
    EXPECT_EQ(outcome.output, scan_output({}) + report("Permission denied", "0167"));
    // An append would have written over the end mark, so finding it still there shows that nothing
    // was changed.
    EXPECT_EQ(dir.read("OUT.LST"), "OLD.EXE\r\n\x1a");
}

}  // namespace
}  // namespace e2e
