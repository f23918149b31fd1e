/*
 * Helpers for hexadecimal text, typed numbers, paths, file checks and UTF-8 character counts. The
 * three padding entry points all go through pad_hex, and hex_text produces the digits they expect.
 * The number readers never fail: they stop at the first character that does not fit and saturate
 * instead of wrapping. Path helpers split on the last "/", and only dots inside the file's own
 * name count as an extension.
 */
#include "core/text_helpers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyrig {

namespace {

// "$" and enough zeros to fill the field; a text that does not fit, or holds nothing, is
// returned without "$" so an out-of-range value shows as its bare digits.
std::string pad_hex(std::string_view text, std::size_t width) {
    // The "$" is dropped first, so padded text pads again the same way: "$1F" at width 4 gives
    // "$001F".
    if (!text.empty() && text.front() == '$') {
        text.remove_prefix(1);
    }
    // Width 4 with "12345" returns "12345", and an empty text returns "".
    if (text.empty() || text.size() > width) {
        return std::string(text);
    }
    std::string padded = "$";
    // "A" at width 2 gets one zero and becomes "$0A".
    padded.append(width - text.size(), '0');
    padded += text;
    return padded;
}

// Only ASCII a to z change, so bytes of 0x80 and above, including UTF-8 sequences, pass through as
// they are.
char fold_case(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string before_last(std::string_view text, char separator) {
    // "a/b/c" gives "a/b". A text with no separator gives an empty string, not the text itself.
    const auto at = text.rfind(separator);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

// Where the file's own name starts in a path: its dots are the only ones that mark an
// extension, since folders with dots in their names are everyday.
std::size_t name_start(std::string_view path) {
    // In "dir.v1/prog" the name starts at 7, so the dot at 3 is not an extension.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::string Statemc_pad2_hex(std::string_view text) {
    return pad_hex(text, 2);
}

std::string Statemc_pad_hex(std::string_view text) {
    return pad_hex(text, 4);
}

std::string Statemc_pad8_hex(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return pad_hex(text, 8);
}

std::string hex_text(int64_t value) {
    // Negative values keep only their low 32 bits: -1 becomes 0xFFFFFFFF, so the result is
    // "FFFFFFFF".
    uint64_t bits = value < 0 ? static_cast<uint32_t>(value) : static_cast<uint64_t>(value);
    if (bits == 0) {
        return "0";
    }
    std::string digits;
    while (bits != 0) {
        // Each digit is inserted at the front, so the most significant digit ends up first: 255
        // gives "F", then "FF".
        digits.insert(digits.begin(), "0123456789ABCDEF"[bits & 0xF]);
        bits >>= 4;
    }
    return digits;
}

int32_t hex_to_long(std::string_view text) {
    // Four digits fill the 16-bit field; read unsigned, so 8000 to FFFF are 32768 to 65535.
    int32_t value = 0;
    // "12345" reads only "1234", giving 4660. "1G" stops at the G and gives 1.
    for (std::size_t i = 0; i < text.size() && i < 4; ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0) {
            break;
        }
        value = value * 16 + digit;
    }
    return value;
}

int16_t file_exists(const std::string& path) {
    // A path with an embedded NUL would be cut short by c_str and name some other file, so it
    // counts as absent.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return 0;
    }
    // Non-blocking, so a FIFO cannot hang the check; only a regular file counts, since every
    // caller goes on to read it as one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular ? -1 : 0;
}

std::string strip_extension(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    // "a.b/c" stays whole because its only dot lies before the name, while "a/c.txt" gives "a/c".
    if (dot == std::string_view::npos || dot < name_start(text)) {
        return std::string(text);
    }
    return std::string(text.substr(0, dot));
}

std::string strip_file_name(std::string_view text) {
    return before_last(text, '/');
}

// Beyond any double: a longer exponent reads as this one.
constexpr int kLargestExponent = 400;

double leading_number(std::string_view raw) {
    std::string text;
    // Blanks and tabs are removed everywhere, not only at the ends, so "1 2" reads as 12.
    for (char c : raw) {
        if (c != ' ' && c != '\t') {
            text += c;
        }
    }
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        int64_t value = 0;
        for (std::size_t i = 2; i < text.size(); ++i) {
            const int digit = hex_digit(text[i]);
            // The check runs before each digit is added, so the int64 value stops growing once it
            // passes INT32_MAX and cannot overflow. "&HFF" gives 255, and "&H" alone gives 0.
            if (digit < 0 || value > INT32_MAX) {
                break;
            }
            value = value * 16 + digit;
        }
        return static_cast<double>(value);
    }
    std::size_t i = 0;
    double sign = 1.0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        sign = text[i] == '-' ? -1.0 : 1.0;
        ++i;
    }
    double value = 0.0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        value = value * 10.0 + (text[i] - '0');
    }
    // For "-1.25", the integer part gives 1, then the fraction adds 0.2 and 0.05, and the sign
    // makes it -1.25.
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && is_digit(text[i]); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10.0;
        }
    }
    // An exponent counts only with a digit after its letter and sign: "3e" is 3.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        // j points at the sign or the first digit. "2e-3" reads exponent 3 as negative and gives
        // 0.002, while "3e-" has no digit after the sign and stays 3.
        std::size_t j = i + 1;
        const bool negative = text[j] == '-';
        if (text[j] == '-' || text[j] == '+') {
            ++j;
        }
        if (j < text.size() && is_digit(text[j])) {
            int exponent = 0;
            for (; j < text.size() && is_digit(text[j]); ++j) {
                // The cap keeps a long digit run from overflowing int. 10^400 is infinite as a
                // double and 10^-400 is zero.
                exponent = std::min(exponent * 10 + (text[j] - '0'), kLargestExponent);
            }
            // Zero is skipped so that "0e999" gives 0 instead of 0 times infinity, which would be
            // NaN.
            if (value != 0.0) {
                value *= std::pow(10.0, negative ? -exponent : exponent);
            }
        }
    }
    return sign * value;
}

int32_t leading_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Saturates rather than overflows: a damaged file must not make the number wrap.
    int64_t number = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            break;
        }
        // Capping at INT32_MAX + 1 lets "-2147483648" reach INT32_MIN, while "+2147483648" clamps
        // to INT32_MAX.
        number = std::min<int64_t>(number * 10 + (c - '0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) {
        number = -number;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

int32_t round_clamped(double value, int32_t low, int32_t high) {
    if (std::isnan(value)) {
        // NaN is treated as 0 held in range, so with a low bound of 5 it gives 5.
        return std::clamp<int32_t>(0, low, high);
    }
    // Clamping before rounding means the cast never sees a double outside the int32 range. With
    // the default rounding mode, nearbyint turns 2.5 into 2.
    const double rounded = std::nearbyint(std::clamp<double>(value, low, high));
    return static_cast<int32_t>(rounded);
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    std::size_t end = 0;
    // Each step takes one lead byte and then its continuation bytes, so the two-byte sequence C3
    // A9 counts as a single character.
    for (std::size_t taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (continues(end)) {
            ++end;
        }
    }
    return text.substr(0, end);
}

std::size_t character_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Byte 0 always counts, even when it is a continuation byte, which matches
        // first_characters taking it as one character.
        count += i == 0 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal with three iterators assumes b is at least
    // as long as a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return fold_case(x) == fold_case(y);
           });
}

std::string upper_case(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), fold_case);
    return upper;
}

std::string list_file_name(std::string_view source_path) {
    if (source_path.empty()) {
        return {};
    }
    // The search starts at the name: "dir/prog.v2.asm" gives "dir/prog.lst", and "dir.x/prog"
    // gives "dir.x/prog.lst".
    const size_t dot = source_path.find('.', name_start(source_path));
    if (dot == std::string_view::npos) {
        return std::string(source_path) + ".lst";
    }
    return std::string(source_path.substr(0, dot + 1)) + "lst";
}

} // namespace tallyrig
