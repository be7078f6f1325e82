// The renderer: brings the terminal in line with the model using ECMA-48 /
// xterm sequences. It owns the terminal: its modes, its size, and a mirror
// of what it is believed to show; it sends only differences, and scrolls
// of the grid go out as scrolls. Its operations are the terminal output's
// table (output.h).
#pragma once

#include "platform/console.h"
#include "screen/screen_state.h"

namespace screen {

// Takes the terminal over at start (its modes, echo off) and finds its
// size and where its cursor stands.
void take_terminal_at_start(platform::Console& console, ScreenStart& found);

// Makes the renderer's state for the model's size: nothing the terminal
// shows is known.
void start_terminal(Screen& screen);

}  // namespace screen
