#include "platform/command_line.h"

namespace platform {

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
