// Times whole runs of build/namepik on large generated listings: what a
// user waits for a listing of millions of lines.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Makes a listing in both styles a user has: directory lines that give a
// name, scanner lines with paths too long to keep, lines without a period.
std::string make_listing(long lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 32);
    char line[96];
    for (long i = 0; i < lines; ++i) {
        int length = 0;
        switch (i % 4) {
            case 0: length = std::snprintf(line, sizeof line, "F%07ld.COM   47845  04-09-91\r\n", i % 10000000); break;
            case 1: length = std::snprintf(line, sizeof line, "   C:\\DOS\\SUB\\F%06ld.EXE  infected\r\n", i % 1000000); break;
            case 2: length = std::snprintf(line, sizeof line, "        %ld file(s)     222266 bytes\r\n", i); break;
            default: length = std::snprintf(line, sizeof line, "A:\\X%ld.SYS\r\n", i % 1000); break;
        }
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

struct Scratch {
    std::string dir;
    Scratch(long lines) {
        char name[] = "/tmp/npb.XXXXXX";
        dir = mkdtemp(name);
        std::string listing = make_listing(lines);
        int fd = open((dir + "/SRC.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (write(fd, listing.data(), listing.size()) != static_cast<ssize_t>(listing.size())) std::abort();
        close(fd);
    }
    ~Scratch() {
        unlink((dir + "/SRC.TXT").c_str());
        unlink((dir + "/BADFILES.LST").c_str());
        rmdir(dir.c_str());
    }
};

// Runs once with standard output sent to `output` (a file or /dev/null).
void run_once(const std::string& dir, const char* output) {
    unlink((dir + "/BADFILES.LST").c_str());
    pid_t child = fork();
    if (child == 0) {
        int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        if (chdir(dir.c_str()) != 0) _exit(120);
        execl(NAMEPIK_BINARY, NAMEPIK_BINARY, "SRC.TXT", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

void BM_ScanToFile(benchmark::State& state) {
    Scratch scratch(state.range(0));
    std::string output = scratch.dir + "/OUT.TXT";
    for (auto _ : state) run_once(scratch.dir, output.c_str());
    unlink(output.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanToFile)->Arg(100000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
