// Tests the locale's character set as the environment names it.
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/charset.h"

namespace platform {
namespace {

// A null value removes the variable, while "" leaves it set but empty; the table needs both, as
// the lookup must pass over either.
void set_or_unset(const char* variable, const char* value) {
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
}

TEST(LocaleCharset, TheVariablesInTheLibrarysOrder) {
    struct Case {
        const char* all;    // nullptr: not set
        const char* ctype;
        const char* lang;
        const char* name;
        const char* charset;
    } cases[] = {
        {nullptr, nullptr, nullptr, "C", "ANSI_X3.4-1968"},
        {"", "", "", "C", "ANSI_X3.4-1968"},
        {"POSIX", "C.UTF-8", "C.UTF-8", "POSIX", "ANSI_X3.4-1968"},
        {nullptr, "C", "C.UTF-8", "C", "ANSI_X3.4-1968"},
        {"", nullptr, "C", "C", "ANSI_X3.4-1968"},
        {"C.UTF-8", "C", "POSIX", "C.UTF-8", "UTF-8"},
        {nullptr, "C.UTF-8", "POSIX", "C.UTF-8", "UTF-8"},
        {"", "", "C.UTF-8", "C.UTF-8", "UTF-8"},
        // A name the library does not know gives the C locale too.
        {"xx_NOWHERE.NONE", nullptr, nullptr, "xx_NOWHERE.NONE", "ANSI_X3.4-1968"},
    };
    // Each round sets or removes all three variables, so nothing of the row before can decide the
    // result.
    for (const Case& c : cases) {
        set_or_unset("LC_ALL", c.all);
        set_or_unset("LC_CTYPE", c.ctype);
        set_or_unset("LANG", c.lang);
        EXPECT_EQ(ctype_locale_name(), c.name) << c.name;
        // The rows that expect "UTF-8" need a system that has the C.UTF-8 locale: where setlocale
        // fails, the answer stays "ANSI_X3.4-1968", as the last row shows with its unknown name.
        EXPECT_EQ(locale_charset(), c.charset) << c.name;
    }
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
}

}  // namespace
}  // namespace platform
