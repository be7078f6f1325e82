// The redirected byte stream's own state: the output column and the block
// being gathered; on a terminal that takes plain text, the glyphs it is
// shown in.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "screen/glyph_encoder.h"

namespace screen {

// Makes the bytes of a vector that grows without giving them a value: the
// stream's block is 64 KiB, and zeroing it would touch every page of it at
// start, where a short run writes only its first few hundred bytes. Only
// bytes gathered into it are ever read.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using GatherBuffer = std::vector<char, UnsetAllocator<char>>;

struct Stream {
    int column = 1;            // the output column that the fit rule and tabs use
    GatherBuffer buffer;       // the block being gathered for standard output
    std::size_t gathered = 0;  // bytes of it not yet written
    // On a terminal, what each byte goes out as: CR, LF, BS, HT and BEL as
    // themselves, every other byte as its glyph, so that no byte of a
    // listing acts on the terminal. None when the stream is redirected.
    std::unique_ptr<GlyphSet> glyphs;
    std::string shown;  // the block as the terminal is sent it
};

}  // namespace screen
