// Turns Linux errno values, here only, into the DOS outcomes the file channels
// know: an error code, an extended error that sets sharing and lock violations
// apart, or a critical error the program answers at once with an error number.
#pragma once

namespace platform {

// Names the DOS error codes that the file channels tell apart.
enum DosCode : int {
    kDosOk = 0,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosNoFreeHandle = 4,
    kDosAccessDenied = 5,
    kDosInvalidDrive = 15,
    kDosFileExists = 80,  // a create found the name taken
    kDosOtherCode = 31,  // any failure the channels do not tell apart
};

// Names the extended errors that matter to the channels.
enum DosExtended : int {
    kExtendedNone = 0,
    kExtendedSharingViolation = 32,
    kExtendedLockViolation = 33,
    kExtendedNoRoomInDirectory = 82,
};

// Names the failures DOS raised as critical errors; the program answers each
// with an error number without asking the user.
enum class Critical {
    kNone,
    kWriteProtect,    // a read-only file system met while writing
    kUnknownUnit,     // no such device behind the handle
    kGeneralFailure,  // an input/output error
};

struct DosFault {
    int code = kDosOk;
    int extended = kExtendedNone;
    Critical critical = Critical::kNone;
    bool short_write = false;  // a write that stopped at a full disk or a size limit

    bool failed() const { return code != kDosOk || critical != Critical::kNone || short_write; }
    bool sharing_or_lock() const {
        return extended == kExtendedSharingViolation || extended == kExtendedLockViolation;
    }
};

// Tells where a failure happened, as the same errno means different things.
enum class FileStep {
    kOpen,      // opening an existing file
    kCreate,    // creating a missing file
    kTransfer,  // reading, writing, moving the pointer, closing, device set-up
};

// Returns the DOS outcome of `error` met in `step`.
DosFault fault_from_errno(int error, FileStep step);

// Returns the error number a critical error becomes.
int critical_error_number(Critical critical);

}  // namespace platform
