#include "namepik/scan.h"

#include "channels/channels.h"
#include "namepik/driver.h"
#include "platform/signals.h"
#include "screen/screen.h"

namespace namepik {

core::TextView extract_candidate_name(core::TextView line) {
    return core::first_chars(line, core::find_first(line, ".") + 3);
}

void scan_source(Run& run, core::TextView source_path, core::TextView list_path) {
    Driver& driver = run.driver;
    driver.call_site = kSiteScanClose;
    channels::close_all_files(run.channels);
    driver.call_site = kSiteOpenSource;
    channels::open_for_reading(run.channels, source_path, kSourceChannel);
    driver.call_site = kSiteOpenList;
    channels::open_for_appending(run.channels, list_path, kListChannel);
    for (;;) {
        platform::check_end_signal();
        driver.call_site = kSiteSourceAtEnd;
        if (channels::source_at_end(run.channels, kSourceChannel)) return;
        driver.call_site = kSiteReadLine;
        channels::read_line(run.channels, kSourceChannel, run.texts, driver.line);
        core::TextView candidate = extract_candidate_name(driver.line);
        std::size_t length = core::text_length(candidate);
        if (length < kShortestName || length > kLongestName) continue;
        driver.processed_count = driver.processed_count + 1.0f;
        driver.call_site = kSiteWriteName;
        channels::write_line(run.channels, kListChannel, candidate);
        driver.call_site = kSiteShowName;
        screen::show_line(run.screen, candidate);
    }
}

}  // namespace namepik
