// Times the screen's text paths for kept names: as bytes to /dev/null, and
// into the model a terminal is drawn from (drawn to /dev/null as often as a
// terminal would be).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/screen_state.h"

namespace {

// Makes names as the scan keeps them: 8.3 names of 5 to 12 bytes, with
// range(0) set a TAB in every eighth. Makes a power of two of them, so that
// picking the next one costs no division.
std::vector<std::string> make_names(bool with_tabs) {
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i) {
        std::string name = "F" + std::to_string(i * 7919 % 10000000) + ".COM";
        if (with_tabs && i % 8 == 0) name.insert(2, "\t");
        names.push_back(name.substr(0, 12));
    }
    return names;
}

void lay_out(screen::Screen& screen) {
    screen::clear_screen(screen);
    screen::set_colours(screen, 14, 1);
    screen::show_line(screen, std::string(79, 'B'));
    screen::show_line(screen, "");
    screen::set_colours(screen, 15, 0);
    screen::tab_to_column(screen, 35);
    screen::show_line(screen, "Working...");
    screen::set_text_region(screen, 4, 25);
}

void names(benchmark::State& state, bool redirected) {
    std::vector<std::string> names = make_names(state.range(0) != 0);
    screen::Screen screen;
    screen::ScreenStart found;
    found.redirected = redirected;
    found.terminal = !redirected;
    screen::start_screen_with(screen, found);
    screen.console.output_handle = open("/dev/null", O_WRONLY);
    lay_out(screen);
    std::size_t at = 0, bytes = 0;
    for (auto _ : state) {
        const std::string& name = names[at++ & (names.size() - 1)];
        screen::show_line(screen, name);
        bytes += name.size() + 2;
    }
    screen::end_screen(screen);
    close(screen.console.output_handle);
    state.SetItemsProcessed(static_cast<long long>(state.iterations()));
    state.SetBytesProcessed(static_cast<long long>(bytes));
}

void redirected_names(benchmark::State& state) { names(state, true); }
void terminal_names(benchmark::State& state) { names(state, false); }

BENCHMARK(redirected_names)->Arg(0)->Arg(1);
BENCHMARK(terminal_names)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
