/*
 * A plain value type whose constructors and operators store channels as given, without clamping,
 * so products and sums of brightness may leave 0..1; only fromHex is bound to that range.
 */
#pragma once
// Color: linear RGBA, each channel 0..1. Templates write colours as "#RRGGBB" or "#RRGGBBAA".
#include <optional>
#include <string_view>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    /// Parses "#RRGGBB" or "#RRGGBBAA"; anything else yields nothing.
    static std::optional<Color> fromHex(std::string_view text) {
        // Seven or nine characters leave an even number of digits after '#', so the pair read
        // below never runs past the end.
        if (text.size() != 7 && text.size() != 9) return std::nullopt;
        if (text[0] != '#') return std::nullopt;
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Alpha starts at 1 and keeps that value when the text has only six digits.
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
            const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "#FF8000" gives 255/255 = 1, then 128/255, about 0.502, then 0.
            channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
};

}  // namespace engine
