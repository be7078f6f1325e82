/*
 * Reads the terminal's entry once into a plain struct and settles there which capabilities count
 * as usable, so that the drawing can test for an empty string or zero colours.
 */
#include "screen/terminal_capabilities.h"

#include "platform/terminfo.h"

namespace screen {

TerminalCapabilities read_capabilities(const std::string& terminal_name) {
    TerminalCapabilities caps;
    // The defaults stay: found is false and every string empty, so can_draw_screen refuses.
    if (!platform::read_terminal_entry(terminal_name)) return caps;
    caps.found = true;
    caps.cursor_address = platform::entry_string("cup");
    caps.scroll_region = platform::entry_string("csr");
    caps.scroll_forward = platform::entry_string("ind");
    caps.carriage_return = platform::entry_string("cr");
    caps.erase_line = platform::entry_string("el");
    caps.attributes_off = platform::entry_string("sgr0");
    caps.foreground = platform::entry_string("setaf");
    caps.background = platform::entry_string("setab");
    caps.colours = platform::entry_number("colors");
    // Colours need both strings; at 0, choose_looks falls back to bold and reverse. An entry of
    // 256 stays and gets bright colours as numbers 8 to 15, while one cut to 8 below shows them as
    // bold.
    if (caps.colours < 8 || caps.foreground.empty() || caps.background.empty()) caps.colours = 0;
    // A direct-colour entry (more than 256) takes colour numbers from 8 up
    // as red-green-blue values: only its first 8 are the palette's.
    if (caps.colours > 256) caps.colours = 8;
    caps.bold = platform::entry_string("bold");
    caps.blink = platform::entry_string("blink");
    caps.reverse = platform::entry_string("rev");
    caps.cursor_invisible = platform::entry_string("civis");
    caps.cursor_normal = platform::entry_string("cnorm");
    caps.line_drawing_on = platform::entry_string("smacs");
    caps.line_drawing_off = platform::entry_string("rmacs");
    caps.line_drawing_enable = platform::entry_string("enacs");
    caps.line_drawing_map = platform::entry_string("acsc");
    // Only the map goes: attributes_off still searches sgr0 for line_drawing_off.
    if (caps.line_drawing_on.empty() || caps.line_drawing_off.empty()) caps.line_drawing_map.clear();
    caps.cursor_query = platform::entry_string("u7");
    caps.bell = platform::entry_string("bel");
    // Without cursor visibility both go: one alone would leave the cursor
    // as the program cannot put it back.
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
