#include "lifecycle/lifecycle.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "channels/channels.h"
#include "core/fatal.h"
#include "lifecycle/report.h"
#include "namepik/driver.h"
#include "namepik/line_end_hint.h"
#include "namepik/scan.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/console_io.h"
#include "platform/signals.h"
#include "screen/screen.h"

namespace lifecycle {
namespace {

// Holds the values, found at start, that decide how the run ends.
struct EndSettings {
    bool input_redirected = false;
    core::Text raw_tail;  // the command tail as typed, which names the listing
};

// Writes report and prompt bytes through the screen, which brings itself
// up to date first and follows every line end.
void console_write(namepik::Run& run, core::TextView bytes) { screen::show_console_text(run.screen, bytes); }

void write_error_report(namepik::Run& run, int code) {
    console_write(run, error_report(code, run.driver.call_site));
}

void show_key_prompt(namepik::Run& run) {
    std::string prompt = "\r\n";
    prompt += message_text(kKeyPrompt);
    platform::wait_for_key(run.screen.console, [&] { screen::begin_key_wait(run.screen, prompt); });
    screen::end_key_wait(run.screen);
    console_write(run, "\r\n");
}

bool is_failure(int end_reason) { return end_reason > 0; }

// Tells on standard error, after the screen is given back, of a listing
// whose lines end with LF alone and of a failed standard output, whose
// error number is the status when no report's stands.
int told_at_the_end(const namepik::Run& run, const EndSettings& settings, int status) {
    if (channels::lines_end_with_line_feed_alone(run.channels, namepik::kSourceChannel))
        platform::tell_on_standard_error(namepik::line_end_hint(settings.raw_tail));
    platform::OutputFailure lost = screen::output_failure(run.screen);
    if (lost.error_number == 0) return status;
    platform::tell_on_standard_error(lost.told);
    return status != 0 ? status : lost.error_number;
}

// Ends the program on every way out. A failed close gets its report too;
// since it always removes its channel, the loop ends after at most one
// report per open file. A termination signal met on the way cuts short the
// report it interrupts, not the rest of the end. The last report sets the
// exit status.
int finish_program(namepik::Run& run, const EndSettings& settings, int end_reason) {
    int end_signal = end_reason < 0 ? -end_reason : 0;
    int report_due = is_failure(end_reason) ? end_reason : 0;
    int last_report = 0;
    for (;;) {
        try {
            if (report_due != 0) {
                int code = report_due;
                report_due = 0;
                last_report = code;
                write_error_report(run, code);
            }
            channels::close_all_files(run.channels);
            break;
        } catch (const core::ProgramEnd& failure) {
            if (failure.end_reason < 0) {
                if (end_signal == 0) end_signal = -failure.end_reason;
                continue;
            }
            report_due = failure.end_reason;
            if (end_reason == 0) end_reason = failure.end_reason;
        }
    }
    try {
        if (is_failure(end_reason) && end_signal == 0 && !settings.input_redirected &&
            !screen::output_redirected(run.screen))
            show_key_prompt(run);
        screen::end_screen(run.screen);
    } catch (const core::ProgramEnd& interrupted) {
        if (end_signal == 0 && interrupted.end_reason < 0) end_signal = -interrupted.end_reason;
        screen::give_back_terminal(run.screen);
    }
    if (end_signal == 0) end_signal = platform::pending_end_signal();
    if (end_signal != 0) platform::die_by_signal(end_signal);
    return told_at_the_end(run, settings, exit_status(last_report));
}

// Covers the memory a run takes at its start and for its two files: its
// record, the text memory, the screen's output buffer and cells at the usual
// terminal sizes, the read buffer and the list's block, and room for the
// command's texts.
constexpr std::size_t kRunMemoryBytes = sizeof(namepik::Run) + core::kTextMaxLength + 384 * 1024;

// Reaches malloc through a pointer read at run time, since a compiler may
// remove a malloc freed unused, and the memory test with it (clang does).
void* (*volatile const memory_test_allocate)(std::size_t) = std::malloc;

// Tests the memory by asking for all of it at once, then gives it back and
// takes it for its uses. malloc throws nothing (nothrow new throws and
// catches inside): short of memory, even a thrown exception may find no room.
std::unique_ptr<namepik::Run> reserve_run() {
    void* all_of_it = memory_test_allocate(kRunMemoryBytes);
    if (!all_of_it) return nullptr;
    std::free(all_of_it);
    try {
        auto run = std::make_unique<namepik::Run>();
        // Reserving the text memory now means a long line never runs the
        // machine out of memory later.
        run->driver.line.reserve(core::kTextMaxLength);
        return run;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Writes the start-up form of "Out of memory" without taking memory.
int start_up_out_of_memory() {
    for (char byte : core::TextView("\r\n")) platform::console_out(static_cast<std::uint8_t>(byte));
    for (char byte : message_text(kStartUpOutOfMemory)) platform::console_out(static_cast<std::uint8_t>(byte));
    for (char byte : core::TextView("\r\n")) platform::console_out(static_cast<std::uint8_t>(byte));
    return exit_status(kStartUpOutOfMemory);
}

}  // namespace

int start_program(int argc, char** argv) {
    platform::hold_standard_handles();
    platform::install_signal_handling();
    std::unique_ptr<namepik::Run> run = reserve_run();
    if (!run) return start_up_out_of_memory();
    EndSettings settings;
    settings.input_redirected = !platform::stdin_is_console();
    // Installed before the screen takes the terminal, so that the program
    // gives the terminal back for a stop that comes while it does.
    if (!settings.input_redirected || platform::output_is_terminal(run->screen.console))
        platform::install_terminal_signal_handling();
    int end_reason = 0;
    try {
        try {
            screen::start_screen(run->screen);
        } catch (const std::bad_alloc&) {
            // A terminal far larger than the usual sizes has cells that do
            // not fit into what the memory test found.
            screen::give_back_terminal(run->screen);
            return start_up_out_of_memory();
        }
        run->channels.before_wait = [&shown = run->screen] { screen::flush_screen(shown); };
        platform::TerminalFollower follower;
        follower.give_back = [&shown = run->screen] { screen::give_back_for_stop(shown); };
        follower.take_again = [&shown = run->screen] { screen::take_back_after_stop(shown); };
        follower.new_size = [&shown = run->screen] { screen::follow_new_size(shown); };
        platform::follow_terminal_signals(follower);
        settings.raw_tail = platform::raw_command_tail(argc, argv);
        namepik::run_name_list(*run, settings.raw_tail);
    } catch (const core::ProgramEnd& end) {
        end_reason = end.end_reason;
    } catch (const std::bad_alloc&) {
        end_reason = core::error_message_code(core::kOutOfMemory);
    }
    return finish_program(*run, settings, end_reason);
}

}  // namespace lifecycle
