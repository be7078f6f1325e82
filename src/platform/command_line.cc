#include "platform/command_line.h"

#include <cerrno>
#include <unistd.h>

#include "platform/sys.h"

namespace platform {

CommandLineRequest command_line_request(int argc, const char* const* argv) {
    if (argc != 2) return CommandLineRequest::kRun;
    core::TextView only = argv[1];
    if (only == "--help") return CommandLineRequest::kHelp;
    if (only == "--version") return CommandLineRequest::kVersion;
    return CommandLineRequest::kRun;
}

void write_answer(core::TextView text) {
    while (!text.empty()) {
        SysResult written = sys_write(STDOUT_FILENO, text.data(), text.size());
        if (written.value < 0 && written.error == EINTR) continue;
        if (written.value <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written.value));
    }
}

core::Text raw_command_tail(int argc, const char* const* argv) {
    core::Text tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    if (tail.size() > kRawTailMaxBytes) tail.resize(kRawTailMaxBytes);
    tail += '\r';
    return tail;
}

}  // namespace platform
