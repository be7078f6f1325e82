// Fuzzes the scan's line reader and name rule against a plain model.
// Checks the list file (old bytes, cut to an end-of-file mark in the last
// 128 bytes followed only by padding, a line end owed to a last line, then
// each kept name and CR LF), the redirected output and the count against
// the model's, and that a line too long for the text memory ends the run
// with error 14 right after the names before it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "channels/channels.h"
#include "fuzz_support.h"
#include "namepik/driver.h"
#include "namepik/scan.h"
#include "platform/testing/fake_sys.h"
#include "screen/screen.h"

namespace {

using fuzz::check;
using fuzz::shown;

constexpr char kEndOfFileMark = 0x1A;

// Cuts the source into lines by the line rules: the first end-of-file mark
// ends the file, CR ends a line and takes an LF right after it along, LF
// stays in the line and so does a CR right behind a run of LFs, NUL goes.
std::vector<std::string> model_lines(const std::string& source) {
    const std::string file = source.substr(0, source.find(kEndOfFileMark));
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < file.size()) {
        std::string line;
        bool after_line_feed = false;
        while (at < file.size()) {
            const char c = file[at++];
            if (c == '\r' && !after_line_feed) {
                if (at < file.size() && file[at] == '\n') ++at;
                break;
            }
            if (c != '\0') line += c;
            after_line_feed = c == '\n';
        }
        lines.push_back(line);
    }
    return lines;
}

// Applies the name rule: up to three characters past the first period,
// kept when four to twelve long.
bool model_name(const std::string& line, std::string& name) {
    const std::size_t period = line.find('.');
    if (period == std::string::npos) return false;
    name = line.substr(0, period + 4);
    return name.size() >= 4 && name.size() <= 12;
}

// Appends as the list file does: on the first end-of-file mark in the last
// 128 bytes that only marks and NULs follow, else at the end; CR LF first
// when the byte before is no line end. New bytes overwrite, never shorten.
std::string model_appended(const std::string& old_list, const std::string& added) {
    const std::size_t start = old_list.size() > 128 ? old_list.size() - 128 : 0;
    std::size_t text_end = old_list.size();
    while (text_end > 0 && (old_list[text_end - 1] == kEndOfFileMark || old_list[text_end - 1] == '\0')) --text_end;
    const std::size_t mark = old_list.find(kEndOfFileMark, std::max(start, text_end));
    const std::size_t at = mark == std::string::npos ? old_list.size() : mark;
    std::string result = old_list;
    std::string bytes = added;
    if (!bytes.empty() && at > 0 && old_list[at - 1] != '\r' && old_list[at - 1] != '\n') bytes = "\r\n" + bytes;
    result.replace(at, std::min(bytes.size(), result.size() - at), bytes);
    return result;
}

// Returns a name as redirected output writes it: NUL left out, CR and LF
// each a line end, then the line's own end.
std::string model_output_line(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '\0') continue;
        out += (c == '\r' || c == '\n') ? std::string("\r\n") : std::string(1, c);
    }
    return out + "\r\n";
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source_file = fuzz::scratch_folder() + "/SOURCE.TXT";
    const std::string list_file = fuzz::scratch_folder() + "/LIST.LST";
    const std::string output_file = fuzz::scratch_folder() + "/OUTPUT.TXT";
    fuzz::Input input{data, size};
    const int choices = input.byte();
    // Room for a line: the whole text memory, or a little of it.
    const std::size_t room = (choices & 1) ? 1 + static_cast<std::size_t>(input.in_range(0, 1023)) : 0;
    // The sizes the system's reads give, one after the other, perhaps over
    // and over; later reads take what they are asked for.
    std::vector<long long> read_sizes(static_cast<std::size_t>(input.in_range(0, 16)));
    for (long long& read_size : read_sizes) read_size = 1 + input.in_range(0, 1023);
    const bool sizes_repeat = (choices & 2) != 0;
    const bool list_exists = (choices & 4) != 0;
    const std::string old_list = list_exists ? input.bytes(static_cast<std::size_t>(input.in_range(0, 300))) : "";
    const std::string source = input.rest();

    fuzz::put_file(source_file, source);
    if (list_exists) fuzz::put_file(list_file, old_list);
    else unlink(list_file.c_str());
    const int output = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(output >= 0, "cannot make OUTPUT.TXT");

    fake_sys::reset();
    if (!read_sizes.empty()) {
        const std::size_t reads = sizes_repeat ? 256 : read_sizes.size();
        for (std::size_t i = 0; i < reads; ++i) {
            fake_sys::Rule rule;
            rule.name = "read";
            rule.limit_size = read_sizes[i % read_sizes.size()];
            fake_sys::add_rule(rule);
        }
    }

    int error = 0;
    namepik::ProcessedCount count = 0;
    {
        namepik::Run run;
        if (room != 0) run.texts.in_use = run.texts.capacity - room;
        screen::ScreenStart found;
        found.redirected = true;
        screen::start_screen_with(run.screen, found);
        run.screen.console.output_handle = output;
        error = fuzz::error_of(
            [&] { namepik::scan_source(run, fuzz::program_path("source.txt"), fuzz::program_path("list.lst")); });
        // As at every end of the program: the files closed, the screen's text out.
        int closing_error = fuzz::error_of([&] { channels::close_all_files(run.channels); });
        check(closing_error == 0, "closing fails with " + std::to_string(closing_error));
        screen::end_screen(run.screen);
        count = run.driver.processed_count;
    }
    close(output);
    fake_sys::reset();

    // The model's run.
    const std::size_t line_room = room != 0 ? room : core::text_room(core::TextMemory{});
    std::string added, shown_out;
    std::size_t kept = 0;
    int expected_error = 0;
    for (const std::string& line : model_lines(source)) {
        if (line.size() > line_room) {
            expected_error = core::kOutOfStringSpace;
            break;
        }
        std::string name;
        if (!model_name(line, name)) continue;
        ++kept;
        added += name + "\r\n";
        shown_out += model_output_line(name);
    }

    const std::string about = "source " + shown(source.substr(0, 200)) + ", list " + shown(old_list.substr(0, 100));
    check(error == expected_error,
          "ends with " + std::to_string(error) + ", expected " + std::to_string(expected_error) + ": " + about);
    check(count == kept, "count " + std::to_string(count) + ", kept " + std::to_string(kept) + ": " + about);
    const std::string list = file_bytes(list_file);
    const std::string expected_list = model_appended(old_list, added);
    check(list == expected_list, "list file " + shown(list.substr(0, 300)) + ", expected " +
                                     shown(expected_list.substr(0, 300)) + ": " + about);
    const std::string out = file_bytes(output_file);
    check(out == shown_out, "output " + shown(out.substr(0, 300)) + ", expected " + shown(shown_out.substr(0, 300)) +
                                ": " + about);
    return 0;
}
