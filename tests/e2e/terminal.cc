#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "screen/testing/terminal_reading.h"
#include "support/scratch.h"

extern "C" {
#include <vterm.h>
}

namespace e2e {
namespace {

// libvterm's callbacks get this object's address as their user pointer, so it must stay where it
// is once they are set; it lives in the heap-allocated State. The screen belongs to vt and goes
// with it in vterm_free.
struct Emulator {
    VTerm* vt;
    VTermScreen* screen;
    std::string replies;  // what the terminal sends back (cursor reports)
    bool cursor_visible = true;
    std::vector<std::vector<VTermScreenCell>> scrollback;  // oldest first
    std::string split_glyph;  // the first bytes of a glyph whose rest has not come yet
    bool utf8 = true;
};

// Returns how many of the bytes end on a whole glyph, leaving out a UTF-8
// sequence cut off at the end.
std::size_t whole_glyphs_length(const std::string& bytes) {
    std::size_t length = bytes.size();
    // A UTF-8 sequence has at most four bytes, so its lead byte is found within four steps. With
    // "A" E2 96, 96 is skipped, then E2 at back = 2 needs 3 bytes: 2 < 3, so the result is 3 - 2 =
    // 1 and only "A" goes through.
    for (std::size_t back = 1; back <= 4 && back <= length; ++back) {
        auto byte = static_cast<unsigned char>(bytes[length - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // With continuation bytes already skipped, a byte below C0 is plain ASCII, so no sequence
        // is pending.
        if (byte < 0xC0) return length;
        std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return back < needed ? length - back : length;
    }
    // No lead byte in reach: the input is empty or malformed, and holding it back would not
    // complete it.
    return length;
}

// Feeds the emulator whole glyphs only, holding cut-off bytes for the next
// read: libvterm takes a glyph split over two inputs for a bad one.
void feed(Emulator& emulator, const char* bytes, std::size_t size) {
    // The moved-from string is given its new value at the end of the function, so the held bytes
    // are used once.
    std::string pending = std::move(emulator.split_glyph);
    pending.append(bytes, size);
    // In an eight-bit charset a byte such as E9 is a whole character; the UTF-8 check would hold
    // it back as a lead byte.
    std::size_t whole = emulator.utf8 ? whole_glyphs_length(pending) : pending.size();
    vterm_input_write(emulator.vt, pending.data(), whole);
    emulator.split_glyph = pending.substr(whole);
}

// libvterm calls this from within vterm_input_write. The bytes are only gathered here; pump then
// decides whether the program gets them.
extern "C" void collect_reply(const char* bytes, size_t length, void* user) {
    static_cast<Emulator*>(user)->replies.append(bytes, length);
}

extern "C" int note_property(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursor_visible = value->boolean;
    return 1;
}

// The cells are libvterm's own buffer, good for the length of the call, so the line is copied.
extern "C" int push_line(int columns, const VTermScreenCell* cells, void* user) {
    static_cast<Emulator*>(user)->scrollback.emplace_back(cells, cells + columns);
    return 1;
}

// The reverse of push_line: libvterm asks for the newest saved line when the screen grows taller,
// and 0 tells it there is none. The line may have been saved at another width, so it is cut or
// padded to the present one.
extern "C" int pop_line(int columns, VTermScreenCell* cells, void* user) {
    auto& scrollback = static_cast<Emulator*>(user)->scrollback;
    if (scrollback.empty()) return 0;
    const std::vector<VTermScreenCell>& line = scrollback.back();
    for (int column = 0; column < columns; ++column) {
        if (static_cast<std::size_t>(column) < line.size()) {
            cells[column] = line[static_cast<std::size_t>(column)];
        } else {
            // Padding takes the colours of the line's last cell but is blank and one column wide,
            // even if that cell held a double-width glyph.
            cells[column] = line.empty() ? VTermScreenCell{} : line.back();
            cells[column].chars[0] = 0;
            cells[column].width = 1;
        }
    }
    scrollback.pop_back();
    return 1;
}

// Gives -1 for the terminal's default colour and the palette index for an indexed one. The default
// is tested first because in libvterm a default colour also carries an ordinary colour value and
// would pass for that.
int colour_index(const VTermColor& colour, bool is_foreground) {
    if (is_foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct colour: the program never sends one
}

}  // namespace

const std::string& eight_bit_locales(std::string* why_not) {
    static std::string folder, failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Makes the folder in the scratch parent, which goes when the
        // process ends.
        folder = scratch::make_folder("loc");
        for (const char* charset : {"ISO-8859-1", "ISO-8859-15"}) {
            std::string command = std::string("localedef -i en_US -f ") + charset + " " + folder + "/en_US." +
                                  charset + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0) {
                failure = std::string("localedef could not make en_US.") + charset +
                          " (Debian's locales package brings its sources)";
                folder.clear();
                break;
            }
        }
    }
    if (why_not) *why_not = failure;
    return folder;
}

// Example for three bytes: 2588 gives E0 | 2 = E2, 80 | 16 = 96 and 80 | 08 = 88 (all in hex).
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

// Rows and columns count from 1: at 80 columns, row 2 column 3 is cell 82. The bounds check covers
// the whole vector only, so a column past the width must not be asked for; it would read the next
// row.
const TerminalCell& TerminalScreen::at(int row, int column) const {
    return cells.at(static_cast<std::size_t>((row - 1) * columns + (column - 1)));
}

// Cells without a glyph count as spaces and trailing spaces are dropped, so expected rows must be
// written without them.
std::string TerminalScreen::row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
        std::uint32_t glyph = at(row, column).glyph;
        append_utf8(text, glyph == 0 ? ' ' : glyph);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int pc_colour_of(int terminal_index) { return screen::testing::pc_colour_of_ansi(terminal_index); }

Colours colours_at(const TerminalScreen& screen, int row, int column) {
    const TerminalCell& cell = screen.at(row, column);
    return {pc_colour_of(cell.foreground), pc_colour_of(cell.background)};
}

// An empty result means the screens match. Text and colours are compared separately, so one row
// can give up to two notes.
std::string screen_differences(const TerminalScreen& screen, const std::vector<std::string>& rows,
                               const std::function<Colours(int row, int column)>& colours) {
    std::string found;
    int reported = 0;
    auto note = [&](const std::string& what) {
        // Counting goes on past the eighth note: 11 differences give eight lines and "... 3 more".
        if (++reported <= 8) found += what + "\n";
    };
    if (static_cast<int>(rows.size()) != screen.rows)
        note("the terminal has " + std::to_string(screen.rows) + " rows, not " + std::to_string(rows.size()));
    for (int row = 1; row <= screen.rows && row <= static_cast<int>(rows.size()); ++row) {
        std::string shown = screen.row_text(row);
        if (shown != rows[static_cast<std::size_t>(row - 1)])
            note("row " + std::to_string(row) + " shows \"" + shown + "\", not \"" + rows[static_cast<std::size_t>(row - 1)] + "\"");
        for (int column = 1; column <= screen.columns; ++column) {
            Colours want = colours(row, column), got = colours_at(screen, row, column);
            if (got != want) {
                note("row " + std::to_string(row) + " column " + std::to_string(column) + " is " +
                     std::to_string(got.foreground) + " on " + std::to_string(got.background) + ", not " +
                     std::to_string(want.foreground) + " on " + std::to_string(want.background));
                break;  // one per row is enough to see
            }
        }
    }
    if (reported > 8) found += "... " + std::to_string(reported - 8) + " more\n";
    return found;
}

std::string screen_differences(const TerminalScreen& screen, const TerminalScreen& expected) {
    std::vector<std::string> rows;
    for (int row = 1; row <= expected.rows; ++row) rows.push_back(expected.row_text(row));
    // Sizes must agree before the colours are compared, since the lambda reads the expected screen
    // at the other screen's positions.
    if (screen.rows != expected.rows || screen.columns != expected.columns)
        return "the terminal is " + std::to_string(screen.rows) + " by " + std::to_string(screen.columns) +
               ", not " + std::to_string(expected.rows) + " by " + std::to_string(expected.columns) + "\n";
    return screen_differences(screen, rows, [&](int row, int column) { return colours_at(expected, row, column); });
}

namespace {

// Called in the child after the fork, so the test process keeps its own environment.
void set_environment(const TerminalRun& run) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    // Applied after the defaults, so a run can override them. "NAME=value" sets, "NAME=" sets an
    // empty value, and a bare "NAME" removes the variable.
    for (const std::string& setting : run.environment) {
        std::size_t equals = setting.find('=');
        if (equals == std::string::npos) unsetenv(setting.c_str());
        else setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
}

// Also true when the other end has hung up, as poll reports that unasked; the read in pump then
// finds the end.
bool poll_has_input(int fd) {
    struct pollfd watch = {fd, POLLIN, 0};
    return poll(&watch, 1, 0) > 0;
}

// A write may take only part of the bytes, so it goes on from where the last one stopped. An
// interrupted write is tried again; another error ends it silently.
void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0 && errno != EINTR) return;
        if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
}

// Replaces the child with the program and the run's arguments.
[[noreturn]] void exec_program(const TerminalRun& run) {
    exec_namepik(run.args, run.seam_faults, run.file_size_limit);
}

// Plays a job-control shell: starts the program as a job; when it stops,
// takes the terminal and writes; on SIGUSR1 gives it back and continues
// the job. Ends as the program ended.
[[noreturn]] void run_shell(const TerminalRun& run) {
    std::signal(SIGTTOU, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTSTP, SIG_IGN);
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigprocmask(SIG_BLOCK, &resume, nullptr);
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        if (!run.started_in_background) tcsetpgrp(STDIN_FILENO, getpid());
        for (int signal_number : {SIGTTOU, SIGTTIN, SIGTSTP}) std::signal(signal_number, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &resume, nullptr);
        exec_program(run);
    }
    setpgid(job, job);
    if (!run.started_in_background) tcsetpgrp(STDIN_FILENO, job);
    for (;;) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            _exit(126);
        }
        if ((WIFEXITED(status) || WIFSIGNALED(status)) && run.shell_holds_terminal) {
            // Takes the terminal back as an interactive shell does, and
            // waits at its prompt for what is typed next.
            tcsetpgrp(STDIN_FILENO, getpgrp());
            write_all(STDOUT_FILENO, kShellPrompt);
            int got = 0;
            sigwait(&resume, &got);
        }
        if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) {
            std::signal(WTERMSIG(status), SIG_DFL);
            raise(WTERMSIG(status));
            _exit(125);
        }
        if (!WIFSTOPPED(status)) continue;
        tcsetpgrp(STDIN_FILENO, getpgrp());
        write_all(STDOUT_FILENO, run.shell_on_stop);
        int got = 0;
        sigwait(&resume, &got);
        tcsetpgrp(STDIN_FILENO, job);
        kill(-job, SIGCONT);
    }
}

}  // namespace

struct TerminalSession::State {
    TerminalRun run;
    Emulator emulator;
    int master = -1;
    int slave = -1;  // held by the test itself while the shell holds the terminal
    pid_t child = -1;
    // Answers on their way to the program, each with the moment it arrives.
    std::vector<std::pair<long long, std::string>> answers_on_the_way;
    long long last_answer_sent = 0;
    int rows = 0, columns = 0;
    std::string output;
    std::size_t searched_from = 0;  // where read_until looks from
    bool exited = false;
    bool closed = false;  // the program has gone and closed the terminal
    int status = 0;
    // The modes the terminal was started with; snapshot compares the present ones with them.
    struct termios found_modes {};

    // Reads what has come (up to wait_ms) and answers as a terminal does.
    // Returns false once the terminal is closed.
    bool pump(int wait_ms) {
        if (closed) return false;
        deliver_answers();
        if (!answers_on_the_way.empty())
            wait_ms = static_cast<int>(std::clamp(answers_on_the_way.front().first - now_ms(), 0LL,
                                                  static_cast<long long>(wait_ms)));
        struct pollfd watch = {master, POLLIN, 0};
        int ready = poll(&watch, 1, wait_ms);
        if (ready > 0) {
            char buffer[65536];
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) {
                closed = true;
                return false;
            }
            output.append(buffer, static_cast<std::size_t>(got));
            feed(emulator, buffer, static_cast<std::size_t>(got));
            if (run.answer_cursor_query && !emulator.replies.empty()) {
                std::string answer = emulator.replies + run.keys_after_answer;
                long long arrives = now_ms() + run.answer_delay_ms;
                if (run.answer_rest_delay_ms > 0 && answer.size() > 3) {
                    answers_on_the_way.emplace_back(arrives, answer.substr(0, 3));
                    answers_on_the_way.emplace_back(arrives + run.answer_rest_delay_ms, answer.substr(3));
                } else {
                    answers_on_the_way.emplace_back(arrives, answer);
                }
            }
            emulator.replies.clear();
        }
        deliver_answers();
        if (!exited && waitpid(child, &status, WNOHANG) == child) exited = true;
        return true;
    }

    void deliver_answers() {
        while (!answers_on_the_way.empty() && answers_on_the_way.front().first <= now_ms()) {
            const std::string& answer = answers_on_the_way.front().second;
            [[maybe_unused]] ssize_t sent = write(master, answer.data(), answer.size());
            answers_on_the_way.erase(answers_on_the_way.begin());
            last_answer_sent = now_ms();
        }
    }

    // Returns what waits in the terminal's input without waiting, and puts
    // the terminal's modes back.
    std::string pending_input() const {
        std::string left;
        struct termios modes, reading;
        if (tcgetattr(slave, &modes) != 0) return "(the terminal's modes could not be read)";
        reading = modes;
        reading.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        reading.c_cc[VMIN] = 0;
        reading.c_cc[VTIME] = 0;
        tcsetattr(slave, TCSANOW, &reading);
        char buffer[256];
        ssize_t got;
        while ((got = read(slave, buffer, sizeof buffer)) > 0) left.append(buffer, static_cast<std::size_t>(got));
        tcsetattr(slave, TCSANOW, &modes);
        return left;
    }

    // Looks at the emulated screen row by row, so text that wraps onto the next row is not found.
    // The snapshot leaves out the output, which would otherwise be copied on each round of a wait.
    bool shows(const std::string& text) const {
        TerminalScreen now = snapshot(false);
        for (int row = 1; row <= now.rows; ++row)
            if (now.row_text(row).find(text) != std::string::npos) return true;
        return false;
    }

    TerminalScreen snapshot(bool with_output = true) const {
        TerminalScreen result;
        struct termios modes;
        // On Linux the master's modes are those of the pair, so they can be read even after the
        // program has gone.
        if (tcgetattr(master, &modes) == 0) {
            result.echo_was_on_at_end = (modes.c_lflag & ECHO) != 0;
            result.modes_as_found = modes.c_lflag == found_modes.c_lflag && modes.c_iflag == found_modes.c_iflag &&
                                    modes.c_oflag == found_modes.c_oflag && modes.c_cflag == found_modes.c_cflag;
        }
        result.rows = rows;
        result.columns = columns;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                VTermScreenCell cell;
                vterm_screen_get_cell(emulator.screen, VTermPos{row, column}, &cell);
                TerminalCell mine;
                // Only the cell's first code point is kept; 0 stands for an empty cell.
                mine.glyph = cell.chars[0];
                mine.foreground = colour_index(cell.fg, true);
                mine.background = colour_index(cell.bg, false);
                mine.blink = cell.attrs.blink;
                result.cells.push_back(mine);
            }
        }
        VTermPos cursor;
        vterm_state_get_cursorpos(vterm_obtain_state(emulator.vt), &cursor);
        // libvterm counts from 0, TerminalScreen from 1.
        result.cursor_row = cursor.row + 1;
        result.cursor_column = cursor.col + 1;
        result.cursor_visible = emulator.cursor_visible;
        if (with_output) result.output = output;
        return result;
    }
};

TerminalSession::TerminalSession(const ScratchDir& dir, const TerminalRun& run) : state(new State) {
    State& s = *state;
    s.run = run;
    s.rows = run.rows;
    s.columns = run.columns;
    Emulator& emulator = s.emulator;
    emulator.vt = vterm_new(run.rows, run.columns);
    vterm_set_utf8(emulator.vt, run.emulator_utf8 ? 1 : 0);
    emulator.utf8 = run.emulator_utf8;
    emulator.screen = vterm_obtain_screen(emulator.vt);
    static VTermScreenCallbacks callbacks = {};
    callbacks.settermprop = note_property;
    callbacks.sb_pushline = push_line;
    callbacks.sb_popline = pop_line;
    vterm_screen_set_callbacks(emulator.screen, &callbacks, &emulator);
    vterm_screen_reset(emulator.screen, 1);
    vterm_output_set_callback(emulator.vt, collect_reply, &emulator);
    if (!run.shown_before.empty()) vterm_input_write(emulator.vt, run.shown_before.data(), run.shown_before.size());
    emulator.replies.clear();

    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(run.rows);
    size.ws_col = static_cast<unsigned short>(run.columns);
    // Gives this terminal a fresh one's modes explicitly, so that what the
    // program leaves can be compared with them.
    int probe_master = -1, probe_slave = -1;
    if (openpty(&probe_master, &probe_slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    tcgetattr(probe_slave, &s.found_modes);
    close(probe_slave);
    close(probe_master);
    s.child = forkpty(&s.master, nullptr, &s.found_modes, &size);
    if (s.child < 0) throw std::runtime_error("forkpty failed");
    if (s.child > 0 && run.shell_holds_terminal) {
        s.slave = open(ptsname(s.master), O_RDWR | O_NOCTTY);
        if (s.slave < 0) throw std::runtime_error("the terminal's other end could not be opened");
    }
    if (s.child == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(120);
        if (!run.stdin_from_file.empty()) {
            int in = open(run.stdin_from_file.c_str(), O_RDONLY);
            if (in < 0) _exit(122);
            dup2(in, STDIN_FILENO);
            close(in);
        }
        set_environment(run);
        if (run.under_shell) run_shell(run);
        exec_program(run);
    }
}

TerminalSession::~TerminalSession() {
    if (!state->exited) {
        kill(state->child, SIGKILL);
        waitpid(state->child, &state->status, 0);
    }
    if (state->slave >= 0) close(state->slave);
    close(state->master);
    vterm_free(state->emulator.vt);
    delete state;
}

// A match moves searched_from past it, so successive calls must ask for texts in the order they
// are written: in "AB AB" the first call for "AB" leaves 2, the second 5. A failed call leaves it
// alone. The whole stretch is searched anew each round, so text split over two reads is found.
bool TerminalSession::read_until(const std::string& text, int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        std::size_t found = state->output.find(text, state->searched_from);
        if (found != std::string::npos) {
            state->searched_from = found + text.size();
            return true;
        }
        if (now_ms() > deadline || !state->pump(50)) return false;
    }
}

// Searches the screen instead of the byte stream, so text drawn in pieces or with colour changes
// inside it counts. Text still on the screen from earlier is found at once.
bool TerminalSession::read_until_shown(const std::string& text, int timeout_ms) {
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        if (state->shows(text)) return true;
        if (now_ms() > deadline || !state->pump(50)) return false;
    }
}

// Each new byte of output restarts the quiet time, so a program that keeps writing is left only at
// the ten-second limit. A closed terminal ends the wait too.
void TerminalSession::read_until_quiet(int quiet_ms) {
    long long deadline = now_ms() + 10000;
    std::size_t seen = state->output.size();
    long long quiet_since = now_ms();
    while (now_ms() < deadline && state->pump(20)) {
        if (state->output.size() != seen) {
            seen = state->output.size();
            quiet_since = now_ms();
        } else if (now_ms() - quiet_since >= quiet_ms) {
            return;
        }
    }
}

void TerminalSession::resize(int rows, int columns) {
    // Reads what came before at the old size, as a terminal emulator would
    // have shown it; then resizes the emulator, then the terminal.
    while (state->pump(0) && poll_has_input(state->master)) {
    }
    // May call push_line or pop_line, as lines leave the screen or come back to it.
    vterm_set_size(state->emulator.vt, rows, columns);
    state->rows = rows;
    state->columns = columns;
    struct winsize size = {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Last, because this sends SIGWINCH to the foreground group: what the program draws in answer
    // must meet an emulator that already has the new size.
    ioctl(state->master, TIOCSWINSZ, &size);
}

void TerminalSession::signal_foreground(int signal_number) {
    pid_t group = tcgetpgrp(state->master);
    // The check matters: a group of 0 would make kill signal the test's own process group.
    if (group > 0) kill(-group, signal_number);
}

// Meant for a run under the shell, where the child is the shell waiting for SIGUSR1; without one
// the signal goes to the program itself.
void TerminalSession::bring_to_foreground() { kill(state->child, SIGUSR1); }

void TerminalSession::type(const std::string& keys) {
    [[maybe_unused]] ssize_t sent = write(state->master, keys.data(), keys.size());
}

// Changes the emulated screen behind the program's back: the bytes are not added to output, and
// the replies are thrown away.
void TerminalSession::show(const std::string& bytes) {
    feed(state->emulator, bytes.data(), bytes.size());
    state->emulator.replies.clear();
}

bool TerminalSession::echo_on() const {
    struct termios modes;
    return tcgetattr(state->master, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

std::string TerminalSession::input_waiting() {
    State& s = *state;
    if (s.slave < 0) return "(the test does not hold the terminal)";
    long long deadline = now_ms() + 10000;
    while (now_ms() < deadline && (!s.answers_on_the_way.empty() || now_ms() - s.last_answer_sent < 300))
        if (!s.pump(20)) break;
    return s.pending_input();
}

TerminalScreen TerminalSession::screen() const { return state->snapshot(); }

const std::string& TerminalSession::output() const { return state->output; }

TerminalScreen TerminalSession::finish() {
    State& s = *state;
    const TerminalRun& run = s.run;
    const std::string prompt = "Hit any key to return to system";
    long long started = now_ms(), prompt_seen = -1, keys_sent = -1, exited_at = -1;
    bool ended_before_late_keys = false;
    int keys_at_prompt_typed = 0;
    bool prompt_waiting_for_keys = false;
    std::string left_in_input;
    long long shell_prompt_seen = -1;
    bool running_keys_sent = run.keys_while_running.empty();
    if (s.exited) exited_at = now_ms();
    for (;;) {
        bool was_exited = s.exited;
        if (!s.pump(50)) break;  // the program has gone and closed the terminal
        if (!running_keys_sent && s.output.find("Working...") != std::string::npos) {
            type(run.keys_while_running);
            running_keys_sent = true;
        }
        // Looks for the prompt on the screen: colour changes may come
        // between its bytes.
        if (prompt_seen < 0 && s.shows(prompt)) {
            prompt_seen = now_ms();
            if (!run.keys_on_prompt.empty()) type(run.keys_on_prompt);
        }
        // The prompt discards keys typed during its pause: type after it,
        // and again now and then, in case a busy machine stretched the pause.
        if (prompt_seen >= 0 && shell_prompt_seen < 0 && !run.keys_at_prompt.empty() &&
            now_ms() - prompt_seen > run.prompt_wait_ms &&
            (keys_sent < 0 || now_ms() - keys_sent > 1000)) {
            if (keys_sent < 0) {
                TerminalScreen now = s.snapshot(false);
                prompt_waiting_for_keys = now.row_text(now.cursor_row) == prompt &&
                                          now.cursor_column == static_cast<int>(prompt.size()) + 1;
            }
            type(run.keys_at_prompt);
            keys_sent = now_ms();
            ++keys_at_prompt_typed;
        }
        // The shell's prompt marks the program's end.
        if (s.slave >= 0 && shell_prompt_seen < 0 && s.output.find(kShellPrompt) != std::string::npos) {
            shell_prompt_seen = now_ms();
            ended_before_late_keys = keys_sent < 0;
        }
        if (s.slave >= 0 && shell_prompt_seen >= 0 && s.answers_on_the_way.empty() &&
            now_ms() - std::max(shell_prompt_seen, s.last_answer_sent) > 300) {
            // The shell holds the terminal after the program: once the
            // answers on their way have come and a moment more, reads what
            // it would read next, then lets it go.
            left_in_input = s.pending_input();
            close(s.slave);
            s.slave = -1;
            kill(s.child, SIGUSR1);
        }
        if (s.exited && !was_exited) {
            exited_at = now_ms();
            if (shell_prompt_seen < 0) ended_before_late_keys = keys_sent < 0;
        }
        // Output written just before the end may still be on its way: the
        // end is the read that fails once the program has closed the
        // terminal.
        if (s.exited && now_ms() - exited_at > 2000) break;
        if (now_ms() - started > 20000) {
            kill(s.child, SIGKILL);
            break;
        }
    }
    if (!s.exited) {
        waitpid(s.child, &s.status, 0);
        s.exited = true;
    }
    if (!run.shown_after.empty()) show(run.shown_after);
    TerminalScreen result = s.snapshot();
    result.ended_before_late_keys = ended_before_late_keys;
    result.left_in_input = left_in_input;
    result.keys_at_prompt_typed = keys_at_prompt_typed;
    result.prompt_waiting_for_keys = prompt_waiting_for_keys;
    if (WIFEXITED(s.status)) result.outcome.exit_status = WEXITSTATUS(s.status);
    if (WIFSIGNALED(s.status)) result.outcome.signal = WTERMSIG(s.status);
    return result;
}

TerminalScreen run_in_terminal(const ScratchDir& dir, const TerminalRun& run) {
    TerminalSession session(dir, run);
    return session.finish();
}

// Opens a FIFO for writing once the program reads from it. Returns -1 after ten seconds or on an
// error other than a missing reader; the caller closes the descriptor.
int open_feed(TerminalSession& session, const std::string& path) {
    long long deadline = now_ms() + 10000;
    while (now_ms() < deadline) {
        // Without O_NONBLOCK the open would hang until a reader came; with it, it fails with ENXIO
        // and can be tried again.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            // Clears O_NONBLOCK, so later writes wait when the pipe is full instead of failing.
            fcntl(fd, F_SETFL, O_WRONLY);
            return fd;
        }
        if (errno != ENXIO) return -1;
        // Reading in between keeps the program from blocking on a full terminal before it gets to
        // open the FIFO.
        session.read_until_quiet(20);
    }
    return -1;
}

}  // namespace e2e
