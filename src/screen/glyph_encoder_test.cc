// Tests the glyph table for each kind of character set.
#include <gtest/gtest.h>

#include "screen/cp437.h"
#include "screen/glyph_encoder.h"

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

// Checks that a line-drawing map character that is a blank, a control byte,
// DEL or from 80h up is not used, so the glyph takes its stand-in, and that
// the pair after it is still read.
TEST(GlyphSet, LineDrawingMapTakesPrintableCharactersOnly) {
    for (char unusable : {' ', '\x01', '\x1b', '\x7f', '\xc4'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(unusable)));
        std::string map = std::string("q") + unusable + "xx";
        for (const char* charset : {"ANSI_X3.4-1968", "ISO-8859-1"}) {
            SCOPED_TRACE(charset);
            GlyphSet set = make_glyph_set(charset, map);
            EXPECT_EQ(set.codes[0xc4].text(), "-");  // the horizontal line: the stand-in
            EXPECT_FALSE(set.codes[0xc4].line_drawing);
            EXPECT_EQ(set.codes[0xb3].text(), "x");  // the vertical line: line drawing
            EXPECT_TRUE(set.codes[0xb3].line_drawing);
            EXPECT_TRUE(set.uses_line_drawing);
        }
    }
}

}  // namespace
}  // namespace screen
