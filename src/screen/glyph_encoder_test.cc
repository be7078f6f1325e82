// The glyph table for each kind of character set, and the looks the
// drawing gives the PC's attributes on terminals with 256, 8 and no
// colours.
#include <gtest/gtest.h>

#include "screen/cp437.h"
#include "screen/glyph_encoder.h"
#include "screen/terminal_drawing.h"

namespace screen {
namespace {

constexpr std::string_view kXtermLineDrawing = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(GlyphSet, UTF8IsTheCodePageItself) {
    GlyphSet set = make_glyph_set("UTF-8", kXtermLineDrawing);
    EXPECT_TRUE(set.utf8);
    EXPECT_FALSE(set.uses_line_drawing);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(set.codes[static_cast<std::size_t>(byte)].text(), glyph_utf8(static_cast<std::uint8_t>(byte)));
}

TEST(GlyphSet, EightBitSetsHoldNoControlAndOneColumnEach) {
    struct Case {
        const char* charset;
        std::string_view line_drawing;
        bool ascii;
    } cases[] = {
        {"ANSI_X3.4-1968", "", true},
        {"ANSI_X3.4-1968", kXtermLineDrawing, true},
        {"ISO-8859-1", "", false},
        {"ISO-8859-15", kXtermLineDrawing, false},
        {"KOI8-R", "", false},
        {"CP1252", "", false},    // has characters at 80h-9Fh, which an 8-bit terminal takes for controls
        {"NO-SUCH-SET", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.charset) + (c.line_drawing.empty() ? "" : " with line drawing"));
        GlyphSet set = make_glyph_set(c.charset, c.line_drawing);
        EXPECT_FALSE(set.utf8);
        for (int byte = 0; byte < 256; ++byte) {
            const GlyphCode& code = set.codes[static_cast<std::size_t>(byte)];
            ASSERT_EQ(code.length, 1) << byte;
            auto shown = static_cast<unsigned char>(code.bytes[0]);
            EXPECT_TRUE(shown >= 0x20 && shown != 0x7f && !(shown >= 0x80 && shown < 0xa0)) << byte;
            if (c.ascii) {
                EXPECT_LT(shown, 0x80) << byte;
            }
            if (byte >= 0x20 && byte < 0x7f) {
                EXPECT_EQ(shown, byte);
            }
            if (code.line_drawing) {
                EXPECT_NE(c.line_drawing.find(code.bytes[0]), std::string_view::npos) << byte;
            }
        }
    }
}

TEST(GlyphSet, TheSetsOwnCharacterThenTheLineDrawingSetThenAStandIn) {
    GlyphSet latin = make_glyph_set("ISO-8859-1", kXtermLineDrawing);
    EXPECT_EQ(latin.codes[0x82].text(), "\xe9");  // é is in Latin-1
    EXPECT_FALSE(latin.codes[0x82].line_drawing);
    EXPECT_EQ(latin.codes[0xc4].text(), "q");     // a horizontal line: line drawing
    EXPECT_TRUE(latin.codes[0xc4].line_drawing);
    EXPECT_EQ(latin.codes[0xff].text(), "\xa0");  // the no-break space
    GlyphSet plain = make_glyph_set("ISO-8859-1", "");
    EXPECT_EQ(plain.codes[0xc4].text(), "-");
    EXPECT_EQ(plain.codes[0x1b].text(), "<");     // ESC's arrow, as ASCII
    GlyphSet ascii = make_glyph_set("ANSI_X3.4-1968", "");
    EXPECT_EQ(ascii.codes[0x82].text(), "e");
    EXPECT_EQ(ascii.codes[0xdb].text(), "#");
}

Terminal terminal_of(const char* name, bool colour_wanted = true) {
    Terminal terminal;
    terminal.capabilities = read_capabilities(name);
    choose_looks(terminal, colour_wanted);
    return terminal;
}

TEST(Looks, ByTheNumberOfColoursTheEntryHas) {
    Terminal many = terminal_of("xterm-256color");
    EXPECT_EQ(many.looks[0x1e], (AttributeLook{11, 4, 0}));  // yellow on blue: bright yellow
    EXPECT_EQ(many.looks[0x87], (AttributeLook{7, 0, AttributeLook::kBlink}));
    Terminal eight = terminal_of("linux");
    EXPECT_EQ(eight.looks[0x1e], (AttributeLook{3, 4, AttributeLook::kBold}));
    EXPECT_EQ(eight.looks[0x07], (AttributeLook{7, 0, 0}));
    for (Terminal mono : {terminal_of("xterm-mono"), terminal_of("xterm-256color", false)}) {
        EXPECT_EQ(mono.looks[0x07], AttributeLook{});
        EXPECT_EQ(mono.looks[0x0f], (AttributeLook{-1, -1, AttributeLook::kBold}));
        EXPECT_EQ(mono.looks[0x1e], (AttributeLook{-1, -1, AttributeLook::kBold}));  // yellow is the lighter
        EXPECT_EQ(mono.looks[0x70], (AttributeLook{-1, -1, AttributeLook::kReverse}));
        for (const AttributeLook& look : mono.looks) EXPECT_EQ(look.foreground, -1);
    }
    // A direct-colour entry's colours past 8 are red-green-blue values, not
    // the palette's bright ones.
    Terminal direct = terminal_of("xterm-direct");
    if (direct.capabilities.found) {
        EXPECT_EQ(direct.looks[0x1e], (AttributeLook{3, 4, AttributeLook::kBold}));
    }
    // vt100 has no colours, and no bold or blink is lost where it has them.
    Terminal vt100 = terminal_of("vt100");
    EXPECT_EQ(vt100.looks[0x8f], (AttributeLook{-1, -1, AttributeLook::kBold | AttributeLook::kBlink}));
}

TEST(Capabilities, WhatCanBeDrawnOn) {
    for (const char* name : {"xterm", "xterm-256color", "linux", "screen", "tmux-256color", "vt100", "xterm-mono"})
        EXPECT_TRUE(can_draw_screen(read_capabilities(name))) << name;
    for (const char* name : {"dumb", "", "no-such-terminal"}) EXPECT_FALSE(can_draw_screen(read_capabilities(name))) << name;
    TerminalCapabilities vt100 = read_capabilities("vt100");
    EXPECT_EQ(vt100.cursor_address.find("$<"), std::string::npos);  // padding taken out
    EXPECT_EQ(vt100.colours, 0);
    EXPECT_EQ(vt100.cursor_invisible, "");
}

}  // namespace
}  // namespace screen
