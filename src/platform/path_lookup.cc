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

// Tells whether `path` exists, putting a found entry's S_IFMT bits in
// `type`; a failure other than "no such entry" is a fault.
Probe probe(const std::string& path, DosFault& fault, unsigned& type) {
    struct stat info;
    SysResult r = sys_stat(path.c_str(), &info);
    if (r.value >= 0) {
        type = info.st_mode & S_IFMT;
        return Probe::kFound;
    }
    if (r.error == ENOENT || r.error == ENOTDIR) return Probe::kMissing;
    fault = fault_from_errno(r.error, FileStep::kOpen);
    return Probe::kFailed;
}

// Finds `component` in `directory`; the name found goes to `found`, and
// what it is to `type` where an exact name's look-up told (0 otherwise).
// `exact_missing` says that the name's own bytes were already looked for.
Probe find_entry(const std::string& directory, const std::string& component, std::string& found,
                 DosFault& fault, unsigned& type, bool exact_missing) {
    type = 0;
    Probe p = exact_missing ? Probe::kMissing : probe(joined(directory, component), fault, type);
    if (p != Probe::kMissing) {
        found = component;
        return p;
    }
    std::string name = fat_name(component);
    if (name.empty()) return Probe::kMissing;
    if (name != component) {
        p = probe(joined(directory, name), fault, type);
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

namespace {

// Walks components[from...] from `directory`, an existing directory,
// entry by entry. `first_missing` says that the first of them was already
// found missing under its exact name there.
PathLookup walk(std::string directory, const std::vector<std::string>& components, std::size_t from,
                bool ends_with_separator, bool first_missing) {
    PathLookup lookup;
    for (std::size_t i = from; i < components.size(); ++i) {
        bool last = i + 1 == components.size();
        std::string found;
        unsigned type = 0;
        Probe p = find_entry(directory, components[i], found, lookup.fault, type, first_missing && i == from);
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
        if (!last && !(type == 0 ? is_directory(directory) : S_ISDIR(type))) {
            lookup.fault.code = kDosPathNotFound;
            return lookup;
        }
        if (last) lookup.entry_type = type;
    }
    lookup.path = directory;
    // A path that ends with a separator names a directory; Linux then
    // refuses a plain file there as it should.
    if (ends_with_separator && directory != "/") lookup.path += '/';
    return lookup;
}

// Returns the Linux path of the first `count` components, taken exactly.
std::string exact_path(const std::vector<std::string>& components, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += '/';
        path += components[i];
    }
    return path.empty() ? "/" : path;
}

}  // namespace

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
    if (components.empty()) return walk("/", components, 0, ends_with_separator, false);

    // Where every name is there with its own bytes, each of them is the
    // entry the walk would take (an exact name wins), and the system finds
    // them all in one look. Otherwise, where the folder is there so, only
    // the last name needs the walk; anything else takes the whole walk.
    std::string exact = exact_path(components, components.size());
    struct stat info;
    SysResult whole = sys_stat(exact.c_str(), &info);
    if (whole.value >= 0) {
        lookup.path = exact;
        lookup.entry_type = info.st_mode & S_IFMT;
        if (ends_with_separator) lookup.path += '/';
        return lookup;
    }
    std::string folder = exact_path(components, components.size() - 1);
    if (components.size() == 1 || (sys_stat(folder.c_str(), &info).value >= 0 && S_ISDIR(info.st_mode)))
        return walk(folder, components, components.size() - 1, ends_with_separator, whole.error == ENOENT);
    return walk("/", components, 0, ends_with_separator, false);
}

}  // namespace platform
