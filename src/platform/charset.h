// Finds the character set of the user's locale and puts text into it.
// Nothing else in the program depends on the locale: it is read once, for
// the glyphs the terminal is sent, and the program's own locale stays "C".
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

// Returns the locale that setlocale(LC_CTYPE, "") takes: LC_ALL, else
// LC_CTYPE, else LANG, the first that is set and not empty; "C" for none.
std::string_view ctype_locale_name();

// Returns the character set that LC_CTYPE of the environment names, as the
// C library calls it ("UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", ...).
std::string locale_charset();

// Tells whether the C library gives UTF-8 this name.
bool is_utf8_charset(std::string_view charset);

// Converts each UTF-8 text into the charset through the C library's iconv,
// giving "" where the set has no such character (or no conversion exists).
std::array<std::string, 256> convert_from_utf8(const std::string& charset, const std::array<std::string_view, 256>& texts);

}  // namespace platform
