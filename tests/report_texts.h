// For the tests that run the program whole: the report texts it can write
// and their error numbers, as a run's output shows them.
#pragma once

namespace report_texts {

struct ReportText {
    const char* text;
    int number;
};

inline constexpr ReportText kReportTexts[] = {
    {"Illegal function call", 5},    {"Out of memory", 7},      {"Out of string space", 14},
    {"Device timeout", 24},          {"Device fault", 25},      {"Out of paper", 27},
    {"Bad file name or number", 52}, {"File not found", 53},    {"Bad file mode", 54},
    {"File already open", 55},       {"Device I/O error", 57},  {"Disk full", 61},
    {"Bad record number", 63},       {"Bad file name", 64},     {"Too many files", 67},
    {"Device unavailable", 68},      {"Permission denied", 70}, {"Disk not ready", 71},
    {"Disk-media error", 72},        {"Path/File access error", 75}, {"Path not found", 76},
};

}  // namespace report_texts
