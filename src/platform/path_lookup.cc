#include "platform/path_lookup.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

#include "platform/sys.h"

namespace platform {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string joined(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

enum class Probe { kFound, kMissing, kFailed };

// What a found entry is, when the search learnt it on the way.
enum class Kind { kUnknown, kDirectory, kOther };

// Whether `path` exists; a failure other than "no such entry" is a fault.
Probe probe(const std::string& path, DosFault& fault, Kind& kind) {
    struct stat info;
    SysResult r = sys_stat(path.c_str(), &info);
    if (r.value >= 0) {
        kind = S_ISDIR(info.st_mode) ? Kind::kDirectory : Kind::kOther;
        return Probe::kFound;
    }
    if (r.error == ENOENT || r.error == ENOTDIR) return Probe::kMissing;
    fault = fault_from_errno(r.error, FileStep::kOpen);
    return Probe::kFailed;
}

// Finds `component` in `directory`; the name found goes to `found`, and
// what it is to `kind` where an exact name's look-up told.
Probe find_entry(const std::string& directory, const std::string& component, std::string& found,
                 DosFault& fault, Kind& kind) {
    kind = Kind::kUnknown;
    Probe p = probe(joined(directory, component), fault, kind);
    if (p != Probe::kMissing) {
        found = component;
        return p;
    }
    std::string name = fat_name(component);
    if (name.empty()) return Probe::kMissing;
    if (name != component) {
        p = probe(joined(directory, name), fault, kind);
        if (p != Probe::kMissing) {
            found = name;
            return p;
        }
    }
    // The exact names above need no listing, so a folder that can be
    // searched but not read still gives them. A listing that fails tells
    // nothing about the name: it is that failure, never a missing entry,
    // or a second list file would be created beside the user's own.
    std::vector<std::string> names;
    SysResult listed = sys_list_directory(directory.c_str(), &names);
    if (listed.value < 0) {
        // A folder that has no entries to list has itself gone.
        fault = fault_from_errno(listed.error == ENOENT ? ENOTDIR : listed.error, FileStep::kOpen);
        return Probe::kFailed;
    }
    bool any = false;
    for (const std::string& entry : names) {
        if (!same_name_ignoring_case(entry, name)) continue;
        if (!any || entry < found) found = entry;
        any = true;
    }
    return any ? Probe::kFound : Probe::kMissing;
}

bool is_directory(const std::string& path) {
    struct stat info;
    return sys_stat(path.c_str(), &info).value >= 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string fat_name(core::TextView component) {
    std::size_t period = component.find('.');
    core::TextView name = component.substr(0, period);
    core::TextView extension = period == core::TextView::npos ? core::TextView() : component.substr(period + 1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
    std::string result(name);
    if (!extension.empty()) {
        result += '.';
        result += extension;
    }
    return result;
}

bool same_name_ignoring_case(core::TextView a, core::TextView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (core::raised_letter(a[i]) != core::raised_letter(b[i])) return false;
    return true;
}

PathLookup look_up_path(core::TextView prepared) {
    PathLookup lookup;
    if (prepared.size() < 2 || prepared[1] != ':' || core::raised_letter(prepared[0]) != 'C') {
        lookup.fault.code = kDosInvalidDrive;
        return lookup;
    }
    core::TextView rest = prepared.substr(2);
    std::vector<std::string> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !is_separator(rest[i])) continue;
        if (i > start) components.emplace_back(rest.substr(start, i - start));
        start = i + 1;
    }
    bool ends_with_separator = !rest.empty() && is_separator(rest.back());

    std::string directory = "/";
    for (std::size_t i = 0; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::string found;
        Kind kind = Kind::kUnknown;
        Probe p = find_entry(directory, components[i], found, lookup.fault, kind);
        if (p == Probe::kFailed) return lookup;
        if (p == Probe::kMissing) {
            if (!last || ends_with_separator) {
                lookup.fault.code = kDosPathNotFound;
                return lookup;
            }
            lookup.fault.code = kDosFileNotFound;
            std::string name = fat_name(components[i]);
            if (!name.empty()) lookup.path = joined(directory, name);
            return lookup;
        }
        directory = joined(directory, found);
        // An exact name's look-up has already told what it found: asking
        // again would cost every folder on the way a second look-up.
        if (!last && !(kind == Kind::kUnknown ? is_directory(directory) : kind == Kind::kDirectory)) {
            lookup.fault.code = kDosPathNotFound;
            return lookup;
        }
    }
    lookup.path = directory;
    // A path that ends with a separator names a directory; Linux then
    // refuses a plain file there as it should.
    if (ends_with_separator && directory != "/") lookup.path += '/';
    return lookup;
}

}  // namespace platform
