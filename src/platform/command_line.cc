#include "platform/command_line.h"

#include <unistd.h>

#include "platform/console.h"
#include "platform/console_io.h"

namespace platform {

CommandLineRequest command_line_request(int argc, const char* const* argv) {
    if (argc != 2) return CommandLineRequest::kRun;
    core::TextView only = argv[1];
    if (only == "--help") return CommandLineRequest::kHelp;
    if (only == "--version") return CommandLineRequest::kVersion;
    return CommandLineRequest::kRun;
}

int write_answer(core::TextView text) {
    int error = 0;
    write_all(STDOUT_FILENO, text.data(), text.size(), &error);
    OutputFailure lost = output_failure_of(error);
    if (lost.error_number != 0) tell_on_standard_error(lost.told);
    return lost.error_number;
}

core::Text raw_command_tail(int argc, const char* const* argv) {
    core::Text tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    // Cut before the CR is added, so the CR is never lost: 130 bytes become 126, and 127 with it.
    if (tail.size() > kRawTailMaxBytes) tail.resize(kRawTailMaxBytes);
    tail += '\r';
    return tail;
}

}  // namespace platform
