#include "support/scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace scratch {
namespace {

// Bounds how long a parent may lack its lock file while being made (a few
// calls); one left so longer was made by a process that died meanwhile.
constexpr std::time_t kMakingSeconds = 60;

bool is_parent_name(const std::string& name) {
    if (name.size() != 8 || name.compare(0, 2, "np") != 0) return false;
    for (char c : name.substr(2))
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Holds a live parent's lock file, open and locked for the process's life.
struct OwnParent {
    std::string path;
    pid_t owner = -1;
    int lock = -1;
};
OwnParent& own() {
    static OwnParent parent;  // made on first use, whatever the order of the files' start-up
    return parent;
}

void remove_own_parent() {
    // A forked child that exits leaves the parent to the process that made it.
    if (own().owner == getpid() && !own().path.empty()) remove_tree(own().path);
}

// Tells whether the folder holds nothing but, perhaps, the named file.
bool holds_at_most(const std::string& path, const std::string& only) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    bool other = false;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && name != only) other = true;
    }
    closedir(dir);
    return !other;
}

// Removes the parent at path when the process that held its lock is gone.
bool remove_if_abandoned(const std::string& path) {
    const std::string lock_path = path + "/" + kLockName;
    int lock = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock < 0) {
        struct stat folder;
        if (errno != ENOENT || lstat(path.c_str(), &folder) != 0) return false;
        if (std::time(nullptr) - folder.st_mtime < kMakingSeconds || !holds_at_most(path, kLockName + std::string(".new")))
            return false;
        remove_tree(path);
        return true;
    }
    bool removed = false;
    struct stat held, named;
    // The lock is free once no process holds the file open; the file must
    // still be the one at the path, not that of a new parent made under
    // the same name since another sweep removed the old one.
    if (flock(lock, LOCK_EX | LOCK_NB) == 0 && fstat(lock, &held) == 0 && lstat(lock_path.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        remove_tree(path);
        removed = true;
    }
    close(lock);
    return removed;
}

std::string make_parent() {
    const std::string place = temporary_folder();
    remove_abandoned_parents(place);
    std::string pattern = place + "/npXXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + place + ": " + std::strerror(errno));
    // Passable by a child without root's privileges, whatever the umask.
    chmod(pattern.c_str(), 0755);
    // The lock file takes its name only once it is locked, so a sweep never
    // finds it unlocked while this process lives.
    const std::string lock_path = pattern + "/" + kLockName;
    const std::string making = lock_path + ".new";
    int lock = open(making.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0 || rename(making.c_str(), lock_path.c_str()) != 0)
        throw std::runtime_error("cannot lock " + making + ": " + std::strerror(errno));
    own().path = pattern;
    own().owner = getpid();
    own().lock = lock;
    std::atexit(remove_own_parent);
    return pattern;
}

}  // namespace

std::string temporary_folder() {
    const char* given = std::getenv("TMPDIR");
    std::string place = given && *given ? given : "/tmp";
    // Names the folder as the system does, as the program sees its working
    // folder: no link on the way, no "." or "..".
    char real[PATH_MAX];
    if (!realpath(place.c_str(), real))
        throw std::runtime_error("TMPDIR " + place + " cannot be used: " + std::strerror(errno));
    return real;
}

const std::string& parent() {
    static const std::string path = make_parent();
    return path;
}

std::string make_folder(const std::string& prefix) {
    std::string pattern = parent() + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
    chmod(pattern.c_str(), 0777);
    return pattern;
}

void remove_tree(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    if (!S_ISDIR(info.st_mode)) {
        unlink(path.c_str());
        return;
    }
    // A test may have left a folder closed to everyone.
    if ((info.st_mode & 0700) != 0700) chmod(path.c_str(), info.st_mode | 0700);
    if (DIR* dir = opendir(path.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") remove_tree(path + "/" + name);
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

std::vector<std::string> names_in(const std::string& path) {
    std::vector<std::string> found;
    if (DIR* dir = opendir(path.c_str())) {
        while (struct dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") found.push_back(name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
}

int remove_abandoned_parents(const std::string& place) {
    int removed = 0;
    DIR* dir = opendir(place.c_str());
    if (!dir) return 0;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!is_parent_name(name)) continue;
        std::string path = place + "/" + name;
        struct stat info;
        if (path == own().path || lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (remove_if_abandoned(path)) ++removed;
    }
    closedir(dir);
    return removed;
}

bool made_of_short_names(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    std::size_t start = 1;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty()) continue;
        std::size_t period = name.find('.');
        std::size_t stem = period == std::string::npos ? name.size() : period;
        std::size_t extension = period == std::string::npos ? 0 : name.size() - period - 1;
        if (stem == 0 || stem > 8 || extension > 3 || (period != std::string::npos && extension == 0)) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            char c = name[i];
            bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && i == period);
            if (!allowed) return false;
        }
    }
    return true;
}

}  // namespace scratch
