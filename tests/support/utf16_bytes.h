// Text as a desktop editor writes it in UTF-16, low byte or high byte first, with or without its
// mark.
#pragma once

#include <string>
#include <string_view>

namespace tallyrig::testing {

inline std::string utf16(std::u16string_view text, bool big_endian, bool mark) {
    std::string bytes = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

} // namespace tallyrig::testing
