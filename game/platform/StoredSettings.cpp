/*
 * Wraps the engine's settings store with catalogue defaults, a flush after each write and
 * fallbacks for unusable values. The language, the weight factor and the switches are read through
 * getInt; the best weight goes to the store directly, because it is text whose default depends on
 * the caller. A fallback is only returned, not written back, so an odd stored value stays and
 * warns again at the next read.
 */
#include "game/platform/StoredSettings.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/platform/text.h"
#include "game/localization/LanguageTypes.h"

namespace StoredSettings {

// A linear scan of the short catalogue; the row returned lives in a constant array, so the pointer
// stays valid for the whole run.
const StoredSetting* find(std::string_view key) {
    for (const StoredSetting& s : catalogue)
        if (s.key == key) return &s;
    return nullptr;
}

std::int32_t getInt(std::string_view key) {
    const StoredSetting* s = find(key);
    // A text setting is refused like an unknown key: "maxWeight" is in the catalogue but still
    // logs the error and yields 0.
    if (!s || s->kind != Kind::Integer) {
        engine::log::error("stored settings: \"{}\" is not an integer setting", key);
        return 0;
    }
    return engine::settings().getInt(key, s->intDefault);
}

void setInt(std::string_view key, std::int32_t value) {
    engine::settings().setInt(key, value);
    engine::settings().flush();
}

std::int32_t toggle(std::string_view key) {
    // With nothing stored the default 1 is complemented, so the first press stores -2 (off) and
    // the second stores 1 again.
    const std::int32_t value = toggled(getInt(key));
    setInt(key, value);
    return value;
}

std::int32_t getLanguageType() {
    const std::int32_t stored = getInt(languageType);
    if (stored < 0 || stored > 5) {
        engine::log::warn("stored settings: languageType {} is no language; using English (1)", stored);
        return 1;
    }
    return stored;
}

std::int32_t readStartupLanguage() {
    const std::int32_t language = getLanguageType();
    engine::settings().flush();
    // Start-up says which language it starts in, in words: a clean start is no error.
    static constexpr const char* names[languageCount] = {"Chinese",  "English", "Spanish",
                                                         "Japanese", "Korean",  "Portuguese"};
    // getLanguageType has already reduced the number to 0..5, which keeps this index within the
    // six names.
    engine::log::info("language: {} ({})", language, names[language]);
    return language;
}

std::int32_t getWeightFactor() {
    const std::int32_t stored = getInt(isDoubleWeight);
    if (stored != 1 && stored != 2) {
        engine::log::warn("stored settings: isDoubleWeight {} is neither 1 nor 2; using 1", stored);
        return 1;
    }
    return stored;
}

std::int32_t readMaxWeight(std::int32_t currentWeight) {
    // The default is passed as text and parsed back like a stored value: with nothing stored and a
    // current weight of 120, "120" comes back as 120 without a warning. Stored text such as "-5"
    // or "abc" warns and gives 120 as well.
    const std::string fallback = std::to_string(currentWeight);
    const std::string stored = engine::settings().getString(maxWeight, fallback);
    const auto value = engine::text::parseInt(stored);
    if (!value || *value < 0) {
        engine::log::warn("stored settings: maxWeight \"{}\" is not a weight; using {}", stored,
                          currentWeight);
        return currentWeight;
    }
    return *value;
}

// Overwrites without comparing: the caller decides whether `weight` is a new best.
void writeMaxWeight(std::int32_t weight) {
    engine::settings().setString(maxWeight, std::to_string(weight));
    engine::settings().flush();
}

}  // namespace StoredSettings
