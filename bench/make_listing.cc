// Writes a listing such as users feed the program: the output of directory
// listings and of virus scanners run over a whole disk, with their headers,
// totals, blank lines and now and then a damaged line. The same line count
// and seed always give the same bytes.
//
//   make_listing LINES PATH [SEED]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

const char* const kExtensions[] = {"COM", "EXE", "SYS", "DLL", "TXT", "DOC", "BAT", "OVL", "DRV", "BIN",
                                   "DAT", "INI", "HLP", "C", "H", "PAS", "ZIP", "FON", "CPI", "386"};
const char* const kDirectories[] = {"DOS", "WINDOWS", "WINDOWS\\SYSTEM", "UTIL", "GAMES\\DOOM", "TC\\BIN",
                                    "WP51", "NORTON", "BATCH", "DATA\\1993\\JUNE", "TEMP", "QEMM"};
const char* const kViruses[] = {"Jerusalem.B", "Stoned", "Michelangelo", "Cascade.1701", "Yankee Doodle",
                                "Form", "Dark Avenger", "Tequila"};
const char kNameBytes[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-$~";

std::string name_part(Random& random, unsigned shortest, unsigned longest) {
    std::string part;
    unsigned length = shortest + random.below(longest - shortest + 1);
    for (unsigned i = 0; i < length; ++i) part += kNameBytes[random.below(sizeof kNameBytes - 1)];
    return part;
}

std::string file_name(Random& random) {
    return name_part(random, 1, 8) + "." + kExtensions[random.below(sizeof kExtensions / sizeof *kExtensions)];
}

// One line, CR LF included.
std::string line(Random& random, long number) {
    char text[160];
    unsigned kind = random.below(1000);
    if (kind < 550) {  // a directory entry: kept
        std::string name = file_name(random);
        std::snprintf(text, sizeof text, "%-12s %8u  %02u-%02u-%02u\r\n", name.c_str(), random.below(2000000),
                      1 + random.below(12), 1 + random.below(28), 80 + random.below(14));
    } else if (kind < 755) {  // a scanner's finding: the path is too long to keep
        std::snprintf(text, sizeof text, "C:\\%s\\%s  infected with %s\r\n",
                      kDirectories[random.below(sizeof kDirectories / sizeof *kDirectories)],
                      file_name(random).c_str(), kViruses[random.below(sizeof kViruses / sizeof *kViruses)]);
    } else if (kind < 870) {
        std::snprintf(text, sizeof text, "\r\n");
    } else if (kind < 930) {
        std::snprintf(text, sizeof text, " Directory of C:\\%s\r\n",
                      kDirectories[random.below(sizeof kDirectories / sizeof *kDirectories)]);
    } else if (kind < 990) {
        std::snprintf(text, sizeof text, "%9u file(s)  %10u bytes\r\n", random.below(400), random.below(90000000));
    } else if (kind < 999) {
        std::snprintf(text, sizeof text, " Volume in drive C is DISK%ld\r\n", number % 100);
    } else {  // a damaged line: a NUL inside a name, or a line ended by a bare CR
        std::string name = file_name(random);
        if (random.below(2) == 0) {
            std::string damaged = name.substr(0, 1) + std::string(1, '\0') + name.substr(1) + "   1024\r\n";
            std::memcpy(text, damaged.data(), damaged.size());
            text[damaged.size()] = '\0';
            return damaged;
        }
        std::snprintf(text, sizeof text, "%s\r%s  512\r\n", name.c_str(), file_name(random).c_str());
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_listing LINES PATH [SEED]\n");
        return 2;
    }
    long lines = std::atol(argv[1]);
    Random random{argc > 3 ? std::strtoull(argv[3], nullptr, 10) | 1 : 0x9E3779B97F4A7C15ull};
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    for (long number = 0; number < lines; ++number) {
        std::string text = line(random, number);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
