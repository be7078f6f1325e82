// Starts and ends the program.
#pragma once

namespace lifecycle {

// Runs the whole program (start-up, the name-list command and every end)
// and returns the exit status.
int start_program(int argc, char** argv);

}  // namespace lifecycle
