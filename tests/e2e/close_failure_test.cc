// Tests the list file's last close failing after a normal end on a
// terminal: the summary stays, the report follows, the key prompt waits
// before the screen is given back, and the names are in the list file.
#include <gtest/gtest.h>

#include <cerrno>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

TEST(CloseFailure, TheListFilesLastCloseOnATerminalIsReportedAndPrompted) {
    struct Row {
        int error, status;
        const char* report;
    };
    const Row rows[] = {
        {ENOSPC, 61, "Disk full"},
        {EDQUOT, 61, "Disk full"},
        {EFBIG, 61, "Disk full"},
        {EIO, 57, "Device I/O error"},
    };
    for (const Row& row : rows) {
        ScratchDir dir;
        dir.write("SRC.TXT", numbered_lines(3));
        dir.write("OUT.LST", "OLD.EXE\r\n");
        TerminalRun run;
        run.args = {"SRC.TXT", "OUT.LST"};
        run.seam_faults = "close:" + std::to_string(row.error) + ":0:1:4";  // the list file's descriptor
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_EQ(screen.outcome.exit_status, row.status) << row.report;
        EXPECT_EQ(dir.read("OUT.LST"), "OLD.EXE\r\n" + numbered_lines(3)) << row.report;
        EXPECT_EQ(screen.row_text(6), "NAME3.TXT") << row.report;
        EXPECT_EQ(screen.row_text(7), "All Done!   Processed  3  files(s)") << row.report;
        EXPECT_EQ(screen.row_text(8), "") << row.report;
        EXPECT_EQ(screen.row_text(9), std::string(row.report) + " in module NAMEPIK  at address 0F3C:0125")
            << row.report;
        EXPECT_EQ(screen.row_text(10), "") << row.report;
        EXPECT_EQ(screen.row_text(11), "Hit any key to return to system") << row.report;
        EXPECT_FALSE(screen.ended_before_late_keys) << row.report;
        EXPECT_EQ(screen.cursor_row, 12) << row.report;
        EXPECT_TRUE(screen.cursor_visible) << row.report;
        EXPECT_TRUE(screen.modes_as_found) << row.report;
    }
}

}  // namespace
}  // namespace e2e
