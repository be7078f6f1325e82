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
#include "platform/sys.h"

namespace platform {
namespace {

bool same_terminal(int one, int other) {
    struct stat first {}, second {};
    if (sys_fstat(one, &first).value != 0 || sys_fstat(other, &second).value != 0) return false;
    return S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// The cursor report comes back on the terminal itself: standard output
// when it was opened for reading too (the usual case), else standard input
// when that is the same terminal, else the terminal opened afresh.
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

// The modes while the program owns the terminal: as found, without echo.
struct termios owning_modes(const Console& console) {
    struct termios modes = console.saved_modes;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    return modes;
}

// Reads "ESC [ row ; column R" from what arrives; bytes before it (keys
// typed ahead) are passed over.
struct ReplyParser {
    int state = 0;  // 0 wait ESC, 1 wait '[', 2 row digits, 3 column digits
    int row = 0, column = 0;

    bool take(unsigned char byte) {
        if (byte == 0x1b) {
            state = 1;
            row = column = 0;
            return false;
        }
        switch (state) {
        case 1: state = byte == '[' ? 2 : 0; break;
        case 2:
            if (byte >= '0' && byte <= '9' && row < 10000) row = row * 10 + (byte - '0');
            else state = byte == ';' ? 3 : 0;
            break;
        case 3:
            if (byte >= '0' && byte <= '9' && column < 10000) column = column * 10 + (byte - '0');
            else if (byte == 'R') return row > 0 && column > 0;
            else state = 0;
            break;
        default: break;
        }
        return false;
    }
};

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
    // Taken again after a stop, the modes to give back are the ones found
    // now, unless the program's own are still in force (a stop from outside
    // that gave nothing back).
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
    if (console.reply_handle < 0 || !console.modes_saved) return false;
    // The answer has no line end: it can only be read byte by byte.
    struct termios asking = owning_modes(console);
    asking.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    asking.c_cc[VMIN] = 0;
    asking.c_cc[VTIME] = 0;
    if (sys_tcsetattr(console.output_handle, TCSANOW, &asking).value != 0) return false;
    console.modes_changed = true;

    bool answered = false;
    if (write_output(console, query.data(), query.size()) == query.size()) {
        meanwhile();
        ReplyParser parser;
        long long deadline = milliseconds_now() + timeout_ms;
        while (!answered) {
            long long left = deadline - milliseconds_now();
            if (left <= 0) break;
            if (sys_poll_readable(console.reply_handle, static_cast<int>(left)).value != 1) break;
            unsigned char bytes[32];
            SysResult got = sys_read(console.reply_handle, bytes, sizeof bytes);
            if (got.value <= 0) break;
            for (long long at = 0; at < got.value && !answered; ++at) answered = parser.take(bytes[at]);
        }
        if (answered) {
            *row = parser.row;
            *column = parser.column;
        }
    }
    struct termios modes = owning_modes(console);
    sys_tcsetattr(console.output_handle, TCSANOW, &modes);
    return answered;
}

void give_back_terminal_modes(Console& console) {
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

OutputFailure output_failure(const Console& console) { return output_failure_of(console.write_error); }

long long milliseconds_now() {
    SysResult now = sys_monotonic_ms();
    return now.value < 0 ? 0 : now.value;
}

}  // namespace platform
