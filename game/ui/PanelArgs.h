#pragma once
// Panel arguments: an opening passes an array of values (or none at all). The layouts are the
// panels' own: the revive panel gets [level (int), weight (float)], the settlement [level, weight]
// as texts, and so on.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using PanelArg = std::variant<std::int32_t, float, std::string>;
using PanelArgs = std::vector<PanelArg>;
/// Absent (std::nullopt) is not the same as empty: the HUD treats any present array as a revive.
using OptionalPanelArgs = std::optional<PanelArgs>;

/// The default number-to-text form: whole numbers without decimals ("1234"), others in their
/// shortest exact form ("12.5").
std::string numberText(float value);
std::string numberText(double value);

/// Argument i as text (numbers in the default form); "" when absent.
std::string argText(const OptionalPanelArgs& args, std::size_t i);
/// Argument i as an integer: ints as they are, floats truncated, texts parsed; `fallback` otherwise.
std::int32_t argInt(const OptionalPanelArgs& args, std::size_t i, std::int32_t fallback = 0);
/// A text read as a 32-bit integer the way the settlement reads its weight label: leading and
/// trailing blanks ignored; anything that is not a whole number in range yields `fallback`.
std::int32_t parseInt32(const std::string& text, std::int32_t fallback = 0);
