#include "channels/line_bytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace channels {
namespace {

// Finds the first line byte one byte at a time.
std::size_t first_line_byte(const std::vector<unsigned char>& bytes, std::size_t from) {
    while (from < bytes.size() && !is_line_byte(bytes[from])) ++from;
    return from;
}

// Tries every start, place and kind of byte, in buffers shorter and longer
// than one 16-byte step; near misses (bytes one bit away, or with the top
// bit set) are never taken for line bytes.
TEST(LineBytes, FirstLineByteFromEveryStartAtEveryPlace) {
    const unsigned char line_bytes[] = {0x0D, 0x0A, 0x00, 0x1A};
    const unsigned char near_misses[] = {0x0C, 0x0B, 0x01, 0x1B, 0x8D, 0x8A, 0x80, 0x9A, 0xFF, 0x20};
    for (std::size_t size = 0; size <= 50; ++size) {
        for (unsigned char filler : near_misses) {
            std::vector<unsigned char> bytes(size, filler);
            for (std::size_t from = 0; from <= size; ++from)
                ASSERT_EQ(next_line_byte(bytes.data(), from, size), size) << size << " " << int(filler);
            for (unsigned char line_byte : line_bytes) {
                for (std::size_t at = 0; at < size; ++at) {
                    bytes[at] = line_byte;
                    if (at + 3 < size) bytes[at + 3] = 0x0D;  // a later one does not hide the first
                    for (std::size_t from = 0; from <= size; ++from)
                        ASSERT_EQ(next_line_byte(bytes.data(), from, size), first_line_byte(bytes, from))
                            << "size " << size << " at " << at << " from " << from << " byte " << int(line_byte);
                    bytes.assign(size, filler);
                }
            }
        }
    }
}

// The search never looks past `end`, even when the buffer goes on.
TEST(LineBytes, StopsAtTheEndGiven) {
    std::vector<unsigned char> bytes(64, 'A');
    bytes[40] = 0x0D;
    for (std::size_t end = 0; end <= 40; ++end) EXPECT_EQ(next_line_byte(bytes.data(), 0, end), end);
    EXPECT_EQ(next_line_byte(bytes.data(), 0, 41), 40u);
}

}  // namespace
}  // namespace channels
