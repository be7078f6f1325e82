// The redirected byte stream's own state: the output column and the block
// being gathered; on a terminal that takes plain text, the glyphs it is
// shown in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screen/glyph_encoder.h"

namespace screen {

struct Stream {
    int column = 1;            // the output column that the fit rule and tabs use
    std::vector<char> buffer;  // the block being gathered for standard output
    std::size_t gathered = 0;  // bytes of it not yet written
    // On a terminal, what each byte goes out as: CR, LF, BS, HT and BEL as
    // themselves, every other byte as its glyph, so that no byte of a
    // listing acts on the terminal. None when the stream is redirected.
    std::unique_ptr<GlyphSet> glyphs;
    std::string shown;  // the block as the terminal is sent it
};

}  // namespace screen
