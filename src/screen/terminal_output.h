// The terminal output: the model drawn on the terminal of standard output
// with the capabilities of its entry in the terminal database, in the
// glyphs of the locale's character set. Its operations are the terminal
// output's table (screen_state.h): the drawing (terminal_drawing.cc) and the
// terminal's changes, taken at start, given back and taken again, resized
// (terminal_handover.cc).
#pragma once

#include <functional>
#include <string>

#include "platform/console.h"
#include "screen/model.h"
#include "screen/screen_state.h"

namespace screen {

// The terminal output's show_line: a line of glyphs shown from the bottom
// row's first column, as every name of a scan is, is held back until a
// frame or another operation needs the cells (hold_line_back).
void terminal_show_line(Screen& screen, core::TextView text);
// Whether a line would be held back, were it of glyphs alone and no
// wider than the screen: the output draws frames and the print position
// is at the region's bottom row, first column, after the first operation.
bool takes_lines_held_back(const Screen& screen);
// Whether hold_lines_back may be given lines now: they would be held
// back, and the rows are as wide as its blocks.
bool takes_line_blocks_held_back(const Screen& screen);

// The draw pace for a scan's names held back together: how many may be
// given to hold_lines_back now, those up to the output's next moment to
// draw (two operations for each name), that one included; never
// more than kMostNamesBeforeDraw. A name holding a byte below
// kFirstGlyphByte is shown by show_line instead.
inline constexpr std::size_t kMostNamesBeforeDraw = kOperationsPerDraw / 2 + 1;
inline constexpr unsigned kFirstGlyphByte = 0x20;
std::size_t names_before_draw(const Screen& screen);

// Takes the terminal over at start (its modes, echo off) and finds its
// size and where its cursor stands, asking it where its entry says how.
// meanwhile runs once, while the terminal answers where it can.
void take_terminal_at_start(platform::Console& console, const TerminalCapabilities& capabilities, ScreenStart& found,
                            const std::function<void()>& meanwhile);

// Makes the terminal output's state for the model's size: nothing the
// terminal shows is known. The glyphs are those of the charset.
void start_terminal(Screen& screen, const TerminalCapabilities& capabilities, const std::string& charset,
                    bool colour_wanted);

}  // namespace screen
