/*
 * Turns a whole text into an int or nothing, without throwing.
 */
#include "engine/platform/text.h"

#include <charconv>

namespace engine::text {

std::optional<int> parseInt(std::string_view s) {
    int value = 0;
    if (s.empty() || s.front() == '+') return std::nullopt;
    const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), value);
    // For "12a" parsing stops at the a, before the end, so 12 is refused.
    if (err != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace engine::text
