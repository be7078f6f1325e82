#include "platform/console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fatal.h"
#include "platform/console_io.h"
#include "platform/dos_errors.h"
#include "platform/signals.h"
#include "platform/sys.h"

namespace platform {
namespace {

bool same_terminal(int one, int other) {
    struct stat first {}, second {};
    if (sys_fstat(one, &first).value != 0 || sys_fstat(other, &second).value != 0) return false;
    return S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// Finds where the cursor report comes back: standard output when it is open
// for reading too (the usual case), else standard input on the same
// terminal, else the terminal opened afresh.
void find_reply_handle(Console& console) {
    int out = console.output_handle;
    SysResult flags = sys_fcntl(out, F_GETFL, 0);
    if (flags.value >= 0 && (flags.value & O_ACCMODE) == O_RDWR) {
        console.reply_handle = out;
        return;
    }
    if (sys_isatty(STDIN_FILENO).value == 1 && same_terminal(STDIN_FILENO, out)) {
        console.reply_handle = STDIN_FILENO;
        return;
    }
    std::string path = "/proc/self/fd/" + std::to_string(out);
    SysResult opened = sys_open(path.c_str(), O_RDWR | O_NOCTTY, 0);
    if (opened.value >= 0) {
        console.reply_handle = static_cast<int>(opened.value);
        console.reply_handle_opened = true;
    }
}

// Returns the modes while the program owns the terminal: as found, no echo.
struct termios owning_modes(const Console& console) {
    struct termios modes = console.saved_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    return modes;
}

// Returns the modes for reading the answer, which has no line end: byte by
// byte, without waiting.
struct termios answer_reading_modes(const Console& console) {
    struct termios modes = owning_modes(console);
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Switches to the answer reading modes; false when the answer cannot be
// read here.
bool begin_answer_reading(Console& console) {
    if (console.reply_handle < 0 || !console.modes_saved) return false;
    struct termios reading = answer_reading_modes(console);
    if (sys_tcsetattr(console.output_handle, TCSANOW, &reading).value != 0) return false;
    console.modes_changed = true;
    return true;
}

// Puts the program's own modes back after reading the answer.
void end_answer_reading(Console& console) {
    struct termios modes = owning_modes(console);
    sys_tcsetattr(console.output_handle, TCSANOW, &modes);
}

// Reads one byte at a time until the answer has come (true) or the deadline
// has passed.
bool read_answer_until(Console& console, long long deadline) {
    for (;;) {
        long long left = deadline - milliseconds_now();
        if (left <= 0 || end_signal_repeated()) return false;
        if (sys_poll_readable(console.reply_handle, static_cast<int>(left)).value != 1) return false;
        unsigned char byte;
        if (sys_read(console.reply_handle, &byte, 1).value != 1) return false;
        if (console.answer.take(byte)) return true;
    }
}

}  // namespace

TerminalKind terminal_kind() {
    TerminalKind kind;
    const char* term = std::getenv("TERM");
    if (term != nullptr) kind.name = term;
    const char* no_color = std::getenv("NO_COLOR");
    kind.colours = no_color == nullptr || *no_color == '\0';
    return kind;
}

bool output_is_terminal(const Console& console) { return sys_isatty(console.output_handle).value == 1; }

void take_terminal(Console& console) {
    if (console.reply_handle < 0) find_reply_handle(console);
    // After a stop the modes found now are the ones to give back, unless the
    // program's own are still in force (a stop from outside gave nothing back).
    if (!console.modes_changed) {
        if (sys_tcgetattr(console.output_handle, &console.saved_modes).value != 0) return;
        console.modes_saved = true;
    }
    struct termios modes = owning_modes(console);
    if (sys_tcsetattr(console.output_handle, TCSANOW, &modes).value == 0) console.modes_changed = true;
}

ConsoleSize terminal_size(const Console& console) {
    ConsoleSize size;
    int rows = 0, columns = 0;
    if (sys_window_size(console.output_handle, &rows, &columns).value == 0) {
        size.rows = rows;
        size.columns = columns;
    }
    return size;
}

bool ask_cursor_position(Console& console, const std::string& query, int timeout_ms, int* row, int* column,
                         const std::function<void()>& meanwhile) {
    if (!begin_answer_reading(console)) return false;
    bool answered = false;
    if (write_output(console, query.data(), query.size()) == query.size()) {
        console.answer_asked_ms = milliseconds_now();
        console.answer = CursorAnswerReader{};
        meanwhile();
        answered = read_answer_until(console, milliseconds_now() + timeout_ms);
        if (answered) {
            *row = console.answer.row;
            *column = console.answer.column;
        }
        // A late answer is read and dropped later; the start takes the bottom row.
        console.answer_due = !answered;
    }
    end_answer_reading(console);
    return answered;
}

void take_late_cursor_answer(Console& console) {
    if (!console.answer_due) return;
    if (begin_answer_reading(console)) {
        read_answer_until(console, console.answer_asked_ms + kCursorAnswerLimitMs);
        end_answer_reading(console);
    }
    console.answer_due = false;
}

bool cursor_answer_comes_on(const Console& console, int handle) {
    if (console.reply_handle < 0) return false;
    return console.reply_handle == handle || same_terminal(console.reply_handle, handle);
}

void give_back_terminal_modes(Console& console) {
    take_late_cursor_answer(console);
    if (console.modes_changed) {
        sys_tcsetattr(console.output_handle, TCSANOW, &console.saved_modes);
        console.modes_changed = false;
    }
    if (console.reply_handle_opened) {
        sys_close(console.reply_handle);
        console.reply_handle_opened = false;
    }
    console.reply_handle = -1;
}

std::size_t write_output(Console& console, const char* bytes, std::size_t size) {
    if (console.write_error != 0) return 0;
    return write_all(console.output_handle, bytes, size, &console.write_error);
}

OutputFailure output_failure_of(int write_error) {
    OutputFailure failure;
    if (write_error == 0 || write_error == EPIPE) return failure;
    failure.error_number = fault_from_errno(write_error, FileStep::kTransfer).short_write ? core::kDiskFull
                                                                                          : core::kDeviceIoError;
    failure.told = std::string("namepik: standard output: ") + std::strerror(write_error) + "\n";
    return failure;
}

long long milliseconds_now() {
    SysResult now = sys_monotonic_ms();
    return now.value < 0 ? 0 : now.value;
}

}  // namespace platform
