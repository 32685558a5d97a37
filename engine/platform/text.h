#pragma once
// Text helpers: reading numbers out of stored texts, and turning \uXXXX escapes back into UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace engine::text {

/// The whole of `s` as a 32-bit integer (optional leading '-', decimal digits, nothing else, in
/// range); nothing otherwise. Never undefined behaviour on garbage or overflow.
std::optional<int> parseInt(std::string_view s);

/// Replaces every `\uXXXX` (a backslash, 'u' or 'U', four hexadecimal digits of either case) by the
/// character with that code, scanning left to right without overlaps; everything else is copied.
/// This is exactly what replacing the regular expression `\\[uU]([0-9a-fA-F]{4})` match by match
/// gives, in one linear pass with no recursion, so a long text cannot overflow the stack.
/// The codes are UTF-16 units: an escaped high surrogate directly followed by an escaped low
/// surrogate becomes one character; a lone surrogate becomes U+FFFD. The result is UTF-8.
std::string decodeUnicodeEscapes(std::string_view s);

/// Appends the UTF-8 form of a code point (U+FFFD for surrogates and values past U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine::text
