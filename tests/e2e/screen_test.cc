// Runs the program on a pseudo-terminal and reads the screen back cell by
// cell through a terminal emulator.
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

// Every row ends in LF, so a blank row shows up in the expected text as an LF by itself.
std::string rows_text(const TerminalScreen& screen, int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) text += screen.row_text(row) + "\n";
    return text;
}

// Fills the terminal's first rows with numbered lines and leaves the cursor
// on cursor_row.
std::string terminal_showing_lines(int filled_rows, int cursor_row) {
    // Each row is reached by absolute position and not by line ends, so filling the bottom row
    // does not scroll the terminal.
    std::string shown;
    for (int row = 1; row <= filled_rows; ++row)
        shown += "\x1b[" + std::to_string(row) + ";1Hshell line " + std::to_string(row);
    return shown + "\x1b[" + std::to_string(cursor_row) + ";1H";
}

// kBright is expected for the names and the progress line, kGrey for cells beside them and for the
// usage text.
constexpr Colours kBanner = {14, 1}, kBright = {15, 0}, kGrey = {7, 0};

TEST(TerminalScreen, SetUpNamesAndSummary) {
    ScratchDir dir;
    dir.write("SRC.TXT", "COMMAND.COM   47845\r\nREADME\r\nA\tB.COM\r\n");
    TerminalRun run;
    run.args = {"src.txt"};
    // A terminal full of old text makes any row that was not cleared show up in the checks below.
    run.shown_before = terminal_showing_lines(25, 25);
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 0);

    EXPECT_EQ(screen.row_text(1), "                NamePik v1.1   06/01/93   File name list extractor");
    // The banner's colours stop at column 79, although its text is shorter; column 80 keeps the
    // plain ones.
    for (int column = 1; column <= 79; ++column) EXPECT_EQ(colours_at(screen, 1, column), kBanner) << column;
    EXPECT_EQ(colours_at(screen, 1, 80), kGrey);
    EXPECT_EQ(screen.row_text(2), "");
    EXPECT_EQ(screen.row_text(3), std::string(34, ' ') + "Working...");
    EXPECT_EQ(colours_at(screen, 3, 1), kBright);
    // 34 blanks and the ten characters of "Working..." end in column 44, so the colour must change
    // between 44 and 45.
    EXPECT_EQ(colours_at(screen, 3, 44), kBright);
    EXPECT_EQ(colours_at(screen, 3, 45), kGrey);
    // A tab in a name moves on to the next tab column.
    EXPECT_EQ(rows_text(screen, 4, 7), "COMMAND.COM\nA       B.COM\nAll Done!   Processed  2  files(s)\n\n");
    EXPECT_EQ(colours_at(screen, 4, 1), kBright);
    // Two names on rows 4 and 5 and the summary on row 6 leave the cursor on row 7.
    EXPECT_EQ(screen.cursor_row, 7);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_TRUE(screen.echo_was_on_at_end);
    EXPECT_EQ(dir.read("BADFILES.LST"), "COMMAND.COM\r\nA\tB.COM\r\n");
}

TEST(TerminalScreen, BytesOfANameNeverDriveTheTerminal) {
    ScratchDir dir;
    // The first name would clear the screen, the second would set the window title, and the third
    // holds bytes that are not valid UTF-8 text.
    dir.write("SRC.TXT", bytes("\x1b[2J.COM\r\n\x1b]0;X\x07.A\r\n\xe4\xe1.\x81\x7f\xff\r\n"));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    // The banner is still in place, so the first name did not clear the screen.
    EXPECT_EQ(screen.row_text(1).substr(16, 7), "NamePik");
    // ESC shows as its glyph; the bell byte rings and shows nothing.
    EXPECT_EQ(screen.row_text(4), "\u2190[2J.COM");
    // Eight bytes fill seven cells, as the bell takes none.
    EXPECT_EQ(screen.row_text(5), "\u2190]0;X.A");
    // The bytes are read as code page 437 and sent as UTF-8: E4h is the capital sigma, E1h the
    // sharp s, 81h the u umlaut, 7Fh the house and FFh a no-break space.
    EXPECT_EQ(screen.row_text(6), "\u03a3\u00df.\u00fc\u2302\u00a0");
    EXPECT_NE(screen.output.find('\a'), std::string::npos);
    // The program sends sequences of its own, so the search is for those of the names and not for
    // ESC alone.
    EXPECT_EQ(screen.output.find("\x1b[2J.COM"), std::string::npos);
    EXPECT_EQ(screen.output.find("\x1b]0;X"), std::string::npos);
}

TEST(TerminalScreen, MissingSourceReportThenKeyPrompt) {
    ScratchDir dir;
    TerminalRun run;
    run.args = {"NONE.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 53);
    // The report begins with a line end, which leaves row 4 blank although the cursor stood there.
    EXPECT_EQ(screen.row_text(4), "");
    EXPECT_EQ(screen.row_text(5), "File not found in module NAMEPIK  at address 0F3C:0158");
    EXPECT_EQ(screen.row_text(6), "");
    EXPECT_EQ(screen.row_text(7), "Hit any key to return to system");
    // The prompt ends its line before it waits, so the cursor is found below it.
    EXPECT_EQ(screen.cursor_row, 8);
    EXPECT_EQ(screen.cursor_column, 1);
    EXPECT_TRUE(screen.cursor_visible);
    EXPECT_TRUE(screen.echo_was_on_at_end);
    EXPECT_TRUE(dir.names().empty());
}

TEST(TerminalScreen, RedirectedInputMeansNoKeyPrompt) {
    ScratchDir dir;
    dir.write("KEYS", "x");
    TerminalRun run;
    run.args = {"NONE.TXT"};
    run.stdin_from_file = dir.path + "/KEYS";
    // No prompt is expected, so there is no key to send.
    run.keys_at_prompt = "";
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 53);
    EXPECT_EQ(screen.row_text(5), "File not found in module NAMEPIK  at address 0F3C:0158");
    EXPECT_EQ(screen.output.find("Hit any key"), std::string::npos);
    // The run ends straight after the report on row 5, without the blank row that comes before a
    // prompt.
    EXPECT_EQ(screen.cursor_row, 6);
}

TEST(TerminalScreen, UsageAtTheCursorWithoutClearing) {
    ScratchDir dir;
    TerminalRun run;
    // Nine rows are filled and the cursor is on the tenth, where the usage must begin; no
    // arguments are set, which is what asks for it.
    run.shown_before = terminal_showing_lines(9, 10);
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.row_text(9), "shell line 9");
    EXPECT_EQ(rows_text(screen, 10, 12),
              "NAMEPIK V1.0\n"
              "USAGE:   NAMEPIK DRIVE:\\PATH\\SOURCE.TXT {DRIVE:\\PATH\\OUTPUT.TXT}\n"
              "where {} is optional.  Default is BADFILES.LST\n");
    EXPECT_EQ(screen.row_text(13), "");
    EXPECT_EQ(screen.cursor_row, 13);
    EXPECT_EQ(colours_at(screen, 10, 1), kGrey);
}

TEST(TerminalScreen, UsageFromTheBottomRowScrollsRowsAboveIt) {
    ScratchDir dir;
    TerminalRun run;
    run.shown_before = terminal_showing_lines(25, 25);
    TerminalScreen screen = run_in_terminal(dir, run);
    // Rows 1 to 24 moved up by one before the first line, then by three.
    EXPECT_EQ(screen.row_text(1), "shell line 5");
    EXPECT_EQ(screen.row_text(20), "shell line 24");
    EXPECT_EQ(screen.row_text(21), "NAMEPIK V1.0");
    EXPECT_EQ(screen.row_text(23), "where {} is optional.  Default is BADFILES.LST");
    EXPECT_EQ(screen.row_text(24), "");
    // The bottom row lies outside the part that scrolls and keeps its old text.
    EXPECT_EQ(screen.row_text(25), "shell line 25");
    EXPECT_EQ(screen.cursor_row, 24);
}

TEST(TerminalScreen, TwentyOneNamesScrollTheRegionUnderTheBanner) {
    ScratchDir dir;
    // The names fill rows 4 to 24 and the summary goes on row 25. Its line end then scrolls once,
    // which pushes NAME1.TXT out.
    dir.write("SRC.TXT", numbered_lines(21));
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.row_text(1).substr(16, 12), "NamePik v1.1");
    // Scrolling starts at row 4, so the banner and the progress line stay.
    EXPECT_EQ(screen.row_text(3), std::string(34, ' ') + "Working...");
    EXPECT_EQ(screen.row_text(4), "NAME2.TXT");
    EXPECT_EQ(screen.row_text(23), "NAME21.TXT");
    EXPECT_EQ(screen.row_text(24), "All Done!   Processed  21  files(s)");
    EXPECT_EQ(screen.row_text(25), "");
    EXPECT_EQ(colours_at(screen, 25, 1), kBright);  // scrolled in with the current colours
    EXPECT_EQ(screen.cursor_row, 25);
}

TEST(TerminalScreen, ReportOnTheLastRowScrollsTheWholeTerminal) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(30) + std::string(40000, 'z'));  // the last line is too long
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    // After thirty names the cursor is on row 25 with NAME10.TXT on row 4. The blank line, the
    // report, another blank line and the prompt each scroll all 25 rows by one, so NAME11.TXT
    // moves from row 5 to row 1.
    EXPECT_EQ(screen.row_text(22), "Out of string space in module NAMEPIK  at address 0F3C:0182");
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.row_text(24), "Hit any key to return to system");
    EXPECT_EQ(screen.cursor_row, 25);
    // The banner has left the screen with the rest.
    EXPECT_EQ(screen.row_text(1), "NAME11.TXT");
}

TEST(TerminalScreen, ShorterTerminalEndsTheRegionOnItsLastRow) {
    ScratchDir dir;
    dir.write("SRC.TXT", numbered_lines(25));
    TerminalRun run;
    // Scrolling covers rows 4 to 24 here; a region ending on row 25 would not fit this terminal.
    run.rows = 24;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.row_text(1).substr(16, 12), "NamePik v1.1");
    EXPECT_EQ(screen.row_text(23), "All Done!   Processed  25  files(s)");
    EXPECT_EQ(screen.row_text(22), "NAME25.TXT");
    // NAME25.TXT is on row 22, eighteen rows below row 4, so the name on row 4 is number 25 - 18 =
    // 7.
    EXPECT_EQ(screen.row_text(4), "NAME7.TXT");
    EXPECT_EQ(screen.cursor_row, 24);
}

TEST(TerminalScreen, KeysTypedBeforeThePromptHasWaitedDoNotEndIt) {
    ScratchDir dir;
    TerminalRun run;
    run.args = {"NONE.TXT"};
    // Two sets of keys come too early: these during the run, and the next as soon as the prompt
    // shows. Neither may answer it, so a user who types ahead still gets to read the report.
    run.keys_while_running = "abc";
    run.keys_on_prompt = "\x03";  // Ctrl-C is a key, and this one comes too early
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_FALSE(screen.ended_before_late_keys);
    EXPECT_EQ(screen.outcome.exit_status, 53);
    // The early Ctrl-C must not end the program as an interrupt either.
    EXPECT_EQ(screen.outcome.signal, 0);
    EXPECT_EQ(screen.row_text(7), "Hit any key to return to system");
    // Nothing typed was echoed into the screen.
    EXPECT_EQ(screen.output.find("abc"), std::string::npos);
}

TEST(TerminalScreen, CtrlCAndCtrlBackslashAtThePromptAreKeys) {
    // A terminal normally turns these two bytes into SIGINT and SIGQUIT. Here they must arrive as
    // input, so the run ends with its own status and no signal.
    for (const char* key : {"\x03", "\x1c"}) {
        ScratchDir dir;
        TerminalRun run;
        run.args = {"NONE.TXT"};
        run.keys_at_prompt = key;
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_EQ(screen.outcome.exit_status, 53);
        EXPECT_EQ(screen.outcome.signal, 0);
        EXPECT_EQ(screen.cursor_row, 8);
    }
}


TEST(TerminalScreen, CtrlCWhileWaitingForInputGivesTheTerminalBack) {
    ScratchDir dir;
    // A FIFO without a writer keeps the run waiting for input after the screen is drawn, so the
    // key surely arrives in the middle of the run.
    ASSERT_EQ(mkfifo((dir.path + "/FEED.TXT").c_str(), 0666), 0);  // nobody ever writes to it
    TerminalRun run;
    run.args = {"FEED.TXT"};
    run.keys_while_running = "\x03";
    TerminalScreen screen = run_in_terminal(dir, run);
    // Away from the prompt Ctrl-C is still an interrupt, and the program ends by the signal
    // itself, so a parent process sees that it was interrupted.
    EXPECT_EQ(screen.outcome.signal, SIGINT);
    EXPECT_EQ(screen.row_text(3), std::string(34, ' ') + "Working...");
    EXPECT_TRUE(screen.cursor_visible);
    // Echo and cursor have to be restored before the signal ends the process, since nothing of the
    // program runs after that.
    EXPECT_TRUE(screen.echo_was_on_at_end);
    // The cursor is left below the progress line, where a shell can go on without writing over it.
    EXPECT_EQ(screen.cursor_row, 4);
    EXPECT_EQ(screen.output.find("Hit any key"), std::string::npos);
}

}  // namespace
}  // namespace e2e
