#include "platform/console_io.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/signals.h"
#include "platform/sys.h"

namespace platform {
namespace {

constexpr int kKeyPauseMs = 200;

// Puts standard input's modes back when the key wait ends, also through a
// signal's end: it may be a terminal of its own that the end would not give
// back. Only that end, started once, unwinds here, so this ends nothing again.
struct RestoredModes {
    const struct termios* saved = nullptr;
    ~RestoredModes() {
        if (!saved) return;
        hold_key_modes(nullptr, nullptr);
        sys_tcsetattr(STDIN_FILENO, TCSANOW, saved);
    }
};

// Discards the keys typed so far. While the cursor answer is due they are
// read rather than flushed, since a flush could cut the answer in two and
// leave its rest to be taken for a key; an answer among them is dropped.
void discard_type_ahead(Console& console, bool answer_here) {
    if (answer_here) {
        unsigned char byte;
        while (console.answer_due && sys_poll_readable(STDIN_FILENO, 0).value == 1 &&
               sys_read(STDIN_FILENO, &byte, 1).value == 1)
            if (console.answer.take(byte)) console.answer_due = false;
        if (console.answer_due) return;
    }
    sys_tcflush(STDIN_FILENO, TCIFLUSH);
}

// Reads the key. While the cursor answer is due, bytes that may begin it
// are held until it is whole, and then dropped; bytes that turn out to be
// no answer (an ESC alone when the answer's time is up, an arrow key) are
// the key.
void read_key(Console& console, bool answer_here) {
    unsigned char key;
    for (;;) {
        long long left = console.answer_asked_ms + kCursorAnswerLimitMs - milliseconds_now();
        if (console.answer_due && left <= 0) {
            console.answer_due = false;
            if (console.answer.within_answer()) return;  // what was held is the key
        }
        if (!answer_here || !console.answer_due || !console.answer.within_answer()) {
            sys_wait_for_input(STDIN_FILENO);
        } else {
            SysResult ready = sys_poll_readable(STDIN_FILENO, static_cast<int>(left));
            if (ready.value < 0) {
                // The rest cannot be waited for: what was held is the key.
                console.answer_due = false;
                return;
            }
            if (ready.value != 1) continue;
        }
        if (sys_read(STDIN_FILENO, &key, 1).value != 1) return;
        if (!answer_here || !console.answer_due) return;
        if (console.answer.take(key)) {
            console.answer_due = false;
            continue;
        }
        if (!console.answer.within_answer()) return;
    }
}

}  // namespace

void hold_standard_handles() {
    for (int handle = STDIN_FILENO; handle <= STDERR_FILENO; ++handle) {
        if (sys_fcntl(handle, F_GETFD, 0).value >= 0) continue;
        // Opens at this number: it is the lowest free one, as those below are open.
        SysResult opened = sys_open("/dev/null", O_RDWR, 0);
        if (opened.value >= 0 && opened.value != handle) sys_close(static_cast<int>(opened.value));
    }
}

bool stdin_is_console() { return sys_isatty(STDIN_FILENO).value == 1; }

std::size_t write_all(int fd, const char* bytes, std::size_t size, int* error) {
    std::size_t written = 0;
    while (written < size) {
        // Writes nothing more after a further termination signal: a terminal
        // stopped by Ctrl-S blocks even a blocking write. The list file is not
        // written through here.
        if (end_signal_repeated()) break;
        SysResult result = sys_write(fd, bytes + written, size - written);
        if (result.value < 0 && (result.error == EAGAIN || result.error == EWOULDBLOCK)) {
            if (sys_wait_for_output(fd).value < 0) break;
            continue;
        }
        if (result.value < 0 && error) *error = result.error;
        if (result.value <= 0) break;
        written += static_cast<std::size_t>(result.value);
    }
    return written;
}

void tell_on_standard_error(const std::string& text) { write_all(STDERR_FILENO, text.data(), text.size()); }

void console_out(std::uint8_t byte) {
    char one = static_cast<char>(byte);
    write_all(STDOUT_FILENO, &one, 1);
}

void wait_for_key(Console& console, const std::function<void()>& show_prompt) {
    struct termios saved;
    bool have_modes = sys_tcgetattr(STDIN_FILENO, &saved).value == 0;
    struct termios key_modes;
    if (have_modes) {
        key_modes = saved;
        // Makes the interrupt and quit characters keys; suspend still stops.
        key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
        key_modes.c_lflag |= ISIG;
        key_modes.c_cc[VINTR] = _POSIX_VDISABLE;
        key_modes.c_cc[VQUIT] = _POSIX_VDISABLE;
        key_modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
        key_modes.c_cc[VMIN] = 1;
        key_modes.c_cc[VTIME] = 0;
        sys_tcsetattr(STDIN_FILENO, TCSANOW, &key_modes);
    }
    RestoredModes restored;
    if (have_modes) {
        restored.saved = &saved;
        hold_key_modes(&saved, &key_modes);
    }
    show_prompt();
    sys_sleep_ms(kKeyPauseMs);
    bool answer_here = cursor_answer_comes_on(console, STDIN_FILENO);
    discard_type_ahead(console, answer_here);
    read_key(console, answer_here);
}

}  // namespace platform
