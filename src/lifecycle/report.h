// The fatal error report, made from the message table (messages.h).
#pragma once

#include <cstdint>

#include "core/fatal.h"
#include "core/text.h"
#include "lifecycle/messages.h"

namespace lifecycle {

// The code block half of every report address: the program's code stands
// for one block that does not move between runs.
inline constexpr std::uint16_t kCodeBlock = 0x0F3C;

// The message table's text for a code; "Unprintable error" when it has none.
core::TextView message_text(int code);

// The exit status of a run whose last report had this code: the error
// number (below 126), the start-up failures' own, 0 for no report.
int exit_status(int end_reason);

// Every byte of the report: CR LF, the text, for errors the location part,
// CR LF.
core::Text error_report(int code, std::uint16_t call_site);

}  // namespace lifecycle
