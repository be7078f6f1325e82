#include "platform/terminfo.h"

#include <curses.h>
#include <term.h>

namespace platform {
namespace {

std::string without_padding(const char* text) {
    std::string out;
    for (const char* at = text; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* end = at + 2;
            while (*end != '\0' && *end != '>') ++end;
            if (*end == '>') {
                at = end;
                continue;
            }
        }
        out += *at;
    }
    return out;
}

}  // namespace

bool read_terminal_entry(const std::string& name) {
    if (cur_term != nullptr) del_curterm(cur_term);
    cur_term = nullptr;
    if (name.empty()) return false;
    int status = 0;
    // The entries' own extra capabilities are of no use here, and reading
    // them costs the start time.
    use_extended_names(FALSE);
    // Without a terminal handle the library asks nothing of the terminal
    // and holds none of its modes.
    return setupterm(name.c_str(), -1, &status) == OK && status == 1;
}

std::string entry_string(const char* name) {
    if (cur_term == nullptr) return "";
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    return without_padding(value);
}

int entry_number(const char* name) {
    if (cur_term == nullptr) return -1;
    int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

std::string expand_capability(const std::string& capability, int first, int second) {
    return std::string(expand_capability_in_place(capability, first, second));
}

std::string_view expand_capability_in_place(const std::string& capability, int first, int second) {
    const char* expanded = tiparm(capability.c_str(), first, second);
    return expanded != nullptr ? std::string_view(expanded) : std::string_view();
}

}  // namespace platform
