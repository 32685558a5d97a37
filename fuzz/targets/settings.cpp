// The settings file, through the store the game opens at start-up: the input is written as
// settings.json in a fresh data folder and the folder opened; whatever it holds, the store opens,
// reads keys of either kind and saves.
#include <cstdlib>

#include "engine/platform/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenroot::fuzz::quiet();
    const auto& folder = fenroot::fuzz::freshFolder();
    fenroot::fuzz::writeFile(folder / engine::Settings::fileName, fenroot::fuzz::text(data, size));
    engine::Settings settings;
    if (!settings.setDataDir(folder)) std::abort();
    for (const char* key : {"isMusic", "isSound", "isShock", "languageType", "maxWeight", "isDoubleWeight"}) {
        settings.getInt(key, 1);
        settings.getString(key, "0");
    }
    settings.setInt("isMusic", -2);
    if (!settings.flush()) std::abort();
    return 0;
}
