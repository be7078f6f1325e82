#include "channels/prepare_path.h"

#include <vector>

#include "core/fatal.h"
#include "platform/files.h"

namespace channels {
namespace {

constexpr std::size_t kNameMax = 8;
constexpr std::size_t kExtensionMax = 3;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_refused(char c) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return true;
    switch (c) {
        case '"':
        case '+':
        case ',':
        case ':':
        case ';':
        case '<':
        case '=':
        case '>':
        case '[':
        case ']':
        case '|':
            return true;
        default:
            return false;
    }
}

// Holds one name of the path, folded to 8.3 as it grows.
struct Component {
    core::Text text;
    bool begins_with_period = false;
    bool has_period = false;
    std::size_t name_length = 0;
    std::size_t extension_length = 0;
    bool wildcard = false;

    // Takes one character already upper-cased and checked by prepare_path. VERYLONGNAME becomes
    // VERYLONG.NAM, while VERYLONGNAME.TXT is an error, because the ninth character has already
    // used up the one period allowed.
    void add(char c) {
        if (text.empty() && !has_period && c == '.') begins_with_period = true;
        if (begins_with_period) {
            // Only "." and ".." are names of this kind; anything else is
            // refused when the name ends.
            text += c;
            return;
        }
        if (c == '*' || c == '?') wildcard = true;
        if (c == '.') {
            if (has_period) core::raise_error(core::kBadFileName);
            has_period = true;
            text += c;
            return;
        }
        if (!has_period) {
            if (name_length < kNameMax) {
                text += c;
                ++name_length;
                return;
            }
            // A ninth character starts the extension.
            has_period = true;
            text += '.';
        }
        // Characters past the third of an extension are dropped without an error, so README.TEXT
        // becomes README.TEX.
        if (extension_length < kExtensionMax) {
            text += c;
            ++extension_length;
        }
    }
};

struct Builder {
    core::Text out;
    std::vector<std::size_t> starts;  // where each removable name begins in `out`

    void check_length() const {
        if (out.size() > kPreparedPathMax) core::raise_error(core::kBadFileName);
    }

    // Ends a name; `separator` follows it, or is 0 at the end of the path.
    void finish(const Component& c, char separator) {
        if (c.begins_with_period) {
            if (c.text == ".") return;
            if (c.text != "..") core::raise_error(core::kBadFileName);
            // With no name left to remove, ".." would climb above the root.
            if (starts.empty()) core::raise_error(core::kBadFileName);
            out.resize(starts.back());
            starts.pop_back();
            return;
        }
        // Wildcards are refused only in the last name, the one no separator follows.
        if (separator == 0 && c.wildcard) core::raise_error(core::kBadFileName);
        // A path that ends in a separator keeps it and gains no empty name.
        if (separator == 0 && c.text.empty()) return;
        starts.push_back(out.size());
        out += c.text;
        if (separator != 0) out += separator;
        check_length();
    }
};

// Returns the current place the system gives.
CurrentPlace system_place() {
    CurrentPlace place;
    place.drive = platform::current_drive();
    place.directory_of = [](char drive, core::Text& directory) {
        return !platform::current_directory(drive, directory).failed();
    };
    return place;
}

}  // namespace

core::Text prepare_path(core::TextView path) { return prepare_path(path, system_place()); }

core::Text prepare_path(core::TextView path, const CurrentPlace& place) {
    Builder b;
    core::TextView rest = path;
    char drive = place.drive;
    // A colon counts only as the second character; is_refused rejects a later one.
    if (path.size() >= 2 && path[1] == ':') {
        drive = core::raised_letter(path[0]);
        rest = path.substr(2);
    }
    b.out += drive;
    b.out += ':';

    if (rest.empty() || !is_separator(rest.front())) {
        core::Text directory;
        if (!place.directory_of || !place.directory_of(drive, directory))
            core::raise_error(core::kDeviceUnavailable);
        b.out += '\\';
        std::size_t base = b.out.size();
        std::size_t start = 0;
        // Records the names of the current directory so that ".." can remove them as well. The
        // loop runs one step past the end to catch the last name: for ONE\TWO on drive C the
        // starts are 3 and 7.
        for (std::size_t i = 0; i <= directory.size(); ++i) {
            if (i < directory.size() && directory[i] != '\\') continue;
            if (i > start) b.starts.push_back(base + start);
            start = i + 1;
        }
        b.out += directory;
        // An empty directory means the root, whose backslash is already there.
        if (b.out.back() != '\\') b.out += '\\';
    } else {
        // A leading separator is the root, which no ".." can remove.
        b.out += rest.front();
        rest.remove_prefix(1);
    }
    b.check_length();

    Component c;
    for (char typed : rest) {
        char ch = core::raised_letter(typed);
        if (is_refused(ch)) core::raise_error(core::kBadFileName);
        if (is_separator(ch)) {
            b.finish(c, ch);
            c = Component{};
            continue;
        }
        c.add(ch);
    }
    b.finish(c, 0);
    b.check_length();
    return b.out;
}

}  // namespace channels
