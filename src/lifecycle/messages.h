// Holds the message table: the text of every error number the program
// reports, of the report's pieces and of the start-up failures. The program
// looks its texts up here, and the tests read it to know what a run writes.
#pragma once

#include <array>

#include "core/fatal.h"
#include "core/text.h"

namespace lifecycle {

// Names the message codes of the report's pieces and start-up failures;
// the text of error number n has the code core::error_message_code(n).
enum MessageCode : int {
    kUnprintableError = core::error_message_code(0xFF),
    kKeyPrompt = 0x8007,
    kInPiece = 0x8008,
    kModulePiece = 0x800B,
    kAtAddressPiece = 0x800C,
    kFirstStartUpFailure = 0x9800,
    kRequiresNewerDos = 0x9800,
    kStartUpOutOfMemory = 0x9802,
};

struct Message {
    int code;
    core::TextView text;
};

// Makes an error number's entry, coded with the number's message code.
constexpr Message error_text(int error_number, core::TextView text) {
    return Message{core::error_message_code(error_number), text};
}

// Lookups start at the front, so the first entry with a code wins.
inline constexpr std::array kMessages = {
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

}  // namespace lifecycle
