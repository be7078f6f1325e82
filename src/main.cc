#include "lifecycle/lifecycle.h"

int main(int argc, char** argv) { return lifecycle::start_program(argc, argv); }
