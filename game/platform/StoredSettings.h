#pragma once
// The catalogue of the stored settings: key, kind and the value read when nothing is stored.
// Game code calls the engine's settings store directly with these keys; the helpers below add the
// catalogue's default, the flush that follows every write, and safe readings of odd stored values.
//
//   key               kind     default  values written
//   "languageType"    integer  1        0..5, a LanguageTypes value (0 Chinese, 1 English, ...)
//   "isMusic"         integer  1        1 on, -2 off (toggled by bitwise complement)
//   "isSound"         integer  1        1 on, -2 off
//   "isShock"         integer  1        1 on, -2 off
//   "isDoubleWeight"  integer  1        1 normal, 2 while a potion is active
//   "maxWeight"       text     the weight of the current settlement   a decimal integer
//   "firstMatchHint"  integer  0        1 once the first match has shown how to play
//
// Main thread only (the store is).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace StoredSettings {

inline constexpr std::string_view languageType = "languageType";
inline constexpr std::string_view isMusic = "isMusic";
inline constexpr std::string_view isSound = "isSound";
inline constexpr std::string_view isShock = "isShock";
inline constexpr std::string_view isDoubleWeight = "isDoubleWeight";
inline constexpr std::string_view maxWeight = "maxWeight";
inline constexpr std::string_view firstMatchHint = "firstMatchHint";

enum class Kind { Integer, Text };

/// One stored setting. `intDefault` is the integer default; a text setting's default depends on
/// the caller (see readMaxWeight).
struct StoredSetting {
    std::string_view key;
    Kind kind;
    std::int32_t intDefault;
    std::string_view meaning;
};

inline constexpr std::array<StoredSetting, 7> catalogue{{
    {languageType, Kind::Integer, 1, "UI language (a LanguageTypes value)"},
    {isMusic, Kind::Integer, 1, "background music switch: 1 on, anything else off"},
    {isSound, Kind::Integer, 1, "sound effect switch: 1 on, anything else off"},
    {isShock, Kind::Integer, 1, "vibration switch: 1 on, anything else off"},
    {isDoubleWeight, Kind::Integer, 1, "multiplier of the weight gained by eating (1, or 2 under a potion)"},
    {maxWeight, Kind::Text, 0, "the best weight reached in any match, as decimal text"},
    {firstMatchHint, Kind::Integer, 0, "1 once the first match's hint (drag anywhere to move) was shown"},
}};

/// The catalogue's row for `key`, or null for a key that is not in it.
const StoredSetting* find(std::string_view key);

/// The stored integer, or the catalogue's default when nothing (or a text) is stored. An unknown key
/// reads as 0 with an error logged.
std::int32_t getInt(std::string_view key);
/// Stores an integer and flushes the store at once.
void setInt(std::string_view key, std::int32_t value);

/// Switches: exactly 1 is on; every other value is off.
constexpr bool isOn(std::int32_t value) {
    return value == 1;
}
/// The stored value after pressing a switch: its bitwise complement (1 <-> -2).
constexpr std::int32_t toggled(std::int32_t value) {
    return ~value;
}
/// Presses a switch ("isMusic", "isSound", "isShock"): stores the complement, flushes, returns it.
std::int32_t toggle(std::string_view key);

/// The stored language as a LanguageTypes value. A stored number outside 0..5 reads as English (1),
/// with a warning, so that no lookup indexes past the six languages.
std::int32_t getLanguageType();
/// What start-up does: reads the stored language (as getLanguageType), flushes the store and
/// writes the language number to the log.
std::int32_t readStartupLanguage();

/// The weight factor of eating: 1 or 2. Any other stored value reads as 1, with a warning.
std::int32_t getWeightFactor();

/// The stored best weight; `currentWeight` when nothing is stored. Stored text that is not a whole
/// non-negative 32-bit decimal number also reads as `currentWeight`, with a warning.
std::int32_t readMaxWeight(std::int32_t currentWeight);
/// Stores the best weight as decimal text and flushes.
void writeMaxWeight(std::int32_t weight);

}  // namespace StoredSettings
