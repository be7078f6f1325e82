#include "lifecycle/report.h"

#include "core/fatal.h"

namespace lifecycle {
namespace {

// A shell reserves 126 and up for a command it cannot run and for an end
// by a signal, so every error number with a text stays below that.
constexpr bool error_numbers_fit_an_exit_status() {
    for (const Message& message : kMessages)
        if (message.code > core::error_message_code(0) && message.code < kUnprintableError &&
            message.code - core::error_message_code(0) >= 126)
            return false;
    return true;
}
static_assert(error_numbers_fit_an_exit_status());

// The start-up failures have no error number: "Out of memory" exits as error 7
// does, and a system too old to run on as a general failure does.
struct StartUpStatus {
    int code;
    int status;
};
constexpr StartUpStatus kStartUpStatuses[] = {
    {kStartUpOutOfMemory, core::kOutOfMemory},
    {kRequiresNewerDos, 1},
};

// The report shows the module name padded with blanks to eight.
constexpr core::TextView kModuleName = "NAMEPIK ";

void append_hex(core::Text& out, std::uint16_t value) {
    constexpr core::TextView kDigits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

core::TextView message_text(int code) {
    for (const Message& message : kMessages)
        if (message.code == code) return message.text;
    return message_text(kUnprintableError);
}

int exit_status(int end_reason) {
    if (end_reason > core::error_message_code(0) && end_reason <= kUnprintableError)
        return end_reason - core::error_message_code(0);
    for (const StartUpStatus& start_up : kStartUpStatuses)
        if (start_up.code == end_reason) return start_up.status;
    return 0;
}

core::Text error_report(int code, std::uint16_t call_site) {
    core::Text report = "\r\n";
    report += message_text(code);
    if (code < kFirstStartUpFailure) {
        report += message_text(kInPiece);
        report += message_text(kModulePiece);
        report += kModuleName;
        report += message_text(kAtAddressPiece);
        append_hex(report, kCodeBlock);
        report += ':';
        append_hex(report, call_site);
    }
    report += "\r\n";
    return report;
}

}  // namespace lifecycle
