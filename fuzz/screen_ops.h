// Gives the screen targets their common ground in one place: the start screen
// and a run of operations read from the fuzzer's bytes, the operations done on
// the program's screen, and the few facts of its state the targets read.
#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "screen/screen.h"
#include "screen/screen_state.h"

namespace fuzz {

enum class OpKind {
    kClear, kColours, kText, kEndLine, kLine, kTab, kRegion, kNumber, kConsoleText, kFlush, kResize,
};
constexpr int kOpKinds = 11;

struct Op {
    OpKind kind = OpKind::kFlush;
    int a = 0, b = 0;   // colours, tab column, region rows, new size; a line end after console text
    std::string text;   // text, line, console text
    float number = 0;
};

// Describes an operation as a finding names it.
inline std::string described(const Op& op) {
    return "operation " + std::to_string(static_cast<int>(op.kind)) + " (" + std::to_string(op.a) + ", " +
           std::to_string(op.b) + ", " + shown(op.text.substr(0, 100)) + ")";
}

// Reads a screen of any size up to a large terminal's, the cursor anywhere
// (a terminal's answer may even lie outside it).
inline screen::ScreenStart start_from(Input& input) {
    screen::ScreenStart found;
    found.rows = input.in_range(0, 70);
    found.columns = input.in_range(0, 140);
    found.cursor_row = input.in_range(0, 72);
    found.cursor_column = input.in_range(0, 142);
    return found;
}

inline std::string text_from(Input& input) {
    int length = input.in_range(0, 255);
    // Now and then a text outruns every row, which the fit rule treats apart.
    if (length == 255) length = input.in_range(0, 600);
    return input.bytes(static_cast<std::size_t>(length));
}

inline std::vector<Op> ops_from(Input& input) {
    std::vector<Op> ops;
    while (!input.empty()) {
        Op op;
        op.kind = static_cast<OpKind>(input.byte() % kOpKinds);
        switch (op.kind) {
        case OpKind::kColours:
            op.a = input.in_range(-2, 33);
            op.b = input.in_range(-2, 17);
            break;
        case OpKind::kText:
        case OpKind::kLine: op.text = text_from(input); break;
        case OpKind::kConsoleText:
            op.text = text_from(input);
            op.a = input.in_range(0, 1);
            break;
        case OpKind::kTab: op.a = input.in_range(-90, 300); break;
        case OpKind::kRegion:
            op.a = input.in_range(-1, 72);
            op.b = input.in_range(-1, 72);
            break;
        case OpKind::kResize:
            op.a = input.in_range(0, 70);
            op.b = input.in_range(0, 140);
            break;
        case OpKind::kNumber: {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) bits = bits << 8 | input.byte();
            op.number = std::bit_cast<float>(bits);
            break;
        }
        default: break;
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

// Makes console text as the program writes it (the fatal error report, the
// key prompt): printable letters, and perhaps CR LF after them.
inline std::string console_bytes(const Op& op) {
    std::string bytes;
    for (char c : op.text) bytes += static_cast<char>('a' + static_cast<unsigned char>(c) % 26);
    return op.a ? bytes + "\r\n" : bytes;
}

// Applies the operation to the program's screen and returns the error
// number it ends the program with, or 0.
inline int apply(screen::Screen& screen, const Op& op) {
    return error_of([&] {
        switch (op.kind) {
        case OpKind::kClear: screen::clear_screen(screen); break;
        case OpKind::kColours: screen::set_colours(screen, op.a, op.b); break;
        case OpKind::kText: screen::show_text(screen, op.text); break;
        case OpKind::kEndLine: screen::end_line(screen); break;
        case OpKind::kLine: screen::show_line(screen, op.text); break;
        case OpKind::kTab: screen::tab_to_column(screen, op.a); break;
        case OpKind::kRegion: screen::set_text_region(screen, op.a, op.b); break;
        case OpKind::kNumber: screen::show_number(screen, op.number); break;
        case OpKind::kConsoleText: screen::show_console_text(screen, console_bytes(op)); break;
        case OpKind::kFlush: screen::flush_screen(screen); break;
        case OpKind::kResize: screen::resize_screen(screen, op.a, op.b); break;
        }
    });
}

// Holds what the targets read of the program's screen.
struct Shown {
    int rows, columns;
    int row, column;
    int region_top, region_bottom;
    std::uint8_t attribute;
    bool used, pending_scroll;
    int console_row, console_column;
    int console_columns;  // where console text wraps
};

inline Shown shown_state(const screen::Screen& screen) {
    return {screen.rows,   screen.columns,        screen.row,         screen.column,
            screen.region_top, screen.region_bottom, screen.attribute, screen.used,
            screen.pending_scroll, screen.console_row, screen.console_column, screen.console_columns};
}

inline screen::Cell cell_of(const screen::Screen& screen, int row, int column) {
    return screen::cell_at(screen, row, column);
}

inline bool set_by_program_at(const screen::Screen& screen, int row, int column) {
    return screen::set_by_program(screen, row, column);
}

inline std::size_t cell_count(const screen::Screen& screen) { return screen.cells.size(); }

inline int bells_of(const screen::Screen& screen) { return screen.bells_rung; }

}  // namespace fuzz
