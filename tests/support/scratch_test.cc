// Tests the scratch parents and a test process's start-up surroundings
// against runs side by side, a killed run and a hostile caller;
// scratch_helper is the other test process.
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_limits.h"

namespace {

// Starts scratch_helper with TMPDIR=place and these arguments;
// `before_exec` runs in the child first.
pid_t start_helper(const std::string& place, std::vector<std::string> args, void (*before_exec)() = nullptr) {
    pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", place.c_str(), 1);
        if (before_exec) before_exec();
        args.insert(args.begin(), SCRATCH_HELPER);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int exit_status_of(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits until a parent with its lock file shows in place; "" if none comes.
std::string wait_for_parent(const std::string& place) {
    for (int tries = 0; tries < 1000; ++tries) {
        for (const std::string& name : scratch::names_in(place)) {
            struct stat lock;
            if (stat((place + "/" + name + "/" + scratch::kLockName).c_str(), &lock) == 0) return name;
        }
        usleep(10 * 1000);
    }
    return "";
}

TEST(ScratchParent, RemovedAtTheEndOfItsProcess) {
    const std::string place = scratch::make_folder("pl");
    EXPECT_EQ(exit_status_of(start_helper(place, {"exit"})), 0);
    EXPECT_EQ(scratch::names_in(place), std::vector<std::string>{});
    scratch::remove_tree(place);
}

TEST(ScratchParent, KeptWhileItsProcessLivesRemovedOnceItWasKilled) {
    const std::string place = scratch::make_folder("pl");
    pid_t helper = start_helper(place, {"wait"});
    const std::string name = wait_for_parent(place);
    ASSERT_NE(name, "");
    EXPECT_EQ(scratch::remove_abandoned_parents(place), 0);
    EXPECT_EQ(scratch::names_in(place), std::vector<std::string>{name});
    kill(helper, SIGKILL);
    EXPECT_EQ(exit_status_of(helper), 128 + SIGKILL);
    EXPECT_EQ(scratch::names_in(place), std::vector<std::string>{name}) << "a killed process removes nothing";
    // The next process to make a parent there removes it.
    EXPECT_EQ(exit_status_of(start_helper(place, {"exit"})), 0);
    EXPECT_EQ(scratch::names_in(place), std::vector<std::string>{});
    scratch::remove_tree(place);
}

TEST(ScratchParent, AForkedChildThatExitsLeavesItToItsProcess) {
    const std::string folder = scratch::make_folder("f");
    pid_t child = fork();
    if (child == 0) std::exit(0);
    EXPECT_EQ(exit_status_of(child), 0);
    struct stat info;
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(stat((scratch::parent() + "/" + scratch::kLockName).c_str(), &info), 0);
    scratch::remove_tree(folder);
}

void make_lock(const std::string& folder, const std::string& name) {
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/" + name) << "";
}

void age(const std::string& path, std::time_t seconds) {
    struct timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(ScratchParent, OnlyParentsWhoseLockIsFreeOrNeverTakenAreRemoved) {
    const std::string place = scratch::make_folder("pl");
    const std::string lock = scratch::kLockName, making = lock + ".new";
    make_lock(place + "/npFree00", lock);  // its process is gone
    make_lock(place + "/npHeld00", lock);  // its process lives (this one holds it)
    int held = open((place + "/npHeld00/" + lock).c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    make_lock(place + "/npMake00", making);  // being made
    make_lock(place + "/npLeft00", making);  // its process died while making it
    age(place + "/npLeft00", 120);
    ASSERT_EQ(mkdir((place + "/npEmpty0").c_str(), 0755), 0);  // the same, before its lock file
    age(place + "/npEmpty0", 120);
    make_lock(place + "/npOther0", "notes.txt");  // not a parent: another program's
    age(place + "/npOther0", 120);
    make_lock(place + "/npFree001", lock);  // not a parent's name
    make_lock(place + "/other000", lock);
    make_lock(place + "/target00", lock);
    ASSERT_EQ(symlink("target00", (place + "/npLink00").c_str()), 0);  // not a folder

    EXPECT_EQ(scratch::remove_abandoned_parents(place), 3);
    EXPECT_EQ(scratch::names_in(place), (std::vector<std::string>{"npFree001", "npHeld00", "npLink00", "npMake00", "npOther0",
                                                         "other000", "target00"}));
    close(held);
    EXPECT_EQ(scratch::remove_abandoned_parents(place), 1);  // npHeld00, now that its lock is free
    scratch::remove_tree(place);
}

TEST(ScratchParent, TreesClosedToTheirOwnerAreRemovedToo) {
    const std::string folder = scratch::make_folder("t");
    ASSERT_EQ(mkdir((folder + "/shut").c_str(), 0755), 0);
    std::ofstream(folder + "/shut/file") << "x";
    ASSERT_EQ(chmod((folder + "/shut").c_str(), 0), 0);
    scratch::remove_tree(folder);
    struct stat info;
    EXPECT_NE(lstat(folder.c_str(), &info), 0);
}

TEST(ScratchParent, UnderTmpdirWithAShortName) {
    const std::string& parent = scratch::parent();
    const std::string place = parent.substr(0, parent.rfind('/'));
    const char* given = std::getenv("TMPDIR");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given, parent) << "the programs a test starts put their scratch in the parent";
    std::string name = parent.substr(place.size() + 1);
    EXPECT_EQ(name.substr(0, 2), "np");
    EXPECT_EQ(name.size(), 8u);
    EXPECT_EQ(scratch::make_folder("n").rfind(parent + "/n", 0), 0u);
}

TEST(ScratchParent, ShortNamesAreThoseAnEightThreeNameReaches) {
    struct Case {
        const char* path;
        bool short_names;
    } cases[] = {
        {"/tmp/npAb12Cd/nXyZ019", true},
        {"/", true},
        {"/var/tmp/A.B", true},
        {"/tmp/ABCDEFGH.IJK/x", true},
        {"/tmp/my_dir-1", true},
        {"tmp/np", false},                 // not from the root
        {"/tmp/ABCDEFGHI", false},         // nine before the period
        {"/tmp/A.BCDE", false},            // four after it
        {"/tmp/tmp.AbCdEf1234", false},    // as mktemp -d names them
        {"/tmp/A.B.C", false},             // two periods
        {"/tmp/.hidden", false},           // nothing before the period
        {"/tmp/A./x", false},              // nothing after it
        {"/tmp/a b", false},
        {"/tmp/a+b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(scratch::made_of_short_names(c.path), c.short_names) << c.path;
}

void hostile_caller() {
    setenv("TERM", "dumb", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_CTYPE", "POSIX", 1);
    setenv("LC_MESSAGES", "de_DE", 1);
    setenv("NO_COLOR", "1", 1);
    setenv("COLUMNS", "20", 1);
    setenv("TERMINFO", "/nowhere", 1);
    setenv("TERMINFO_DIRS", "/nowhere", 1);
    setenv("LOCPATH", "/nowhere", 1);
    setenv("LANGUAGE", "fr", 1);
    setenv("LINES", "5", 1);
    setenv("HOME", "/nowhere", 1);
    unsetenv("LC_ALL");
    umask(077);
    signal(SIGXFSZ, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    struct rlimit none = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    // Plays a shell: a session with its own terminal on standard input and
    // error, standard output closed, and the helper as its child, as a
    // command a shell starts.
    int report = dup(STDERR_FILENO);
    int master = -1, slave = -1;
    if (setsid() < 0 || openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(124);
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(125);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDERR_FILENO);
    close(STDOUT_FILENO);
    pid_t command = fork();
    if (command < 0) _exit(126);
    if (command > 0) {
        // Passes on what the helper says to the test's own output.
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        close(slave);
        char buffer[4096];
        for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
            if (write(report, buffer, static_cast<std::size_t>(got)) < 0) break;
        _exit(exit_status_of(command));
    }
    close(master);
    close(report);
}

TEST(TestProcess, SurroundingsAreTheSameWhateverTheCallerGave) {
    const std::string place = scratch::make_folder("pl");
    const std::string report = scratch::make_folder("r") + "/report";
    EXPECT_EQ(exit_status_of(start_helper(place, {"report", report}, hostile_caller)), 0);
    std::ifstream in(report);
    std::string given((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(given,
              "TERM=xterm-256color\n"
              "LC_ALL=C.UTF-8\n"
              "LANG=(unset)\n"
              "LANGUAGE=(unset)\n"
              "LC_CTYPE=(unset)\n"
              "LC_MESSAGES=(unset)\n"
              "NO_COLOR=(unset)\n"
              "COLUMNS=(unset)\n"
              "LINES=(unset)\n"
              "TERMINFO=(unset)\n"
              "TERMINFO_DIRS=(unset)\n"
              "LOCPATH=(unset)\n"
              "HOME=(unset)\n"
              "umask=022\n"
              "standard input=/dev/null\n"
              "handle 1=open\n"
              "handle 2=open\n"
              "controlling terminal=none\n"
              "SIGXFSZ=default\n"
              "SIGINT=unblocked\n"
              "file size limit=" + std::to_string(test_limits::kFileSize) + "\n"
              "TMPDIR is the parent=yes\n");
    EXPECT_EQ(scratch::names_in(place), std::vector<std::string>{});
    scratch::remove_tree(place);
}

}  // namespace
