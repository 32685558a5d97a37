#pragma once
// Text helpers: reading numbers out of stored texts.
#include <optional>
#include <string>
#include <string_view>

namespace engine::text {

/// The whole of `s` as a 32-bit integer (optional leading '-', decimal digits, nothing else, in
/// range); nothing otherwise. Never undefined behaviour on garbage or overflow.
std::optional<int> parseInt(std::string_view s);

}  // namespace engine::text
