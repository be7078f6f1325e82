// Measures the peak resident memory of one run of a command's own process.
// Reads it from /proc just before the process ends, since a child's
// resource usage also counts what its parent held between fork and exec.
//
//   peak_memory [--dir DIR] COMMAND [ARGUMENT]...
//
// Prints the peak in KiB. Standard input and output are /dev/null.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_support.h"

namespace {

long peak_kib(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const char* dir = nullptr;
    if (argc > 2 && std::strcmp(argv[1], "--dir") == 0) {
        dir = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: peak_memory [--dir DIR] COMMAND [ARGUMENT]...\n");
        return 2;
    }
    pid_t child = fork();
    if (child == 0) {
        bench::quiet_standard_handles();
        if (dir && chdir(dir) != 0) _exit(126);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execvp(argv[first], argv + first);  // stops at once, before its first instruction
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) return 1;
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    long peak = -1;
    for (int signal_number = 0;;) {
        ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal_number)));
        if (waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
        signal_number = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) peak = peak_kib(child);
        else if (WIFSTOPPED(status)) signal_number = WSTOPSIG(status);  // passed on as it came
    }
    if (peak < 0) return 1;
    std::printf("%ld\n", peak);
    return 0;
}
