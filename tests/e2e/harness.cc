#include "harness.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "support/scratch.h"

namespace e2e {
namespace {

// Blocks until every write end of a pipe is closed. A read error other than EINTR ends the loop
// too, and the bytes read so far are returned.
std::string read_all(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

long long now_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void exec_namepik(const std::vector<std::string>& args) { exec_namepik(args, ""); }

void exec_namepik(const std::vector<std::string>& args, const std::string& seam_faults, long long file_size_limit) {
    // The program starts as from a shell: every signal at its default
    // (this process ignores SIGPIPE), none blocked, and its file-size limit.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (signal_number != SIGKILL && signal_number != SIGSTOP) std::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct rlimit limit = {static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(119);
    // NAMEPIK_EMULATOR: the emulator's command, its words separated by '|'.
    std::vector<std::string> words;
    std::string emulator = NAMEPIK_EMULATOR;
    for (std::size_t at = 0; !emulator.empty() && at != std::string::npos;) {
        std::size_t end = emulator.find('|', at);
        words.push_back(emulator.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    if (seam_faults.empty()) {
        words.push_back(NAMEPIK_BINARY);
    } else {
        words.push_back(NAMEPIK_SEAMED_BINARY);
        setenv("NAMEPIK_SEAM_FAULTS", seam_faults.c_str(), 1);
    }
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

ScratchDir::ScratchDir() : path(scratch::make_folder("e")) {}

ScratchDir::~ScratchDir() { scratch::remove_tree(path); }

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = path + "/" + name;
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) throw std::runtime_error("cannot write " + full);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("short write to " + full);
    ::close(fd);
}

std::string ScratchDir::read(const std::string& name) const {
    std::string full = path + "/" + name;
    int fd = ::open(full.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot read " + full);
    std::string bytes = read_all(fd);
    ::close(fd);
    return bytes;
}

// lstat makes a dangling symbolic link count as existing.
bool ScratchDir::exists(const std::string& name) const {
    struct stat info;
    return lstat((path + "/" + name).c_str(), &info) == 0;
}

std::vector<std::string> ScratchDir::names() const { return scratch::names_in(path); }

Running start_redirected(const ScratchDir& dir, const std::vector<std::string>& args, const RunOptions& options) {
    int out[2], in[2], errors[2] = {-1, -1};
    if (pipe(out) != 0 || pipe(in) != 0) throw std::runtime_error("pipe failed");
    if (options.capture_errors && pipe(errors) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (options.capture_errors) {
            dup2(errors[1], STDERR_FILENO);
            close(errors[0]);
            close(errors[1]);
        }
        if (!options.output_file.empty()) {
            int file = ::open(options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (file < 0) _exit(123);
            dup2(file, STDOUT_FILENO);
            close(file);
        }
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        if (options.nonblocking_output) fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
        if (options.own_process_group) setpgid(0, 0);
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        for (auto [resource, bytes] : {std::pair{RLIMIT_AS, options.address_space_limit},
                                       std::pair{RLIMIT_DATA, options.data_limit}}) {
            if (bytes < 0) continue;
            struct rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
            setrlimit(resource, &limit);
        }
        if (options.as_nobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
        exec_namepik(args, options.seam_faults, options.file_size_limit);
    }
    close(in[0]);
    close(out[1]);
    if (options.capture_errors) close(errors[1]);
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.stdin_bytes.empty())
        [[maybe_unused]] ssize_t ignored = ::write(in[1], options.stdin_bytes.data(), options.stdin_bytes.size());
    close(in[1]);
    return Running{child, out[0], errors[0]};
}

Outcome wait_for(Running& running) {
    Outcome outcome;
    outcome.output = read_all(running.output_fd);
    close(running.output_fd);
    // The program writes to standard error only at its end, so it never
    // waits on this pipe while its output is read.
    if (running.errors_fd >= 0) {
        outcome.errors = read_all(running.errors_fd);
        close(running.errors_fd);
    }
    int status = 0;
    while (waitpid(running.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

Outcome run_redirected(const ScratchDir& dir, const std::vector<std::string>& args, const RunOptions& options) {
    Running running = start_redirected(dir, args, options);
    return wait_for(running);
}

std::string banner_line() {
    return "                NamePik v1.1   06/01/93   File name list extractor             ";
}

// Numbers are not padded: numbered_lines(2, 9) gives NAME9.TXT and NAME10.TXT, each ended by CR
// LF.
std::string numbered_lines(int count, int first) {
    std::string lines;
    for (int n = first; n < first + count; ++n) lines += "NAME" + std::to_string(n) + ".TXT\r\n";
    return lines;
}

// With no lines this is just the heading; the 34 spaces put "Working..." in columns 35 to 44.
std::string scan_output(const std::vector<std::string>& lines) {
    std::string bytes = banner_line() + "\r\n\r\n" + std::string(34, ' ') + "Working...\r\n";
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// Takes the count as text because large counts are shown in forms such as 1E+07. No line end is
// included.
std::string summary_line(const std::string& count_text) {
    return "All Done!   Processed  " + count_text + "  files(s)";
}

std::string report(const std::string& message, const std::string& address_offset) {
    return "\r\n" + message + " in module NAMEPIK  at address 0F3C:" + address_offset + "\r\n";
}

}  // namespace e2e
