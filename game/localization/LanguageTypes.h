#pragma once
// The six UI languages. The value indexes the language prefixes, the six entries of every language
// table row and the settings panel's toggles, and is what the stored setting "languageType" holds.
#include <cstdint>

enum class LanguageTypes : std::int32_t {
    Chinese = 0,
    English = 1,
    Spanish = 2,
    Japanese = 3,
    Korean = 4,
    Portuguese = 5,
};

inline constexpr std::int32_t languageCount = 6;
