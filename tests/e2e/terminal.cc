#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

extern "C" {
#include <vterm.h>
}

namespace e2e {
namespace {

long long now_ms() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

struct Emulator {
    VTerm* vt;
    VTermScreen* screen;
    std::string replies;  // what the terminal sends back (cursor reports)
    bool cursor_visible = true;
};

extern "C" void collect_reply(const char* bytes, size_t length, void* user) {
    static_cast<Emulator*>(user)->replies.append(bytes, length);
}

extern "C" int note_property(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursor_visible = value->boolean;
    return 1;
}

int colour_index(const VTermColor& colour, bool is_foreground) {
    if (is_foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct colour: the program never sends one
}

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

const TerminalCell& TerminalScreen::at(int row, int column) const {
    return cells.at(static_cast<std::size_t>((row - 1) * columns + (column - 1)));
}

std::string TerminalScreen::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
        std::uint32_t glyph = at(row, column).glyph;
        append_utf8(text, glyph == 0 ? ' ' : glyph);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int pc_colour_of(int terminal_index) {
    static const int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (terminal_index < 0 || terminal_index > 15) return terminal_index;
    return kPcOfAnsi[terminal_index % 8] + (terminal_index >= 8 ? 8 : 0);
}

Colours colours_at(const TerminalScreen& screen, int row, int column) {
    const TerminalCell& cell = screen.at(row, column);
    return {pc_colour_of(cell.foreground), pc_colour_of(cell.background)};
}

TerminalScreen run_in_terminal(const ScratchDir& dir, const TerminalRun& run) {
    Emulator emulator;
    emulator.vt = vterm_new(run.rows, run.columns);
    vterm_set_utf8(emulator.vt, 1);
    emulator.screen = vterm_obtain_screen(emulator.vt);
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = note_property;
    vterm_screen_set_callbacks(emulator.screen, &callbacks, &emulator);
    vterm_screen_reset(emulator.screen, 1);
    vterm_output_set_callback(emulator.vt, collect_reply, &emulator);
    if (!run.shown_before.empty()) vterm_input_write(emulator.vt, run.shown_before.data(), run.shown_before.size());
    emulator.replies.clear();

    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(run.rows);
    size.ws_col = static_cast<unsigned short>(run.columns);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        if (!run.stdin_from_file.empty()) {
            int in = open(run.stdin_from_file.c_str(), O_RDONLY);
            if (in < 0) _exit(122);
            dup2(in, STDIN_FILENO);
            close(in);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(NAMEPIK_BINARY));
        for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(NAMEPIK_BINARY, argv.data());
        _exit(127);
    }

    TerminalScreen result;
    const std::string prompt = "Hit any key to return to system";
    long long started = now_ms(), prompt_seen = -1, keys_sent = -1, exited_at = -1;
    bool exited = false;
    int status = 0;
    bool running_keys_sent = run.keys_while_running.empty();
    for (;;) {
        struct pollfd watch = {master, POLLIN, 0};
        int ready = poll(&watch, 1, 50);
        if (ready > 0) {
            char buffer[65536];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;  // the program has gone and closed the terminal
            result.output.append(buffer, static_cast<std::size_t>(got));
            vterm_input_write(emulator.vt, buffer, static_cast<std::size_t>(got));
            if (run.answer_cursor_query && !emulator.replies.empty()) {
                [[maybe_unused]] ssize_t sent = write(master, emulator.replies.data(), emulator.replies.size());
            }
            emulator.replies.clear();
        }
        if (!running_keys_sent && result.output.find("Working...") != std::string::npos) {
            [[maybe_unused]] ssize_t sent = write(master, run.keys_while_running.data(), run.keys_while_running.size());
            running_keys_sent = true;
        }
        if (prompt_seen < 0 && result.output.find(prompt) != std::string::npos) {
            prompt_seen = now_ms();
            if (!run.keys_on_prompt.empty()) {
                [[maybe_unused]] ssize_t sent = write(master, run.keys_on_prompt.data(), run.keys_on_prompt.size());
            }
        }
        // The prompt discards keys typed during its pause: type after it,
        // and again now and then, in case a busy machine stretched the pause.
        if (prompt_seen >= 0 && !run.keys_at_prompt.empty() && now_ms() - prompt_seen > 600 &&
            (keys_sent < 0 || now_ms() - keys_sent > 1000)) {
            [[maybe_unused]] ssize_t sent = write(master, run.keys_at_prompt.data(), run.keys_at_prompt.size());
            keys_sent = now_ms();
        }
        if (!exited && waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            exited_at = now_ms();
            result.ended_before_late_keys = keys_sent < 0;
        }
        // What the program wrote just before it ended may still be on its
        // way: the end of the terminal's output is the read that fails once
        // the program has closed it.
        if (exited && now_ms() - exited_at > 2000) break;
        if (now_ms() - started > 20000) {
            kill(child, SIGKILL);
            break;
        }
    }
    struct termios modes;
    if (tcgetattr(master, &modes) == 0) result.echo_was_on_at_end = (modes.c_lflag & ECHO) != 0;
    close(master);
    if (!exited) waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.outcome.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.outcome.signal = WTERMSIG(status);

    result.rows = run.rows;
    result.columns = run.columns;
    for (int row = 0; row < run.rows; ++row) {
        for (int column = 0; column < run.columns; ++column) {
            VTermScreenCell cell;
            vterm_screen_get_cell(emulator.screen, VTermPos{row, column}, &cell);
            TerminalCell mine;
            mine.glyph = cell.chars[0];
            mine.foreground = colour_index(cell.fg, true);
            mine.background = colour_index(cell.bg, false);
            mine.blink = cell.attrs.blink;
            result.cells.push_back(mine);
        }
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator.vt), &cursor);
    result.cursor_row = cursor.row + 1;
    result.cursor_column = cursor.col + 1;
    result.cursor_visible = emulator.cursor_visible;
    vterm_free(emulator.vt);
    return result;
}

}  // namespace e2e
