// Runs names holding every byte value on a terminal and checks that it
// receives only the program's own control sequences and UTF-8 glyphs,
// never a byte of a name as itself.
#include <gtest/gtest.h>

#include "harness.h"
#include "terminal.h"

namespace e2e {
namespace {

// Tells what is wrong with the stream, or "" when it holds only CSI
// sequences, CR, LF, BEL and well-formed UTF-8 with no C1 control.
std::string first_stray_byte(const std::string& out) {
    std::size_t at = 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(out[i]); };
    while (at < out.size()) {
        unsigned char b = byte(at);
        if (b == 0x1b && out.compare(at, 3, "\x1b(B") == 0) {
            at += 3;  // the entry's attributes off designates ASCII as well
        } else if (b == 0x1b) {
            if (at + 1 >= out.size() || out[at + 1] != '[') return "ESC not starting a CSI at " + std::to_string(at);
            std::size_t end = at + 2;
            while (end < out.size() && ((byte(end) >= '0' && byte(end) <= '9') || out[end] == ';' || out[end] == '?'))
                ++end;
            if (end >= out.size() || byte(end) < 0x40 || byte(end) > 0x7e) return "unfinished CSI at " + std::to_string(at);
            at = end + 1;
        } else if (b == '\r' || b == '\n' || b == '\a' || (b >= 0x20 && b < 0x7f)) {
            ++at;
        } else if (b >= 0xc2 && b <= 0xef) {
            std::size_t length = b >= 0xe0 ? 3 : 2;
            if (at + length > out.size()) return "cut UTF-8 at " + std::to_string(at);
            char32_t point = b & (length == 3 ? 0x0f : 0x1f);
            for (std::size_t i = 1; i < length; ++i) {
                if ((byte(at + i) & 0xc0) != 0x80) return "bad UTF-8 at " + std::to_string(at);
                point = (point << 6) | (byte(at + i) & 0x3f);
            }
            if (point >= 0x80 && point <= 0x9f) return "C1 control at " + std::to_string(at);
            at += length;
        } else {
            return "raw byte " + std::to_string(b) + " at " + std::to_string(at);
        }
    }
    return "";
}

TEST(TerminalGlyphs, NoByteOfANameReachesTheTerminalAsItself) {
    // Puts every byte a source line can hand on into kept names (three
    // bytes after a period); CR would end the line, 1Ah the file, and NUL
    // is dropped.
    std::string source;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte == 0x0d || byte == 0x1a) continue;
        source += "N.";
        source += static_cast<char>(byte);
        source += static_cast<char>(byte);
        source += "x\r\n";
    }
    ScratchDir dir;
    dir.write("SRC.TXT", source);
    TerminalRun run;
    run.args = {"SRC.TXT"};
    TerminalScreen screen = run_in_terminal(dir, run);
    EXPECT_EQ(screen.outcome.exit_status, 0);
    EXPECT_EQ(first_stray_byte(screen.output), "");
    EXPECT_NE(screen.output.find('\a'), std::string::npos);  // 07h rings the bell
    // The last names, all glyphs, stand in the scrolled region.
    EXPECT_EQ(screen.row_text(22), "N.\u25A0\u25A0x");  // FEh
    EXPECT_EQ(screen.row_text(23), "N.\u00A0\u00A0x");  // FFh
    EXPECT_EQ(screen.row_text(24).substr(0, 12), "All Done!   ");
}

TEST(TerminalGlyphs, TheCheckCatchesRawBytes) {
    EXPECT_EQ(first_stray_byte("\x1b[1;2H\x1b[?25l\xe2\x86\x90 ok\r\n\a"), "");
    EXPECT_NE(first_stray_byte("a\x1b]0;x"), "");
    EXPECT_NE(first_stray_byte("a\x9b" "1m"), "");
    EXPECT_NE(first_stray_byte("a\xc2\x9b"), "");
    EXPECT_NE(first_stray_byte("a\x7f"), "");
    EXPECT_NE(first_stray_byte(std::string("a\0", 2)), "");
    EXPECT_NE(first_stray_byte("a\x08"), "");
}

// The terminal's output can be read in pieces that end inside a glyph's
// UTF-8 bytes; the screen the tests look at must still show the glyph.
TEST(Glyphs, AGlyphSplitOverTwoReadsOfTheTerminalIsShownWhole) {
    ScratchDir dir;
    TerminalRun usage;
    TerminalSession session(dir, usage);
    session.finish();
    session.show("\x1b[1;1HA\xe2");
    session.show("\x94\x80" "B");
    EXPECT_EQ(session.screen().row_text(1).substr(0, 5), "A\xe2\x94\x80" "B");
}

}  // namespace
}  // namespace e2e
