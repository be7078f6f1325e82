#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>

namespace platform {

std::string_view ctype_locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

std::string locale_charset() {
    std::string charset = "ANSI_X3.4-1968";
    // The C locale is the library's own ASCII: loading it only costs time.
    std::string_view locale = ctype_locale_name();
    if (locale == "C" || locale == "POSIX") return charset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const char* name = nl_langinfo(CODESET);
        // The name is copied before the setlocale below, which may overwrite the library's own
        // text.
        if (name != nullptr && *name != '\0') charset = name;
    }
    std::setlocale(LC_CTYPE, "C");
    return charset;
}

bool is_utf8_charset(std::string_view charset) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string name;
    // "UTF-8", "utf8" and "Utf_8" all come down to "utf8".
    for (char c : charset)
        if (c != '-' && c != '_') name += lower(c);
    return name == "utf8";
}

std::array<std::string, 256> convert_from_utf8(const std::string& charset,
                                               const std::array<std::string_view, 256>& texts) {
    std::array<std::string, 256> converted;
    iconv_t conversion = iconv_open(charset.c_str(), "UTF-8");
    if (conversion == reinterpret_cast<iconv_t>(-1)) return converted;
    for (std::size_t at = 0; at < texts.size(); ++at) {
        std::string in(texts[at]);
        char out[16];
        char* in_next = in.data();
        std::size_t in_left = in.size();
        char* out_next = out;
        std::size_t out_left = sizeof out;
        // Back to the initial shift state, so that a text that failed half way leaves nothing
        // behind for the next one.
        iconv(conversion, nullptr, nullptr, nullptr, nullptr);
        // The second call writes the closing shift sequence that a stateful set needs. A result
        // longer than the 16 bytes fails too, and its entry stays empty.
        bool done = iconv(conversion, &in_next, &in_left, &out_next, &out_left) != static_cast<std::size_t>(-1) &&
                    iconv(conversion, nullptr, nullptr, &out_next, &out_left) != static_cast<std::size_t>(-1);
        if (done && in_left == 0) converted[at].assign(out, static_cast<std::size_t>(out_next - out));
    }
    iconv_close(conversion);
    return converted;
}

}  // namespace platform
