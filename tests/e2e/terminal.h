// Runs the real program on a pseudo-terminal and reads what a terminal
// emulator makes of its output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

struct TerminalCell {
    std::uint32_t glyph = ' ';  // Unicode code point (0 for an empty cell)
    int foreground = -1;        // palette index 0-15 as the terminal holds it; -1 default
    int background = -1;
    bool blink = false;
};

struct TerminalScreen {
    int rows = 0, columns = 0;
    std::vector<TerminalCell> cells;
    int cursor_row = 0, cursor_column = 0;  // 1-based
    bool cursor_visible = true;
    bool echo_was_on_at_end = false;
    bool modes_as_found = false;  // the terminal's modes are those it had before the program
    bool ended_before_late_keys = false;  // it ended before keys_at_prompt was typed
    int keys_at_prompt_typed = 0;  // how often keys_at_prompt was typed
    // When keys_at_prompt was first typed, the cursor stood right behind
    // the prompt: the prompt was still waiting.
    bool prompt_waiting_for_keys = false;
    // With shell_holds_terminal: the bytes left in the terminal's input
    // once the program has ended, which the shell would read next.
    std::string left_in_input;
    Outcome outcome;
    std::string output;  // every byte the program wrote to the terminal

    const TerminalCell& at(int row, int column) const;
    std::string row_text(int row) const;  // UTF-8, trailing blanks dropped
};

struct TerminalRun {
    std::vector<std::string> args;
    // The program's environment is the test's with TERM=xterm-256color,
    // LC_ALL=C.UTF-8 and without NO_COLOR; then each "NAME=value" here is set, and each "NAME"
    // alone removed.
    std::vector<std::string> environment;
    int rows = 25, columns = 80;
    // The emulator takes UTF-8; false: it is an 8-bit terminal, which
    // takes bytes 80h-9Fh for controls.
    bool emulator_utf8 = true;
    std::string shown_before;  // fed to the terminal before the program starts
    bool answer_cursor_query = true;
    // The terminal's answers reach the program this much later, as over a
    // slow or far link; keys_after_answer arrive right behind each one.
    int answer_delay_ms = 0;
    std::string keys_after_answer;
    // When set, an answer's bytes after its third come this much later
    // still, as a link may cut it in two.
    int answer_rest_delay_ms = 0;
    std::string keys_while_running;    // typed once the program has drawn something
    std::string keys_on_prompt;        // typed the moment the key prompt shows
    std::string keys_at_prompt = "x";  // typed once the key prompt has waited
    int prompt_wait_ms = 600;          // how long it has waited then
    std::string stdin_from_file;       // when set, standard input is this file
    std::string shown_after;           // fed to the terminal after the program has ended
    // The program runs under a small job-control shell, in a process group
    // of its own (in the foreground unless started in the background).
    // When the program stops, the shell takes the terminal, writes
    // shell_on_stop, and waits to be told to bring the program back.
    bool under_shell = false;
    bool started_in_background = false;
    std::string shell_on_stop;
    // When set, the program runs over the test seam with these failures
    // (RunOptions::seam_faults).
    std::string seam_faults;
    // Under the shell: once the program has ended, the shell writes its
    // prompt, kShellPrompt, and holds the terminal until finish has read
    // what is left in the terminal's input.
    bool shell_holds_terminal = false;
    long long file_size_limit = test_limits::kFileSize;  // RLIMIT_FSIZE, as RunOptions's
};

inline constexpr const char* kShellPrompt = "shell$ ";

TerminalScreen run_in_terminal(const ScratchDir& dir, const TerminalRun& run);

// Runs the program on a terminal that the test acts on meanwhile, as a user
// or shell would: it resizes it, stops and continues the program, writes on
// it. Saves lines scrolled off the top and brings them back when the
// terminal grows, as terminal emulators and tmux do.
struct TerminalSession {
    TerminalSession(const ScratchDir& dir, const TerminalRun& run);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Reads the program's output until text has come since the last call
    // that waited for something (or timeout); true when it came.
    bool read_until(const std::string& text, int timeout_ms = 10000);
    // Reads until some row of the terminal shows text (or timeout).
    bool read_until_shown(const std::string& text, int timeout_ms = 10000);
    // Reads until nothing more has come for quiet_ms.
    void read_until_quiet(int quiet_ms = 300);
    // Resizes the terminal; the system tells the program (SIGWINCH).
    void resize(int rows, int columns);
    // Sends a signal to the terminal's foreground process group, as the
    // terminal itself does.
    void signal_foreground(int signal_number);
    // Under the shell: gives the program the terminal and continues it, as
    // `fg` does.
    void bring_to_foreground();
    void type(const std::string& keys);
    // Writes bytes on the terminal as another program (a shell) would.
    void show(const std::string& bytes);
    bool echo_on() const;
    // With shell_holds_terminal: waits for the answers on their way, then
    // returns what waits in the terminal's input for its next reader.
    std::string input_waiting();
    // Returns what the terminal shows now.
    TerminalScreen screen() const;
    // Returns everything the program wrote so far.
    const std::string& output() const;
    // Lets the program run to its end as run_in_terminal does (keys at the
    // prompt included), then shows shown_after; returns the final screen.
    TerminalScreen finish();

    struct State;
    State* state;
};

// Opens the FIFO at path for writing once the program has opened it for
// reading, reading the program's output meanwhile; -1 when it never does.
int open_feed(TerminalSession& session, const std::string& path);

// Returns a folder holding en_US.ISO-8859-1 and en_US.ISO-8859-15, made once
// per test process with localedef (Debian's locales package); a run takes
// one with LOCPATH=<folder> and LC_ALL=<name>. Returns "" and sets *why_not
// when they cannot be made.
const std::string& eight_bit_locales(std::string* why_not);

// Appends a code point's UTF-8 bytes, as row_text gives a glyph.
void append_utf8(std::string& out, std::uint32_t code);

// Returns the PC colour a terminal palette index stands for.
int pc_colour_of(int terminal_index);

// A cell's PC colours as the terminal shows them.
struct Colours {
    int foreground, background;
    bool operator==(const Colours&) const = default;
};
// Returns a cell's colours.
Colours colours_at(const TerminalScreen& screen, int row, int column);

// Tells how the screen differs from the rows of text (one per row, trailing
// blanks dropped) and every cell's colours: "" when alike, else the first
// differences found.
std::string screen_differences(const TerminalScreen& screen, const std::vector<std::string>& rows,
                               const std::function<Colours(int row, int column)>& colours);

// Does the same against another screen, cell for cell and colour for colour.
std::string screen_differences(const TerminalScreen& screen, const TerminalScreen& expected);

}  // namespace e2e
