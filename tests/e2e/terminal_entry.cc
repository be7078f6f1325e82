#include "terminal_entry.h"

#include <algorithm>

#include <curses.h>
#include <term.h>

namespace e2e {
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

std::string string_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
    return without_padding(value);
}

}  // namespace

Controls controls_of(const std::string* term, int rows, int width) {
    Controls controls;
    int status = 0;
    bool entry = term != nullptr && !term->empty() && setupterm(term->c_str(), -1, &status) == OK && status == 1;
    std::string cup = entry ? string_capability("cup") : "";
    std::string csr = entry ? string_capability("csr") : "";
    controls.drawn = !cup.empty() && !csr.empty();
    if (!controls.drawn) {
        controls.allowed = {"\r", "\n", "\b", "\t", "\a"};
    } else {
        for (const char* name : {"sgr0", "bold", "blink", "rev", "civis", "cnorm", "smacs", "rmacs", "enacs", "el",
                                 "u7", "bel", "cr", "ind"}) {
            std::string value = string_capability(name);
            if (!value.empty()) controls.allowed.insert(value);
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < width; ++column)
                controls.allowed.insert(without_padding(tiparm(cup.c_str(), row, column)));
            for (int bottom = row; bottom < rows; ++bottom)
                controls.allowed.insert(without_padding(tiparm(csr.c_str(), row, bottom)));
        }
        int colours = std::min(tigetnum("colors"), 16);
        for (const char* name : {"setaf", "setab"}) {
            std::string value = string_capability(name);
            for (int colour = 0; !value.empty() && colour < colours; ++colour)
                controls.allowed.insert(without_padding(tiparm(value.c_str(), colour)));
        }
    }
    if (entry) del_curterm(cur_term);
    for (const std::string& control : controls.allowed) controls.longest = std::max(controls.longest, control.size());
    return controls;
}

}  // namespace e2e
