#include "lifecycle/report.h"

#include <array>

namespace lifecycle {
namespace {

struct Message {
    int code;
    core::TextView text;
};

constexpr int error_code(int error_number) { return 0x1000 + error_number; }

// Looked up from the front: the first entry with the code wins.
constexpr std::array kMessages = {
    Message{error_code(5), "Illegal function call"},
    Message{error_code(7), "Out of memory"},
    Message{error_code(14), "Out of string space"},
    Message{error_code(24), "Device timeout"},
    Message{error_code(25), "Device fault"},
    Message{error_code(27), "Out of paper"},
    Message{error_code(52), "Bad file name or number"},
    Message{error_code(53), "File not found"},
    Message{error_code(54), "Bad file mode"},
    Message{error_code(55), "File already open"},
    Message{error_code(57), "Device I/O error"},
    Message{error_code(61), "Disk full"},
    Message{error_code(63), "Bad record number"},
    Message{error_code(64), "Bad file name"},
    Message{error_code(67), "Too many files"},
    Message{error_code(68), "Device unavailable"},
    Message{error_code(70), "Permission denied"},
    Message{error_code(71), "Disk not ready"},
    Message{error_code(72), "Disk-media error"},
    Message{error_code(75), "Path/File access error"},
    Message{error_code(76), "Path not found"},
    Message{kUnprintableError, "Unprintable error"},
    Message{kKeyPrompt, "Hit any key to return to system"},
    Message{kInPiece, " in "},
    Message{kModulePiece, "module "},
    Message{kAtAddressPiece, " at address "},
    Message{kRequiresNewerDos, "Requires DOS 2.10 or later"},
    Message{kStartUpOutOfMemory, "Out of memory"},
};

// The module name as the report shows it: padded with blanks to eight.
constexpr core::TextView kModuleName = "NAMEPIK ";

void append_hex(core::Text& out, std::uint16_t value) {
    constexpr core::TextView kDigits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

core::TextView message_text(int code) {
    for (const Message& message : kMessages)
        if (message.code == code) return message.text;
    return message_text(kUnprintableError);
}

core::Text error_report(int code, std::uint16_t call_site) {
    core::Text report = "\r\n";
    report += message_text(code);
    if (code < kFirstStartUpFailure) {
        report += message_text(kInPiece);
        report += message_text(kModulePiece);
        report += kModuleName;
        report += message_text(kAtAddressPiece);
        append_hex(report, kCodeBlock);
        report += ':';
        append_hex(report, call_site);
    }
    report += "\r\n";
    return report;
}

}  // namespace lifecycle
