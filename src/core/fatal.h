// The two ways a run ends. Both leave the current operation at once and
// reach the one place that finishes the program (lifecycle), so no caller
// ever sees them return.
#pragma once

namespace core {

// Error numbers the program raises; their texts live with the report.
enum ErrorNumber : int {
    kIllegalFunctionCall = 5,
    kOutOfMemory = 7,
    kOutOfStringSpace = 14,
    kDeviceTimeout = 24,
    kDeviceFault = 25,
    kOutOfPaper = 27,
    kBadFileNameOrNumber = 52,
    kFileNotFound = 53,
    kBadFileMode = 54,
    kFileAlreadyOpen = 55,
    kDeviceIoError = 57,
    kDiskFull = 61,
    kInputPastEnd = 62,
    kBadRecordNumber = 63,
    kBadFileName = 64,
    kTooManyFiles = 67,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kDiskNotReady = 71,
    kDiskMediaError = 72,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

// Message code of an error number's text.
constexpr int error_message_code(int error_number) { return 0x1000 + error_number; }

// Thrown by raise_error, end_program and end_by_signal; caught only by the
// program's end. end_reason is 0 for the normal end, the message code of the
// failure for a fatal end, and minus the signal's number when a termination
// signal ends the run.
struct ProgramEnd {
    int end_reason;
};

// The fatal end: never returns.
[[noreturn]] void raise_error(int error_number);

// The normal end: never returns.
[[noreturn]] void end_program();

// The end asked for by a termination signal: never returns.
[[noreturn]] void end_by_signal(int signal_number);

}  // namespace core
