/*
 * Splits the text at its commas, trims each field and checks the fields from left to right. The
 * first bad field makes the whole result empty, whatever was set before it. An empty or absent
 * field is skipped, so the value the settings structure starts with stands.
 */
#include "channels/serial_settings.h"

#include <vector>

namespace channels {
namespace {

// The result is a view into the caller's text. A field of blanks becomes empty and so counts as
// left out.
core::TextView trimmed(core::TextView field) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return field;
}

// 0 matches no case label, so a field such as "NN" is refused by the caller's default branch.
char letter(core::TextView field) {
    if (field.size() != 1) return 0;
    return core::raised_letter(field[0]);
}

// At most six digits, so the value stays below 1000000 and cannot overflow. A sign is refused, and
// a failed call may leave a partial value.
bool number(core::TextView field, long& value) {
    if (field.empty() || field.size() > 6) return false;
    value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

}  // namespace

std::optional<platform::SerialSettings> parse_serial_settings(core::TextView text) {
    std::vector<core::TextView> fields;
    for (;;) {
        std::size_t comma = text.find(',');
        fields.push_back(trimmed(text.substr(0, comma)));
        if (comma == core::TextView::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Five commas make six fields, so "1200,,,,," is refused although the sixth is empty.
    if (fields.size() > 5) return std::nullopt;
    // Pads with empty views, so that all five can be read below.
    fields.resize(5);

    platform::SerialSettings settings;
    long value = 0;
    if (!fields[0].empty()) {
        if (!number(fields[0], value) || !platform::serial_speed_supported(value)) return std::nullopt;
        settings.speed = value;
    }
    if (!fields[1].empty()) {
        switch (letter(fields[1])) {
            case 'N': settings.parity = platform::Parity::kNone; break;
            case 'E': settings.parity = platform::Parity::kEven; break;
            case 'O': settings.parity = platform::Parity::kOdd; break;
            default: return std::nullopt;
        }
    }
    if (!fields[2].empty()) {
        if (!number(fields[2], value) || value < 5 || value > 8) return std::nullopt;
        settings.data_bits = static_cast<int>(value);
    }
    if (!fields[3].empty()) {
        if (!number(fields[3], value) || value < 1 || value > 2) return std::nullopt;
        settings.stop_bits = static_cast<int>(value);
    }
    if (!fields[4].empty()) {
        switch (letter(fields[4])) {
            case 'N': settings.handshake = platform::Handshake::kNone; break;
            case 'H': settings.handshake = platform::Handshake::kHardware; break;
            case 'X': settings.handshake = platform::Handshake::kXonXoff; break;
            default: return std::nullopt;
        }
    }
    return settings;
}

}  // namespace channels
