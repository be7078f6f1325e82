// Makes the fatal error report from the message table (messages.h).
#pragma once

#include <cstdint>

#include "core/fatal.h"
#include "core/text.h"
#include "lifecycle/messages.h"

namespace lifecycle {

// Gives the code block half of every report address: the program's code
// stands for one block that does not move between runs.
inline constexpr std::uint16_t kCodeBlock = 0x0F3C;

// Returns the table's text for a code, or "Unprintable error" for none.
core::TextView message_text(int code);

// Returns the exit status of a run whose last report had this code: the
// error number (below 126), a start-up failure's own, or 0 for no report.
int exit_status(int end_reason);

// Returns every byte of the report: CR LF, text, location part for errors, CR LF.
core::Text error_report(int code, std::uint16_t call_site);

}  // namespace lifecycle
