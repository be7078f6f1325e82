// Ends a run. Each call leaves the current operation at once for the one
// place that finishes the program (lifecycle), so none returns.
#pragma once

namespace core {

// Names the error numbers the program raises; the report holds their texts.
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

constexpr int error_message_code(int error_number) { return 0x1000 + error_number; }

// Carries the end of a run to the program's end, the only place that
// catches it. end_reason is 0 for the normal end, the error's message code
// for a fatal end, and minus the signal's number for a termination signal.
struct ProgramEnd {
    int end_reason;
};

// Ends the run with error `error_number`.
[[noreturn]] void raise_error(int error_number);

[[noreturn]] void end_program();

[[noreturn]] void end_by_signal(int signal_number);

}  // namespace core
