#include "engine/platform/text.h"

#include <charconv>

namespace engine::text {

std::optional<int> parseInt(std::string_view s) {
    int value = 0;
    if (s.empty() || s.front() == '+') return std::nullopt;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code of an escape starting at s[i], or -1 when none starts there.
long escapeAt(std::string_view s, std::size_t i) {
    if (i + 6 > s.size() || s[i] != '\\' || (s[i + 1] != 'u' && s[i + 1] != 'U')) return -1;
    long code = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int h = hexValue(s[k]);
        if (h < 0) return -1;
        code = code * 16 + h;
    }
    return code;
}
}  // namespace

std::string decodeUnicodeEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const long code = escapeAt(s, i);
        if (code < 0) {
            out += s[i++];
            continue;
        }
        i += 6;
        if (code >= 0xD800 && code <= 0xDBFF) {
            const long low = escapeAt(s, i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 6;
                appendUtf8(out, static_cast<char32_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
                continue;
            }
        }
        appendUtf8(out, static_cast<char32_t>(code));
    }
    return out;
}

}  // namespace engine::text
