#include "namepik/line_end_hint.h"

namespace namepik {
namespace {

// The source path as the user typed it: the raw tail's first word, before
// the command tail raises its letters.
core::Text typed_source_path(core::TextView raw_tail) {
    std::size_t at = 0;
    while (at < raw_tail.size() && raw_tail[at] == ' ') ++at;
    std::size_t end = at;
    while (end < raw_tail.size() && raw_tail[end] != ' ' && raw_tail[end] != '\r' && raw_tail[end] != '\0') ++end;
    return core::Text(raw_tail.substr(at, end - at));
}

// The same file as a Linux path: drive C: is the root and the only drive,
// and either slash separates names.
core::Text linux_path(core::TextView typed) {
    if (typed.size() >= 2 && (typed[0] == 'C' || typed[0] == 'c') && typed[1] == ':') typed.remove_prefix(2);
    core::Text path(typed);
    for (char& byte : path)
        if (byte == '\\') byte = '/';
    return path;
}

bool plain_for_the_shell(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           core::TextView("._/-+@%").find(byte) != core::TextView::npos;
}

// One word for the shell: as it stands when every byte is plain, else in
// single quotes, each quote of its own written as '\''.
core::Text shell_word(core::TextView text) {
    bool plain = !text.empty();
    for (char byte : text) plain = plain && plain_for_the_shell(byte);
    if (plain) return core::Text(text);
    core::Text word = "'";
    for (char byte : text) {
        if (byte == '\'') word += "'\\''";
        else word += byte;
    }
    return word + "'";
}

}  // namespace

core::Text line_end_hint(core::TextView raw_tail) {
    core::Text shown = typed_source_path(raw_tail);
    core::Text word = shell_word(linux_path(shown));
    return "namepik: " + shown + ": its lines end with LF alone, but a listing's lines end with CR LF.\n" +
           "namepik: to convert it: sed -i 's/$/\\r/' " + word + "  (or: unix2dos " + word + ")\n";
}

}  // namespace namepik
