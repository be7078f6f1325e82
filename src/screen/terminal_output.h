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
#include "screen/screen_state.h"

namespace screen {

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
