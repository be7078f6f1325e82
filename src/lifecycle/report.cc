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

// A shell keeps 126 and up for a command it cannot run and for an end by
// a signal, so every error number with a text must stay below that.
constexpr bool error_numbers_fit_an_exit_status() {
    for (const Message& message : kMessages)
        if (message.code > core::error_message_code(0) && message.code < kUnprintableError &&
            message.code - core::error_message_code(0) >= 126)
            return false;
    return true;
}
static_assert(error_numbers_fit_an_exit_status());

// The start-up failures have no error number of their own: "Out of memory"
// exits as error 7 does, and a system too old to run on as a general
// failure.
struct StartUpStatus {
    int code;
    int status;
};
constexpr StartUpStatus kStartUpStatuses[] = {
    {kStartUpOutOfMemory, core::kOutOfMemory},
    {kRequiresNewerDos, 1},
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

int exit_status(int end_reason) {
    if (end_reason > core::error_message_code(0) && end_reason <= kUnprintableError)
        return end_reason - core::error_message_code(0);
    for (const StartUpStatus& start_up : kStartUpStatuses)
        if (start_up.code == end_reason) return start_up.status;
    return 0;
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
