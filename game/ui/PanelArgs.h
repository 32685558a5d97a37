#pragma once
// Panel arguments: an opening passes an array of values (or none at all). The layouts are the
// panels' own: the revive panel gets [level (int), weight (float)], the settlement [level, weight]
// as texts, and so on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

using PanelArg = std::variant<std::int32_t, float, std::string>;

/// The few values of one opening, held in place: a death that opens the revive screen in the middle
/// of play allocates nothing for them.
class PanelArgs {
  public:
    static constexpr std::size_t kMost = 4;

    PanelArgs() = default;
    template <class... A>
    requires(sizeof...(A) > 0 && sizeof...(A) <= kMost && (std::is_constructible_v<PanelArg, A> && ...))
        PanelArgs(A&&... values)
        : values_{PanelArg(std::forward<A>(values))...}, count_(sizeof...(A)) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const PanelArg& operator[](std::size_t i) const { return values_[i]; }
    const PanelArg* begin() const { return values_.data(); }
    const PanelArg* end() const { return values_.data() + count_; }

  private:
    std::array<PanelArg, kMost> values_{};
    std::size_t count_ = 0;
};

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
