// Program start and end.
#pragma once

namespace lifecycle {

// The whole program: start-up, the name-list command, and every end.
// Gives the exit status.
int start_program(int argc, char** argv);

}  // namespace lifecycle
