// Tests every kind of terminal in every kind of locale: the output is made
// of the entry's own capabilities and glyphs in the locale's character set,
// and no byte of a listing, however hostile, acts on the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "terminal.h"
#include "terminal_entry.h"

namespace e2e {
namespace {

// Makes a listing of kept names holding what can hit a terminal: CSI (as
// ESC [ and as 9Bh), OSC strings (title, clipboard), DCS, a full reset, a
// cursor query, DEL, C1 bytes and C1 controls in UTF-8; then every byte a
// name can hold.
std::string hostile_listing() {
    std::vector<std::string> names = {
        "\x1b[31m",  "\x1b[2J",        "\x9b" "31m",  "\x1b]0;PWN\a", "\x1b]52;c;", "SGVsbG8\a",
        "\x1bP1$r",  "\x1b\\",         "\x1b" "c",    "\x1b[6n",      "\x1b[?1049h", "\x1b[?25l",
        "\x7f\x7f",  "\x85\x8d\x90",   "\x9b\x9d\x9c", "\xc2\x9b" "31m", "\xc2\x9d" "0;X", "\x1b(0qqq",
        "\x0e" "qqq", "\x1b)0\x0e",    "\x1b[1;5r",
    };
    std::string listing;
    for (const std::string& name : names) listing += name + ".COM\r\n";
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 0x0d || byte == 0x1a) continue;
        listing += "N.";
        listing += static_cast<char>(byte);
        listing += static_cast<char>(byte);
        listing += "x\r\n";
    }
    return listing;
}

std::string shown(const std::string& out, std::size_t at) {
    std::string text;
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = at; i < out.size() && i < at + 12; ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
        text += ' ';
    }
    return text;
}

// Tells what in the output is no control the terminal may be sent, or a
// byte the locale's terminal may not receive; "" when nothing.
std::string first_fault(const std::string& out, const Controls& controls, bool utf8, bool ascii) {
    for (std::size_t at = 0; at < out.size();) {
        auto byte = static_cast<unsigned char>(out[at]);
        if (!utf8 && byte >= 0x80 && byte <= 0x9f) return "C1 byte at " + std::to_string(at) + ": " + shown(out, at);
        if (ascii && byte >= 0x80) return "non-ASCII byte at " + std::to_string(at) + ": " + shown(out, at);
        if (utf8 && byte == 0xc2 && at + 1 < out.size() && static_cast<unsigned char>(out[at + 1]) < 0xa0)
            return "C1 control in UTF-8 at " + std::to_string(at) + ": " + shown(out, at);
        if (byte >= 0x20 && byte != 0x7f && !(byte >= 0x80 && byte <= 0x9f && !utf8)) {
            ++at;
            continue;
        }
        std::size_t matched = 0;
        for (std::size_t length = std::min(controls.longest, out.size() - at); length > 0 && matched == 0; --length)
            if (controls.allowed.count(out.substr(at, length))) matched = length;
        if (matched == 0) return "not a capability at " + std::to_string(at) + ": " + shown(out, at);
        at += matched;
    }
    return "";
}

struct Locale {
    const char* name;   // LC_ALL
    bool generated;     // made by the test set-up (LOCPATH)
    bool utf8, ascii;
};

void PrintTo(const Locale& locale, std::ostream* out) { *out << locale.name; }

class EveryTerminal : public ::testing::TestWithParam<Locale> {};

TEST_P(EveryTerminal, SendsOnlyItsCapabilitiesAndTheLocalesGlyphsAndNoListingByteActs) {
    const Locale& locale = GetParam();
    std::string locales;
    if (locale.generated) {
        std::string why_not;
        locales = eight_bit_locales(&why_not);
        if (locales.empty()) GTEST_SKIP() << why_not;
    }
    struct Term {
        const char* name;  // nullptr: TERM unset
    };
    const char* terms[] = {"xterm",  "xterm-256color", "xterm-16color", "linux", "screen", "tmux-256color",
                           "vt100",  "xterm-mono",     "dumb",          "",      nullptr,  "no-such-terminal"};
    for (const char* term : terms) {
        std::string term_name = term ? term : "";
        SCOPED_TRACE(term ? "TERM=" + term_name : std::string("TERM unset"));
        TerminalRun run;
        run.args = {"SRC.TXT"};
        run.environment = {term ? "TERM=" + term_name : "TERM"};
        TerminalRun utf8_run = run;
        utf8_run.environment.push_back("LC_ALL=C.UTF-8");
        run.environment.push_back(std::string("LC_ALL=") + locale.name);
        if (locale.generated) run.environment.push_back("LOCPATH=" + locales);
        run.emulator_utf8 = locale.utf8;

        ScratchDir dir;
        dir.write("SRC.TXT", hostile_listing());
        TerminalScreen screen = run_in_terminal(dir, run);
        EXPECT_EQ(screen.outcome.exit_status, 0);
        Controls controls = controls_of(term ? &term_name : nullptr, run.rows, run.columns);
        EXPECT_EQ(first_fault(screen.output, controls, locale.utf8, locale.ascii), "");
        EXPECT_TRUE(screen.modes_as_found);
        EXPECT_TRUE(screen.cursor_visible);
        EXPECT_EQ(screen.row_text(24).substr(0, 36), "All Done!   Processed  274  files(s)");

        // The same terminal in UTF-8 shows the same text in every cell that
        // holds ASCII there (a UTF-8 locale is that run itself).
        if (locale.utf8) continue;
        ScratchDir utf8_dir;
        utf8_dir.write("SRC.TXT", hostile_listing());
        TerminalScreen expected = run_in_terminal(utf8_dir, utf8_run);
        std::string differences;
        for (int row = 1; row <= expected.rows && differences.empty(); ++row)
            for (int column = 1; column <= expected.columns && differences.empty(); ++column) {
                std::uint32_t glyph = expected.at(row, column).glyph;
                if (glyph < 0x20 || glyph > 0x7e) continue;
                if (screen.at(row, column).glyph != glyph)
                    differences = "row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
                                  screen.row_text(row) + " | " + expected.row_text(row);
            }
        EXPECT_EQ(differences, "");
        EXPECT_EQ(screen.cursor_row, expected.cursor_row);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, EveryTerminal,
                         ::testing::Values(Locale{"C.UTF-8", false, true, false}, Locale{"C", false, false, true},
                                           Locale{"en_US.ISO-8859-1", true, false, false},
                                           Locale{"en_US.ISO-8859-15", true, false, false}),
                         [](const ::testing::TestParamInfo<Locale>& tested) {
                             std::string name;
                             for (const char* at = tested.param.name; *at; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

}  // namespace
}  // namespace e2e
