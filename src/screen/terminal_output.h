// Draws the model on standard output's terminal with its terminal database
// entry, in the glyphs of the locale's character set. Drawing lives in
// terminal_drawing.cc; taking, giving back and resizing the terminal in
// terminal_handover.cc.
#pragma once

#include <functional>
#include <string>

#include "platform/console.h"
#include "screen/model.h"
#include "screen/screen_state.h"

namespace screen {

// Shows a line on the terminal; a line of glyphs from the bottom row's
// first column, as each name of a scan is, is held back until a frame or
// another operation needs the cells (hold_line_back).
void terminal_show_line(Screen& screen, core::TextView text);
// Tells whether a line of glyphs no wider than the screen would be held
// back: the output draws frames and, after the first operation, the print
// position is at the region's bottom row, first column.
bool takes_lines_held_back(const Screen& screen);
// Tells whether hold_lines_back may be given lines now: they would be held
// back, and the rows are as wide as its blocks.
bool takes_line_blocks_held_back(const Screen& screen);

// Returns how many of a scan's names hold_lines_back may take now: those up
// to and including the output's next moment to draw (two operations a
// name), at most kMostNamesBeforeDraw. A name with a byte below
// kFirstGlyphByte goes through show_line instead.
inline constexpr std::size_t kMostNamesBeforeDraw = kOperationsPerDraw / 2 + 1;
inline constexpr unsigned kFirstGlyphByte = 0x20;
std::size_t names_before_draw(const Screen& screen);

// Takes the terminal over at start (modes, echo off) and finds its size and
// cursor, asking it where its entry says how. Runs meanwhile once, while
// the terminal answers.
void take_terminal_at_start(platform::Console& console, const TerminalCapabilities& capabilities, ScreenStart& found,
                            const std::function<void()>& meanwhile);

// Makes the terminal output's state for the model's size, in the charset's
// glyphs, with nothing known of what the terminal shows.
void start_terminal(Screen& screen, const TerminalCapabilities& capabilities, const std::string& charset,
                    bool colour_wanted);

}  // namespace screen
