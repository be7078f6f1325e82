// Does the program's job as directly as the machine allows, as the
// yardstick for whole runs: the same line rules, list file and screen text
// as a redirected run. Reads 64 KiB at a time, finds the next CR, LF, NUL or
// 1Ah 16 bytes at once, writes the list file in 512-byte blocks and gathers
// screen text in 64 KiB. Prepares no paths, handles no devices or errors.
//
//   limit_loop SOURCE LIST > screen-text
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numbers/number_text.h"

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::size_t kListBlock = 512;
constexpr std::size_t kScreenBytes = 64 * 1024;

int list_fd = -1;
unsigned char list_block[kListBlock];
std::size_t list_fill = 0;

char screen_bytes[kScreenBytes + 64];
std::size_t screen_fill = 0;

void write_all(int fd, const void* bytes, std::size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t done = write(fd, at, size);
        if (done <= 0) return;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
}

void list_bytes(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        if (list_fill == kListBlock) {
            write_all(list_fd, list_block, kListBlock);
            list_fill = 0;
        }
        std::size_t piece = std::min(size, kListBlock - list_fill);
        std::memcpy(list_block + list_fill, bytes, piece);
        list_fill += piece;
        bytes += piece;
        size -= piece;
    }
}

// Gathers the program's redirected text and writes it out in 64 KiB blocks.
void screen_byte(char byte) {
    screen_bytes[screen_fill++] = byte;
    if (screen_fill >= kScreenBytes) {
        write_all(1, screen_bytes, screen_fill);
        screen_fill = 0;
    }
}

void screen_text(const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            screen_byte('\r');
            screen_byte('\n');
        } else {
            screen_byte(text[i]);
        }
    }
}

// Shows a name of at most 12 bytes, none of them a line end, at column 1.
void screen_plain_name(const unsigned char* name, std::size_t size) {
    if (screen_fill + size + 2 < kScreenBytes) {
        std::memcpy(screen_bytes + screen_fill, name, size);
        screen_bytes[screen_fill + size] = '\r';
        screen_bytes[screen_fill + size + 1] = '\n';
        screen_fill += size + 2;
        return;
    }
    screen_text(reinterpret_cast<const char*>(name), size);
    screen_byte('\r');
    screen_byte('\n');
}

std::uint64_t count = 0;

// Keeps the line's name, if it has one, in the list file and on screen.
// `plain` says the line holds no LF (a CR can only follow one), so the name
// goes to the screen in one piece.
void keep_if_a_name(const unsigned char* line, std::size_t size, bool plain) {
    std::size_t look = size < 12 ? size : 12;
    const void* period = std::memchr(line, '.', look);
    if (!period) return;
    std::size_t length = static_cast<std::size_t>(static_cast<const unsigned char*>(period) - line) + 4;
    if (length > size) length = size;
    if (length < 4 || length > 12) return;
    ++count;
    list_bytes(line, length);
    list_bytes(reinterpret_cast<const unsigned char*>("\r\n"), 2);
    if (!plain && std::memchr(line, '\n', length)) {
        screen_text(reinterpret_cast<const char*>(line), length);
        screen_byte('\r');
        screen_byte('\n');
    } else {
        screen_plain_name(line, length);
    }
}

// Returns the offset of the first CR, LF, NUL or 1Ah in [from, end), or
// end - begin.
std::size_t next_special(const unsigned char* begin, std::size_t from, std::size_t end) {
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(0x0D), lf = _mm_set1_epi8(0x0A), nul = _mm_setzero_si128(),
                  mark = _mm_set1_epi8(0x1A);
    for (; at + 16 <= end; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi8(block, nul), _mm_cmpeq_epi8(block, mark)));
        int mask = _mm_movemask_epi8(hit);
        if (mask != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; at < end; ++at) {
        unsigned char byte = begin[at];
        if (byte == 0x0D || byte == 0x0A || byte == 0 || byte == 0x1A) return at;
    }
    return end;
}

unsigned char buffer[kReadBytes];
std::size_t fill = 0, position = 0;
bool more = true;
int source_fd = -1;

// Takes the next source byte, -1 at the end or an end-of-file mark, for the
// byte-by-byte line rules on the lines the fast path leaves.
int take() {
    if (!more) return -1;
    if (position >= fill) {
        ssize_t got = read(source_fd, buffer, kReadBytes);
        if (got <= 0) {
            more = false;
            return -1;
        }
        fill = static_cast<std::size_t>(got);
        position = 0;
    }
    unsigned char byte = buffer[position++];
    if (byte == 0x1A) {
        --position;
        more = false;
        return -1;
    }
    return byte;
}

std::string slow_line;

void read_slowly() {
    slow_line.clear();
    bool after_line_feed = false;
    for (;;) {
        int byte = take();
        if (byte < 0) return;
        if (byte == 0x0D && !after_line_feed) {
            byte = take();
            if (byte >= 0 && byte != 0x0A) --position;
            return;
        }
        if (byte == 0) {
            after_line_feed = false;
            continue;
        }
        slow_line.push_back(static_cast<char>(byte));
        after_line_feed = byte == 0x0A;
    }
}

bool at_end() {
    if (!more) return true;
    if (take() < 0) return true;
    --position;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: limit_loop SOURCE LIST\n");
        return 2;
    }
    source_fd = open(argv[1], O_RDONLY);
    list_fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (source_fd < 0 || list_fd < 0) {
        std::perror("open");
        return 1;
    }
    static const char kBanner[] =
        "                NamePik v1.1   06/01/93   File name list extractor             \r\n\r\n"
        "                                  Working...\r\n";
    for (char byte : std::string(kBanner)) screen_byte(byte);
    for (;;) {
        if (position < fill && more) {
            std::size_t stop = next_special(buffer, position, fill);
            if (stop + 1 < fill && buffer[stop] == 0x0D) {
                keep_if_a_name(buffer + position, stop - position, true);
                position = stop + (buffer[stop + 1] == 0x0A ? 2 : 1);
                continue;
            }
        }
        if (at_end()) break;
        read_slowly();
        keep_if_a_name(reinterpret_cast<const unsigned char*>(slow_line.data()), slow_line.size(), false);
    }
    std::string summary = "All Done!   Processed " + numbers::number_text(static_cast<float>(count)) + "  files(s)";
    screen_text(summary.data(), summary.size());
    screen_byte('\r');
    screen_byte('\n');
    write_all(1, screen_bytes, screen_fill);
    write_all(list_fd, list_block, list_fill);
    close(list_fd);
    return 0;
}
