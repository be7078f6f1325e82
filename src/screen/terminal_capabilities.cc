#include "screen/terminal_capabilities.h"

#include "platform/terminfo.h"

namespace screen {
namespace {

// Names a capability of the entry and the member it is read into; the
// member's type gives its kind, a string or a number. A new capability is
// a member of TerminalCapabilities and one line of kCapabilityFields.
struct CapabilityField {
    const char* name;
    std::string TerminalCapabilities::*text = nullptr;
    int TerminalCapabilities::*number = nullptr;
    constexpr CapabilityField(const char* entry_name, std::string TerminalCapabilities::*member) : name(entry_name), text(member) {}
    constexpr CapabilityField(const char* entry_name, int TerminalCapabilities::*member) : name(entry_name), number(member) {}
};

using Caps = TerminalCapabilities;
constexpr CapabilityField kCapabilityFields[] = {
    {"cup", &Caps::cursor_address},
    {"csr", &Caps::scroll_region},
    {"ind", &Caps::scroll_forward},
    {"cr", &Caps::carriage_return},
    {"el", &Caps::erase_line},
    {"sgr0", &Caps::attributes_off},
    {"setaf", &Caps::foreground},
    {"setab", &Caps::background},
    {"colors", &Caps::colours},
    {"bold", &Caps::bold},
    {"blink", &Caps::blink},
    {"rev", &Caps::reverse},
    {"civis", &Caps::cursor_invisible},
    {"cnorm", &Caps::cursor_normal},
    {"smacs", &Caps::line_drawing_on},
    {"rmacs", &Caps::line_drawing_off},
    {"enacs", &Caps::line_drawing_enable},
    {"acsc", &Caps::line_drawing_map},
    {"u7", &Caps::cursor_query},
    {"bel", &Caps::bell},
};

}  // namespace

TerminalCapabilities read_capabilities(const std::string& terminal_name) {
    TerminalCapabilities caps;
    if (!platform::read_terminal_entry(terminal_name)) return caps;
    caps.found = true;
    for (const CapabilityField& field : kCapabilityFields) {
        if (field.text != nullptr) caps.*field.text = platform::entry_string(field.name);
        else caps.*field.number = platform::entry_number(field.name);
    }
    if (caps.colours < 8 || caps.foreground.empty() || caps.background.empty()) caps.colours = 0;
    // A direct-colour entry (more than 256) takes colour numbers from 8 up
    // as red-green-blue values: only its first 8 are the palette's.
    if (caps.colours > 256) caps.colours = 8;
    // The line-drawing set is used only where the entry switches it on and off.
    if (caps.line_drawing_on.empty() || caps.line_drawing_off.empty()) caps.line_drawing_map.clear();
    // Cursor visibility needs both sequences: one alone would leave the
    // cursor as the program cannot put it back.
    if (caps.cursor_invisible.empty() || caps.cursor_normal.empty()) caps.cursor_invisible.clear(), caps.cursor_normal.clear();
    return caps;
}

// Colours, renditions and erase_line may be missing: choose_looks drops a rendition whose string
// is empty, and erase_past_the_grid returns early.
bool can_draw_screen(const TerminalCapabilities& caps) {
    return caps.found && !caps.cursor_address.empty() && !caps.scroll_region.empty() &&
           !caps.scroll_forward.empty() && !caps.carriage_return.empty() && !caps.attributes_off.empty();
}

}  // namespace screen
