// For the tests that run the program whole: the report texts it can write
// and their error numbers, read from the program's own message table (whose
// texts lifecycle_test holds against the defined ones).
#pragma once

#include <string>
#include <vector>

#include "lifecycle/messages.h"

namespace report_texts {

struct ReportText {
    std::string text;
    int number;
};

// The table's entries for error numbers, in its order.
inline std::vector<ReportText> error_report_texts() {
    std::vector<ReportText> texts;
    for (const lifecycle::Message& message : lifecycle::kMessages) {
        int number = message.code - core::error_message_code(0);
        if (number > 0 && message.code < lifecycle::kUnprintableError) texts.push_back({std::string(message.text), number});
    }
    return texts;
}

inline const std::vector<ReportText> kReportTexts = error_report_texts();

}  // namespace report_texts
