/*
 * Sorts errno values into DOS faults, and critical errors into the program's error numbers. The
 * step at which a call failed decides where one errno has several meanings. A fault shows itself
 * in its code, its critical error or its short_write mark, and failed() looks at all three.
 */
#include "platform/dos_errors.h"

#include <cerrno>

#include "core/fatal.h"

namespace platform {

DosFault fault_from_errno(int error, FileStep step) {
    DosFault fault;
    switch (error) {
        case 0:
            return fault;
        case ENOENT:
            // The path lookup tells a missing directory on the way (code 3)
            // from a missing last name itself; an ENOENT that reaches this
            // point met the file after its directory had been found.
            fault.code = step == FileStep::kTransfer ? kDosOtherCode : kDosFileNotFound;
            return fault;
        case ENOTDIR:
            fault.code = kDosPathNotFound;
            return fault;
        case EACCES:
        case EPERM:
        // dos_open also passes EISDIR for a block device, so that one is refused like a directory.
        case EISDIR:
            fault.code = kDosAccessDenied;
            return fault;
        case EROFS:
            if (step == FileStep::kTransfer) {
                fault.critical = Critical::kWriteProtect;
            } else {
                fault.code = kDosAccessDenied;
            }
            return fault;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        // On Linux both names have the same value, and a second case label with it would not
        // compile.
        case EWOULDBLOCK:
#endif
        case ETXTBSY:
            fault.code = kDosAccessDenied;
            // The code is the same 5 as for a plain refusal; only the extended error lets
            // sharing_or_lock() tell them apart.
            fault.extended = kExtendedSharingViolation;
            return fault;
        case EDEADLK:
        // dos_hold_for_run turns EAGAIN and EACCES into ENOLCK, so that a lock held elsewhere
        // arrives here and not as a sharing violation.
        case ENOLCK:
            fault.code = kDosAccessDenied;
            fault.extended = kExtendedLockViolation;
            return fault;
        case ENOSPC:
        case EDQUOT:
            if (step == FileStep::kCreate) {
                fault.code = kDosAccessDenied;
                fault.extended = kExtendedNoRoomInDirectory;
            } else if (step == FileStep::kTransfer) {
                // The code stays kDosOk: a full disk during a transfer is told by this mark alone.
                fault.short_write = true;
            } else {
                fault.code = kDosOtherCode;
            }
            return fault;
        case EFBIG:
            if (step == FileStep::kTransfer) {
                fault.short_write = true;
            } else {
                fault.code = kDosOtherCode;
            }
            return fault;
        case EEXIST:
            // dos_create passes EEXIST itself when the path lookup finds the name.
            fault.code = step == FileStep::kCreate ? kDosFileExists : kDosOtherCode;
            return fault;
        case EMFILE:
        case ENFILE:
            fault.code = kDosNoFreeHandle;
            return fault;
        case EIO:
            fault.critical = Critical::kGeneralFailure;
            return fault;
        case ENXIO:
        case ENODEV:
            fault.critical = Critical::kUnknownUnit;
            return fault;
        default:
            fault.code = kDosOtherCode;
            return fault;
    }
}

int critical_error_number(Critical critical) {
    switch (critical) {
        case Critical::kWriteProtect:
            return core::kPermissionDenied;
        case Critical::kUnknownUnit:
            return core::kDeviceUnavailable;
        case Critical::kGeneralFailure:
        // kNone gets the general failure's number too, so the result does not tell whether there
        // was a critical error.
        case Critical::kNone:
            break;
    }
    return core::kDeviceIoError;
}

}  // namespace platform
