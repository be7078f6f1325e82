#include "lifecycle/lifecycle.h"
#include "namepik/driver.h"
#include "platform/command_line.h"
#include "version.h"

namespace {

// Returns the usage in plain lines ending in LF: --help and --version answer
// a Linux user at a shell or a pipe, not the DOS program's screen.
core::Text help_text() {
    core::Text text;
    for (core::TextView line : namepik::kUsageLines) {
        text += line;
        text += '\n';
    }
    return text;
}

core::Text version_text() { return core::Text("namepik ") + kNamepikVersion + "\n"; }

}  // namespace

int main(int argc, char** argv) {
    switch (platform::command_line_request(argc, argv)) {
        case platform::CommandLineRequest::kHelp:
            return platform::write_answer(help_text());
        case platform::CommandLineRequest::kVersion:
            return platform::write_answer(version_text());
        case platform::CommandLineRequest::kRun:
            break;
    }
    return lifecycle::start_program(argc, argv);
}
