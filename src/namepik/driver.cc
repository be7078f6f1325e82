#include "namepik/driver.h"

#include "core/fatal.h"
#include "namepik/command_tail.h"
#include "namepik/scan.h"
#include "screen/screen.h"

namespace namepik {
namespace {

// Holds 16 blanks, name, version and date, 3 blanks, a 24-character notice
// and 13 blanks: 79 characters, so the banner leaves the row's last cell alone.
constexpr core::TextView kBannerLine =
    "                NamePik v1.1   06/01/93   File name list extractor             ";
static_assert(kBannerLine.size() == 79);

constexpr int kYellow = 14, kBlue = 1, kBrightWhite = 15, kBlack = 0;
constexpr int kProgressColumn = 35;
constexpr int kRegionTop = 4, kRegionBottom = 25;

// Claims text memory for a text that stays for the whole run.
void keep(Run& run, const core::Text& text) { core::claim_text(run.texts, text.size()); }

void set_up_screen(Run& run) {
    Driver& driver = run.driver;
    screen::Screen& screen = run.screen;
    driver.call_site = kSiteClearScreen;
    screen::clear_screen(screen);
    driver.call_site = kSiteBannerColours;
    screen::set_colours(screen, kYellow, kBlue);
    driver.call_site = kSiteBannerLine;
    screen::show_line(screen, kBannerLine);
    driver.call_site = kSiteEmptyLine;
    screen::show_line(screen, "");
    driver.call_site = kSiteWorkingColours;
    screen::set_colours(screen, kBrightWhite, kBlack);
    driver.call_site = kSiteWorkingTab;
    screen::tab_to_column(screen, kProgressColumn);
    driver.call_site = kSiteWorkingLine;
    screen::show_line(screen, "Working...");
}

void show_summary(Run& run) {
    Driver& driver = run.driver;
    driver.call_site = kSiteSummaryText;
    screen::show_text(run.screen, "All Done!   Processed ");
    driver.call_site = kSiteSummaryNumber;
    screen::show_number(run.screen, shown_count(driver.processed_count));
    driver.call_site = kSiteSummaryLine;
    screen::show_line(run.screen, " files(s)");
}

}  // namespace

void show_usage(Run& run) {
    Driver& driver = run.driver;
    driver.call_site = kSiteUsageLine1;
    screen::show_line(run.screen, kUsageLines[0]);
    driver.call_site = kSiteUsageLine2;
    screen::show_line(run.screen, kUsageLines[1]);
    driver.call_site = kSiteUsageLine3;
    screen::show_line(run.screen, kUsageLines[2]);
}

void run_name_list(Run& run, core::TextView raw_tail) {
    Driver& driver = run.driver;
    driver.command_tail = command_tail(raw_tail);
    keep(run, driver.command_tail);
    if (driver.command_tail.empty()) {
        show_usage(run);
        driver.call_site = kSiteUsageEnd;
        core::end_program();
    }
    SplitTail split = split_command_tail(driver.command_tail);
    driver.source_path = std::move(split.source_path);
    driver.list_path = std::move(split.list_path);
    keep(run, driver.source_path);
    keep(run, driver.list_path);

    set_up_screen(run);
    driver.processed_count = 0;
    driver.call_site = kSiteTextRegion;
    screen::set_text_region(run.screen, kRegionTop, kRegionBottom);
    scan_source(run, driver.source_path, driver.list_path);
    show_summary(run);
    driver.call_site = kSiteCloseFiles;
    channels::close_all_files(run.channels);
    // The normal end returns rather than throws: a run's first exception
    // costs a search of the frame tables, a good part of a short run's time.
    driver.call_site = kSiteEnd;
}

}  // namespace namepik
