// Runs the name-list command, with the state the driver owns for the run.
#pragma once

#include <cstdint>

#include "channels/channels.h"
#include "core/text.h"
#include "namepik/call_sites.h"
#include "screen/screen_state.h"

namespace namepik {

// Counts kept names in an integer, since single precision stops adding one
// at 16,777,216.
using ProcessedCount = std::uint64_t;

// Returns the value the summary shows: the nearest single-precision value,
// which is the count itself up to 16,777,216.
inline float shown_count(ProcessedCount count) { return static_cast<float>(count); }

// Holds the driver's values, which live for the whole run.
struct Driver {
    core::Text command_tail;
    core::Text source_path;
    core::Text list_path;
    ProcessedCount processed_count = 0;
    CallSite call_site = kSiteStart;  // the call in progress
    core::Text line;                  // where a source line is assembled when it cannot be read in place
};

// Holds everything one run works on, made afresh for each run.
struct Run {
    screen::Screen screen;
    channels::ChannelTable channels;
    core::TextMemory texts;
    Driver driver;
};

// Runs the whole command for the raw command tail. Returns at the normal
// end; any other end is thrown, as core::end_program (the usage) or
// core::raise_error.
void run_name_list(Run& run, core::TextView raw_tail);

// Holds the usage text's three lines, without their line ends.
inline constexpr core::TextView kUsageLines[] = {
    "NAMEPIK V1.0",
    "USAGE:   NAMEPIK DRIVE:\\PATH\\SOURCE.TXT {DRIVE:\\PATH\\OUTPUT.TXT}",
    "where {} is optional.  Default is BADFILES.LST",
};

// Shows the three usage lines.
void show_usage(Run& run);

}  // namespace namepik
