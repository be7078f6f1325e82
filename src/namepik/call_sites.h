// Gives each call in the program's own flow a place, which the fatal error
// report prints as the offset half of its address. The numbers are fixed,
// so the same call reports the same place in every run.
#pragma once

#include <cstdint>

namespace namepik {

enum CallSite : std::uint16_t {
    kSiteStart = 0x0000,  // before the driver runs
    kSiteUsageLine1 = 0x0035,
    kSiteUsageLine2 = 0x0041,
    kSiteUsageLine3 = 0x004D,
    kSiteUsageEnd = 0x0052,
    kSiteClearScreen = 0x0093,
    kSiteBannerColours = 0x009E,
    kSiteBannerLine = 0x00AA,
    kSiteEmptyLine = 0x00B6,
    kSiteWorkingColours = 0x00C1,
    kSiteWorkingTab = 0x00CA,
    kSiteWorkingLine = 0x00D6,
    kSiteTextRegion = 0x00E7,
    kSiteSummaryText = 0x0108,
    kSiteSummaryNumber = 0x0114,
    kSiteSummaryLine = 0x0120,
    kSiteCloseFiles = 0x0125,
    kSiteEnd = 0x012A,
    kSiteScanClose = 0x0149,
    kSiteOpenSource = 0x0158,
    kSiteOpenList = 0x0167,
    kSiteSourceAtEnd = 0x0174,
    kSiteReadLine = 0x0182,
    kSiteWriteName = 0x01C6,
    kSiteShowName = 0x01D2,
};

}  // namespace namepik
