// Turns a prepared path (drive C:, backslashes, upper-case 8.3 names) into the
// Linux path of the entry it names; C: is the Linux root. Each name is looked
// up in its directory ignoring the case of a-z: an entry with exactly the same
// bytes wins, else the first match in byte order. As on a FAT disk, trailing
// blanks of a name and of its extension are no part of it.
#pragma once

#include <string>

#include "core/text.h"
#include "platform/dos_errors.h"

namespace platform {

struct PathLookup {
    // kDosOk: `path` names an existing entry. kDosFileNotFound: every
    // directory was found but not the last name; `path` is where a file of
    // that name is created. Any other code: the path cannot be reached.
    DosFault fault;
    std::string path;
    // Holds the found entry's type (the S_IFMT bits of its mode) where the
    // look-up saw it, or 0 where it found only the name in a listing.
    unsigned entry_type = 0;
};

PathLookup look_up_path(core::TextView prepared);

// Returns a name as a FAT disk stores it: trailing blanks of the name and
// of the extension dropped, and no period when the extension is empty.
std::string fat_name(core::TextView component);

// Tells whether the two names are equal with a-z and A-Z taken as the same.
bool same_name_ignoring_case(core::TextView a, core::TextView b);

}  // namespace platform
