// The name-list command: the driver and the state it owns for the run.
#pragma once

#include <cstdint>

#include "channels/channels.h"
#include "core/text.h"
#include "namepik/call_sites.h"
#include "screen/screen_state.h"

namespace namepik {

// The number of kept names, counted exactly: single precision stops adding
// one at 16,777,216.
using ProcessedCount = std::uint64_t;

// The value the summary shows for a count: the nearest single-precision
// value, which for every count up to 16,777,216 is the count itself.
inline float shown_count(ProcessedCount count) { return static_cast<float>(count); }

// The driver's values: they live for the whole run.
struct Driver {
    core::Text command_tail;
    core::Text source_path;
    core::Text list_path;
    ProcessedCount processed_count = 0;
    CallSite call_site = kSiteStart;  // the call in progress
    core::Text line;                  // where a source line is assembled when it cannot be read in place
};

// Everything one run works on, made afresh for each run.
struct Run {
    screen::Screen screen;
    channels::ChannelTable channels;
    core::TextMemory texts;
    Driver driver;
};

// The whole command for the given raw command tail. Returns when the run
// has come to its normal end; any other end is thrown, as
// core::end_program (the usage) or core::raise_error.
void run_name_list(Run& run, core::TextView raw_tail);

// The usage text's three lines, without their line ends.
inline constexpr core::TextView kUsageLines[] = {
    "NAMEPIK V1.0",
    "USAGE:   NAMEPIK DRIVE:\\PATH\\SOURCE.TXT {DRIVE:\\PATH\\OUTPUT.TXT}",
    "where {} is optional.  Default is BADFILES.LST",
};

// The three usage lines.
void show_usage(Run& run);

}  // namespace namepik
