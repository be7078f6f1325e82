#include "namepik/line_end_hint.h"

namespace namepik {
namespace {

// Returns the source path as typed: the raw tail's first word, before the
// command tail raises its letters.
core::Text typed_source_path(core::TextView raw_tail) {
    std::size_t at = 0;
    while (at < raw_tail.size() && raw_tail[at] == ' ') ++at;
    std::size_t end = at;
    while (end < raw_tail.size() && raw_tail[end] != ' ' && raw_tail[end] != '\r' && raw_tail[end] != '\0') ++end;
    return core::Text(raw_tail.substr(at, end - at));
}

// Returns the same file as a Linux path: drive C: is the root and the only
// drive, and either slash separates names.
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

// Tells whether a byte is printable ASCII. Standard error is often the
// terminal, so any other byte is written as \xHH: then a control byte, DEL
// or an 8-bit terminal's C1 control in a file's name can never act on it.
bool printable_ascii(char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

void add_hex_escape(core::Text& text, char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    text += "\\x";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

core::Text printable(core::TextView text) {
    core::Text shown;
    for (char byte : text) {
        if (printable_ascii(byte)) shown += byte;
        else add_hex_escape(shown, byte);
    }
    return shown;
}

// Quotes a text as one shell word: as it stands when every byte is plain,
// in single quotes (a quote as '\'') when every byte is printable, else in
// $'...' quotes, where \xHH stands for a byte.
core::Text shell_word(core::TextView text) {
    bool plain = !text.empty();
    bool all_printable = true;
    for (char byte : text) {
        plain = plain && plain_for_the_shell(byte);
        all_printable = all_printable && printable_ascii(byte);
    }
    if (plain) return core::Text(text);
    if (all_printable) {
        core::Text word = "'";
        for (char byte : text) {
            if (byte == '\'') word += "'\\''";
            else word += byte;
        }
        return word + "'";
    }
    core::Text word = "$'";
    for (char byte : text) {
        if (byte == '\'' || byte == '\\') word += '\\';
        if (printable_ascii(byte)) word += byte;
        else add_hex_escape(word, byte);
    }
    return word + "'";
}

}  // namespace

core::Text line_end_hint(core::TextView raw_tail) {
    const core::Text typed = typed_source_path(raw_tail);
    const core::Text word = shell_word(linux_path(typed));
    return "namepik: " + printable(typed) + ": lines end with LF alone, but a listing's end with CR LF.\n" +
           "namepik: convert it: sed -i 's/$/\\r/' " + word + "  or  unix2dos " + word + "\n";
}

}  // namespace namepik
