// Writes a listing such as users feed the program: directory listings and
// virus scanner output over a whole disk, with headers, totals, blank lines
// and now and then a damaged line. --mixed writes one as tools and
// spreadsheets make: tab-separated columns, lower and mixed case, bytes from
// 80h up, long lines. The same kind, line count and seed give the same bytes.
//
//   make_listing [--mixed] LINES PATH [SEED]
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

// Makes one line, CR LF included.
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

const char* const kLowerExtensions[] = {"txt", "doc", "exe", "zip", "jpg", "c", "h", "pas", "bas", "ini", "dat", "bak"};
const char kLowerBytes[] = "abcdefghijklmnopqrstuvwxyz0123456789_-";
// Code page 437 letters with accents, as names in other languages hold.
const char kHighBytes[] = "\x80\x81\x82\x83\x84\x85\x87\x88\x8a\x8e\x94\x99\x9a\xa0\xa1\xa2\xa4\xe1";

std::string mixed_part(Random& random, unsigned shortest, unsigned longest) {
    std::string part;
    unsigned length = shortest + random.below(longest - shortest + 1);
    bool capital = random.below(4) == 0;
    for (unsigned i = 0; i < length; ++i) {
        unsigned pick = random.below(100);
        char byte = pick < 8 ? kHighBytes[random.below(sizeof kHighBytes - 1)]
                             : kLowerBytes[random.below(sizeof kLowerBytes - 1)];
        if (i == 0 && capital && byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
        part += byte;
    }
    return part;
}

std::string mixed_name(Random& random) {
    return mixed_part(random, 1, 8) + "." + kLowerExtensions[random.below(sizeof kLowerExtensions / sizeof *kLowerExtensions)];
}

std::string mixed_path(Random& random) {
    std::string path = "C:";
    for (unsigned depth = 1 + random.below(4); depth > 0; --depth) path += "\\" + mixed_part(random, 2, 10);
    return path + "\\" + mixed_name(random);
}

// Makes one line of the mixed kind, CR LF included.
std::string mixed_line(Random& random) {
    char text[512];
    unsigned kind = random.below(1000);
    if (kind < 380) {  // a spreadsheet's row: name, size, date, time between tabs
        std::snprintf(text, sizeof text, "%s\t%u\t%04u-%02u-%02u\t%02u:%02u\r\n", mixed_name(random).c_str(),
                      random.below(5000000), 1985 + random.below(40), 1 + random.below(12), 1 + random.below(28),
                      random.below(24), random.below(60));
    } else if (kind < 530) {  // a tool's row: the whole path first, too long to keep
        std::snprintf(text, sizeof text, "%s\t%u\t%s\r\n", mixed_path(random).c_str(), random.below(900000),
                      random.below(3) ? "ok" : "changed");
    } else if (kind < 700) {  // a directory entry in lower case
        std::snprintf(text, sizeof text, "%-12s %8u  %02u-%02u-%02u\r\n", mixed_name(random).c_str(),
                      random.below(2000000), 1 + random.below(12), 1 + random.below(28), 80 + random.below(14));
    } else if (kind < 760) {  // a long line: a name and its description
        std::string description;
        for (unsigned words = 20 + random.below(40); words > 0; --words) description += " " + mixed_part(random, 2, 9);
        std::snprintf(text, sizeof text, "%s\t%s\r\n", mixed_name(random).c_str(), description.c_str());
    } else if (kind < 850) {
        std::snprintf(text, sizeof text, "\r\n");
    } else if (kind < 880) {
        std::snprintf(text, sizeof text, "Name\tSize\tDate\tTime\r\n");
    } else if (kind < 940) {  // a folder's heading, a path
        std::snprintf(text, sizeof text, "Folder %s\r\n", mixed_path(random).c_str());
    } else if (kind < 995) {
        std::snprintf(text, sizeof text, "%u files\t%u bytes\r\n", random.below(400), random.below(90000000));
    } else {  // a tab inside the name's first bytes: the line is read byte by byte
        std::snprintf(text, sizeof text, "%s\t%s\t%u\r\n", mixed_part(random, 1, 3).c_str(),
                      mixed_name(random).c_str(), random.below(9000));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const bool mixed = argc > 1 && std::strcmp(argv[1], "--mixed") == 0;
    if (mixed) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_listing [--mixed] LINES PATH [SEED]\n");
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
        std::string text = mixed ? mixed_line(random) : line(random, number);
        std::fwrite(text.data(), 1, text.size(), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
