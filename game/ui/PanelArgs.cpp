/*
 * Converts between numbers, texts and the loosely typed values of a panel opening. argText and
 * argInt check for a missing argument first, then branch on the type held, and leave the details
 * to numberText and parseInt32.
 */
#include "game/ui/PanelArgs.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

std::string numberText(double value) {
    // The limit keeps the cast to long long in range. 12.0 gives "12", while 12.5, infinities and
    // NaN take the general form below.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

// Floats have their own overload because widening to double would show extra digits: 0.1f would no
// longer print as "0.1".
std::string numberText(float value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

std::string argText(const OptionalPanelArgs& args, std::size_t i) {
    if (!args || i >= args->size()) return {};
    const PanelArg& a = (*args)[i];
    if (const auto* n = std::get_if<std::int32_t>(&a)) return std::to_string(*n);
    if (const auto* f = std::get_if<float>(&a)) return numberText(*f);
    return std::get<std::string>(a);
}

std::int32_t parseInt32(const std::string& text, std::int32_t fallback) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // from_chars accepts a minus but no plus, so the plus is skipped here.
    if (b < e && text[b] == '+') ++b;
    std::int32_t v = 0;
    const auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, v);
    // The parse must use up the whole trimmed text: " +12 " gives 12, but "12a", "12.5", an empty
    // text or a number beyond 32 bits gives the fallback.
    if (ec != std::errc{} || p != text.data() + e || b == e) return fallback;
    return v;
}

std::int32_t argInt(const OptionalPanelArgs& args, std::size_t i, std::int32_t fallback) {
    if (!args || i >= args->size()) return fallback;
    const PanelArg& a = (*args)[i];
    if (const auto* n = std::get_if<std::int32_t>(&a)) return *n;
    if (const auto* f = std::get_if<float>(&a)) {
        // The bound lies just inside the 32-bit range, since casting a float outside it is
        // undefined. -3.7 passes and becomes -3.
        if (!std::isfinite(*f) || std::fabs(*f) > 2.1e9f) return fallback;
        return static_cast<std::int32_t>(*f);
    }
    return parseInt32(std::get<std::string>(a), fallback);
}
