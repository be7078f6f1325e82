#include "lifecycle/report.h"

#include <array>

#include "core/fatal.h"

namespace lifecycle {
namespace {

struct Message {
    int code;
    core::TextView text;
};

// An error number's entry: its code is the number's message code.
constexpr Message error_text(int error_number, core::TextView text) {
    return Message{core::error_message_code(error_number), text};
}

// Looked up from the front: the first entry with the code wins.
constexpr std::array kMessages = {
    error_text(core::kIllegalFunctionCall, "Illegal function call"),
    error_text(core::kOutOfMemory, "Out of memory"),
    error_text(core::kOutOfStringSpace, "Out of string space"),
    error_text(core::kDeviceTimeout, "Device timeout"),
    error_text(core::kDeviceFault, "Device fault"),
    error_text(core::kOutOfPaper, "Out of paper"),
    error_text(core::kBadFileNameOrNumber, "Bad file name or number"),
    error_text(core::kFileNotFound, "File not found"),
    error_text(core::kBadFileMode, "Bad file mode"),
    error_text(core::kFileAlreadyOpen, "File already open"),
    error_text(core::kDeviceIoError, "Device I/O error"),
    error_text(core::kDiskFull, "Disk full"),
    error_text(core::kBadRecordNumber, "Bad record number"),
    error_text(core::kBadFileName, "Bad file name"),
    error_text(core::kTooManyFiles, "Too many files"),
    error_text(core::kDeviceUnavailable, "Device unavailable"),
    error_text(core::kPermissionDenied, "Permission denied"),
    error_text(core::kDiskNotReady, "Disk not ready"),
    error_text(core::kDiskMediaError, "Disk-media error"),
    error_text(core::kPathFileAccessError, "Path/File access error"),
    error_text(core::kPathNotFound, "Path not found"),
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
