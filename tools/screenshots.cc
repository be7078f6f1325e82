// Draws the README's pictures of the screen: runs the program on a
// pseudo-terminal, reads the cells back through the end-to-end tests'
// emulator, and writes each screen as an SVG in the PC's colours.
//
//   screenshots EXAMPLE_LISTING OUTPUT_DIR
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "harness.h"
#include "terminal.h"

namespace {

// The PC text palette as a VGA card shows it.
constexpr const char* kPcColours[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};
constexpr int kCellWidth = 9, kCellHeight = 16;

struct PcCell {
    std::uint32_t glyph;
    int foreground, background;
};

// Returns a cell as the PC screen held it, reading a terminal's default
// colours as the start's light grey on black.
PcCell pc_cell(const e2e::TerminalScreen& screen, int row, int column) {
    const e2e::TerminalCell& cell = screen.at(row, column);
    int foreground = cell.foreground < 0 ? 7 : e2e::pc_colour_of(cell.foreground);
    int background = cell.background < 0 ? 0 : e2e::pc_colour_of(cell.background);
    return {cell.glyph == 0 ? U' ' : cell.glyph, foreground, background};
}

void append_escaped(std::string& out, std::uint32_t code) {
    switch (code) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        default: e2e::append_utf8(out, code);
    }
}

// Writes backgrounds, then each row's glyphs, as runs of one colour, each
// stretched to exactly its cells so that columns line up in any monospace
// font.
std::string svg_of(const e2e::TerminalScreen& screen, const std::string& title) {
    const int width = screen.columns * kCellWidth, height = screen.rows * kCellHeight;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << ' ' << height << "\" role=\"img\">\n"
        << "<title>" << title << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << kPcColours[0] << "\"/>\n";
    for (int row = 1; row <= screen.rows; ++row) {
        for (int column = 1; column <= screen.columns;) {
            int background = pc_cell(screen, row, column).background;
            int end = column;
            while (end <= screen.columns && pc_cell(screen, row, end).background == background) ++end;
            if (background != 0)
                svg << "<rect x=\"" << (column - 1) * kCellWidth << "\" y=\"" << (row - 1) * kCellHeight
                    << "\" width=\"" << (end - column) * kCellWidth << "\" height=\"" << kCellHeight
                    << "\" fill=\"" << kPcColours[background] << "\"/>\n";
            column = end;
        }
    }
    svg << "<g font-family=\"'Perfect DOS VGA 437', 'Px437 IBM VGA 9x16', 'DejaVu Sans Mono', monospace\" "
           "font-size=\"15\" xml:space=\"preserve\">\n";
    for (int row = 1; row <= screen.rows; ++row) {
        for (int column = 1; column <= screen.columns;) {
            PcCell first = pc_cell(screen, row, column);
            int end = column;
            bool any_ink = false;
            for (; end <= screen.columns; ++end) {
                PcCell cell = pc_cell(screen, row, end);
                if (cell.foreground != first.foreground) break;
                if (cell.glyph != U' ') any_ink = true;
            }
            if (any_ink) {
                // Blanks at either end carry nothing; leave them out, so no
                // renderer's way with white space can move the glyphs.
                int first_ink = column, last = end - 1;
                while (pc_cell(screen, row, first_ink).glyph == U' ') ++first_ink;
                while (pc_cell(screen, row, last).glyph == U' ') --last;
                std::string run;
                for (int at = first_ink; at <= last; ++at) append_escaped(run, pc_cell(screen, row, at).glyph);
                svg << "<text x=\"" << (first_ink - 1) * kCellWidth << "\" y=\"" << row * kCellHeight - 4
                    << "\" textLength=\"" << (last - first_ink + 1) * kCellWidth
                    << "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" << kPcColours[first.foreground] << "\">"
                    << run << "</text>\n";
            }
            column = end;
        }
    }
    svg << "</g>\n";
    if (screen.cursor_visible)
        svg << "<rect x=\"" << (screen.cursor_column - 1) * kCellWidth << "\" y=\""
            << screen.cursor_row * kCellHeight - 3 << "\" width=\"" << kCellWidth << "\" height=\"2\" fill=\""
            << kPcColours[7] << "\"/>\n";
    svg << "</svg>\n";
    return svg.str();
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

bool draw(const e2e::TerminalRun& run, const e2e::ScratchDir& dir, const std::string& path,
          const std::string& title) {
    e2e::TerminalScreen screen = run_in_terminal(dir, run);
    // A failure's run exits with its report's error number: only a run
    // that a signal ended, or that never exited, did not end normally.
    if (screen.outcome.exit_status < 0) {
        std::cerr << "screenshots: the run for " << path << " did not end normally\n";
        return false;
    }
    if (!write_file(path, svg_of(screen, title))) {
        std::cerr << "screenshots: cannot write " << path << "\n";
        return false;
    }
    std::cout << "wrote " << path << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: screenshots EXAMPLE_LISTING OUTPUT_DIR\n";
        return 2;
    }
    const std::string listing = read_file(argv[1]), out = argv[2];
    if (listing.empty()) {
        std::cerr << "screenshots: cannot read " << argv[1] << "\n";
        return 1;
    }

    e2e::ScratchDir dir;
    dir.write("LISTING.TXT", listing);
    e2e::TerminalRun scan;
    scan.args = {"listing.txt"};
    bool drawn = draw(scan, dir, out + "/screen-run.svg", "namepik listing.txt: the screen after the run");

    e2e::TerminalRun failure;
    failure.args = {"missing.txt"};
    drawn = draw(failure, dir, out + "/screen-fatal.svg",
                 "namepik missing.txt: the fatal error report and its key prompt, after the key") && drawn;
    return drawn ? 0 : 1;
}
