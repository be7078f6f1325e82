// Runs the real program on a pseudo-terminal and reads what a terminal
// emulator makes of its output.
#pragma once

#include <cstdint>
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
    bool ended_before_late_keys = false;  // it ended before keys_at_prompt was typed
    Outcome outcome;
    std::string output;  // every byte the program wrote to the terminal

    const TerminalCell& at(int row, int column) const;
    std::string row_text(int row) const;  // UTF-8, trailing blanks dropped
};

struct TerminalRun {
    std::vector<std::string> args;
    int rows = 25, columns = 80;
    std::string shown_before;  // fed to the terminal before the program starts
    bool answer_cursor_query = true;
    std::string keys_while_running;    // typed once the program has drawn something
    std::string keys_on_prompt;        // typed the moment the key prompt shows
    std::string keys_at_prompt = "x";  // typed once the key prompt has waited
    std::string stdin_from_file;       // when set, standard input is this file
};

TerminalScreen run_in_terminal(const ScratchDir& dir, const TerminalRun& run);

// The PC colour a terminal palette index stands for.
int pc_colour_of(int terminal_index);

// A cell's PC colours as the terminal shows them.
struct Colours {
    int foreground, background;
    bool operator==(const Colours&) const = default;
};
Colours colours_at(const TerminalScreen& screen, int row, int column);

}  // namespace e2e
