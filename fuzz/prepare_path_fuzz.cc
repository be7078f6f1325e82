// Fuzzes path preparation. Checks that every path prepares or is refused
// with error 64 or 68; a prepared one is short enough, names its drive and
// holds upper-case 8.3 names; case does not matter; preparing twice changes
// nothing; a relative path means the current directory plus it; and a
// single name folds as the 8.3 rule folds it.
#include <optional>
#include <string>
#include <vector>

#include "channels/prepare_path.h"
#include "fuzz_support.h"

namespace {

using fuzz::check;
using fuzz::shown;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_refused(char c) {
    if (static_cast<unsigned char>(c) < 0x20) return true;
    return std::string_view("\"+,:;<=>[]|").find(c) != std::string_view::npos;
}

bool is_wildcard(char c) { return c == '*' || c == '?'; }

std::string raised(std::string_view text) {
    std::string out;
    for (char c : text) out += core::raised_letter(c);
    return out;
}

std::string lowered(std::string_view text) {
    std::string out;
    for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// Tells whether a name is as preparation leaves it: up to eight characters,
// perhaps a period and up to three more, no leading period, no lower case
// letter, no refused character. The empty name stands between separators.
bool is_prepared_name(std::string_view name) {
    for (char c : name)
        if ((c >= 'a' && c <= 'z') || is_refused(c) || is_separator(c)) return false;
    std::size_t period = name.find('.');
    if (period == std::string_view::npos) return name.size() <= 8;
    return period >= 1 && period <= 8 && name.size() - period - 1 <= 3 &&
           name.find('.', period + 1) == std::string_view::npos;
}

std::vector<std::string_view> names_of(std::string_view body) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && !is_separator(body[i])) continue;
        names.push_back(body.substr(start, i - start));
        start = i + 1;
    }
    return names;
}

// Tells whether a current directory is one the system could give: prepared
// names, no wildcard, backslashes between them and none at either end.
bool is_prepared_directory(std::string_view directory) {
    if (directory.empty()) return true;
    for (std::string_view name : names_of(directory)) {
        if (name.empty() || !is_prepared_name(name)) return false;
        for (char c : name)
            if (is_wildcard(c)) return false;
    }
    return directory.find('/') == std::string_view::npos;
}

// Folds one typed name not beginning with a period by the 8.3 rule; returns
// no value when the name is refused.
std::optional<std::string> folded_name(std::string_view typed) {
    std::string name = raised(typed);
    for (char c : name)
        if (is_refused(c) || is_wildcard(c)) return std::nullopt;
    std::size_t period = name.find('.');
    if (period == std::string::npos) {
        if (name.size() <= 8) return name;
        return name.substr(0, 8) + "." + name.substr(8, 3);
    }
    if (period > 8 || name.find('.', period + 1) != std::string::npos) return std::nullopt;
    return name.substr(0, period + 1) + name.substr(period + 1, 3);
}

struct Prepared {
    int error = 0;
    std::string path;
    bool operator==(const Prepared&) const = default;
};

Prepared prepare(std::string_view path, const channels::CurrentPlace& place) {
    Prepared result;
    result.error = fuzz::error_of([&] { result.path = channels::prepare_path(path, place); });
    if (result.error != 0) result.path.clear();
    return result;
}

std::string described(const Prepared& prepared) {
    return prepared.error ? "error " + std::to_string(prepared.error) : shown(prepared.path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input{data, size};
    const char current_drive = static_cast<char>('A' + input.in_range(0, 25));
    // Picks which drives have a current directory: the current one, others.
    const int drives = input.in_range(0, 3);
    const std::string directory = input.bytes(input.in_range(0, 140));
    const std::string path = input.rest();

    channels::CurrentPlace place;
    place.drive = current_drive;
    place.directory_of = [&](char drive, core::Text& out) {
        bool has = drive == current_drive ? (drives & 1) != 0 : (drives & 2) != 0;
        if (has) out = directory;
        return has;
    };
    auto has_directory = [&](char drive) {
        core::Text ignored;
        return place.directory_of(drive, ignored);
    };

    const Prepared prepared = prepare(path, place);
    const std::string about = shown(path) + " in " + shown(directory) + ": " + described(prepared);

    const bool names_drive = path.size() >= 2 && path[1] == ':';
    const char drive = names_drive ? core::raised_letter(path[0]) : current_drive;
    const std::string_view rest = std::string_view(path).substr(names_drive ? 2 : 0);
    const bool relative = rest.empty() || !is_separator(rest.front());

    check(prepared.error == 0 || prepared.error == 64 || prepared.error == 68, "unexpected error: " + about);
    check((prepared.error == 68) == (relative && !has_directory(drive)),
          "error 68 exactly for a relative path without a current directory: " + about);
    if (prepared.error != 0) {
        check(prepared.path.empty(), "a refused path gives nothing: " + about);
    } else {
        check(prepared.path.size() >= 3 && prepared.path.size() <= channels::kPreparedPathMax,
              "length: " + about);
        check(prepared.path[0] == drive && prepared.path[1] == ':' && is_separator(prepared.path[2]),
              "drive and root: " + about);
    }

    // Case never matters: a to z are raised before anything else.
    const Prepared from_lower = prepare(lowered(path), place);
    const Prepared from_upper = prepare(raised(path), place);
    check(from_lower == prepared && from_upper == prepared,
          "case changes the result: " + about + " / " + described(from_lower) + " / " + described(from_upper));

    // The remaining rules hold for what the user typed; a current directory
    // is taken as the system gives it, so they need one the system could give.
    if (!is_prepared_directory(directory)) return 0;

    if (prepared.error == 0) {
        std::vector<std::string_view> names = names_of(std::string_view(prepared.path).substr(3));
        for (std::string_view name : names) check(is_prepared_name(name), "not an 8.3 name: " + about);
        for (char c : names.back()) check(!is_wildcard(c), "wildcard in the last name: " + about);
        check(prepare(prepared.path, place) == prepared, "preparing again changes it: " + about);
    }

    if (relative && has_directory(drive)) {
        std::string absolute = std::string(1, drive) + ":\\" + directory;
        if (!directory.empty()) absolute += '\\';
        absolute += rest;
        Prepared from_root = prepare(absolute, place);
        check(from_root == prepared, "relative differs from the directory written out: " + about + " / " +
                                         shown(absolute) + ": " + described(from_root));

        bool single_name = rest.find_first_of("\\/") == std::string_view::npos && (rest.empty() || rest[0] != '.');
        if (single_name) {
            std::optional<std::string> name = folded_name(rest);
            std::string expected = std::string(1, drive) + ":\\" + directory;
            if (!directory.empty()) expected += '\\';
            if (name) expected += *name;
            Prepared model = name && expected.size() <= channels::kPreparedPathMax ? Prepared{0, expected}
                                                                                    : Prepared{64, ""};
            check(model == prepared, "8.3 folding: " + about + ", expected " + described(model));
        }
    }
    return 0;
}
