/*
 * Loads and saves the player record as one line of JSON in the data folder. The member functions
 * without parameters fetch the root's data, give up when there is none, and pass it on to the
 * static overloads, which work on whatever holder and path they are given. Loading replaces the
 * record only after the whole file has parsed.
 */
#include "game/platform/ResourceManager.h"

#include <system_error>

#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/GameApp.h"
#include "game/platform/GameRuntimeData.h"

using com::Tarnwick::game::GameApp;

namespace {
constexpr std::string_view kSaveFileName = "JsonModel.json";
// The record is one short line; anything much larger is not one.
constexpr std::size_t kMaxSaveBytes = 1u << 20;

// Null, after a warning that names the operation, when the root has no data yet; each caller has
// to test the result.
GameRuntimeData* rootData(const char* operation) {
    if (!GameApp::gameData)
        engine::log::warn("ResourceManager::{}: the root holds no game data yet", operation);
    return GameApp::gameData;
}
}  // namespace

void ResourceManager::init() {
    if (GameRuntimeData* data = rootData("init")) init(*data);
}

void ResourceManager::init(GameRuntimeData& gameData) {
    gameData.initGameInfo();
}

std::string ResourceManager::showPath() const {
    return (engine::settings().dataDir() / kSaveFileName).string();
}

void ResourceManager::getJsonGameInfo() {
    GameRuntimeData* data = rootData("getJsonGameInfo");
    if (!data) return;
    // Tested before showPath(), because an empty folder joined with the file name gives a bare
    // relative path, which would point into the working directory.
    if (engine::settings().dataDir().empty()) {
        data->initGameInfo();  // no data folder: no save file to read
        return;
    }
    getJsonGameInfo(*data, showPath());
}

void ResourceManager::saveJsonGameInfo() {
    GameRuntimeData* data = rootData("saveJsonGameInfo");
    if (!data) return;
    if (engine::settings().dataDir().empty()) {
        engine::log::warn("ResourceManager: no data folder; the player record is not saved");
        return;
    }
    saveJsonGameInfo(*data, showPath());
}

void ResourceManager::getJsonGameInfo(GameRuntimeData& gameData, const std::filesystem::path& file) {
    // With an error code the check does not throw; a path that cannot be examined counts as having
    // no save file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        // Shared by reading and parsing: whichever step fails leaves its reason here, so one
        // warning below serves both.
        std::string error;
        auto text = engine::files::readFile(file, &error, kMaxSaveBytes);
        std::optional<GameInfo> info;
        if (text) info = GameInfo::fromJson(*text, &error);
        if (info) {
            gameData.gameInfo = std::move(*info);
        } else {
            // Keep the damaged file for inspection instead of letting the next save overwrite it; an
            // earlier damaged copy keeps its own name.
            const auto aside = engine::files::keepAside(file);
            engine::log::warn("save file {} is damaged ({}); keeping the record as it was{}", file.string(),
                              error, aside ? ", file moved to " + aside->string() : std::string());
        }
    }
    // Reached with the file loaded, absent or damaged; it adds an empty record only if the holder
    // still has none.
    gameData.initGameInfo();
}

bool ResourceManager::saveJsonGameInfo(const GameRuntimeData& gameData, const std::filesystem::path& file) {
    const GameInfo empty;
    // A holder without a record is saved as an empty one, its three members written as null.
    const std::string line = (gameData.gameInfo ? *gameData.gameInfo : empty).toJsonLine();
    std::string error;
    if (!engine::files::writeAtomic(file, line, &error)) {
        engine::log::warn("save file {} not written ({}); the old file is kept", file.string(), error);
        return false;
    }
    return true;
}
