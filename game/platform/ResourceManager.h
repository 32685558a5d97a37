#pragma once
// ResourceManager: loads assets by path through the engine's resource store and keeps every result,
// misses included, for the whole run; and reads and writes the player record's save file.
//
// Two of these live side by side: the root's own (`GameApp::resourceManager`: panels, tips,
// localised pictures, flags) and the singleton (models, effects, props, sounds). Each keeps its own
// cache. Main thread only; the cache takes no lock.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "game/core/ISingleton.h"

class GameRuntimeData;

class ResourceManager : public ISingleton<ResourceManager> {
  public:
    /// One cached result: the kind it was loaded as and the asset, empty when the load yielded nothing.
    struct CachedAsset {
        std::type_index type;
        std::shared_ptr<const void> asset;
    };

    ResourceManager() = default;

    /// The asset of kind T at `path`, or null. The first request for a path loads it from the store
    /// and remembers the result, also when it is nothing: a path that once yielded nothing yields
    /// nothing for the rest of the run without a second load. The cache key is the path alone, so a
    /// path asked for as another kind than it was first loaded as yields nothing.
    template <class T>
    std::shared_ptr<const T> loadResource(std::string_view path) {
        if (auto it = localResConfig.find(path); it != localResConfig.end()) {
            if (it->second.type != std::type_index(typeid(T))) return nullptr;
            return std::static_pointer_cast<const T>(it->second.asset);
        }
        std::shared_ptr<const T> asset = engine::resources().load<T>(path);
        localResConfig.emplace(std::string(path), CachedAsset{typeid(T), asset});
        return asset;
    }

    /// Makes sure the root's run-time data holds a player record (start-up calls it once).
    void init();
    /// Reads the player record from the save file, if there is one, into the root's data; a record
    /// exists afterwards in any case. A damaged file (not JSON, or members of the wrong kind) is
    /// logged, moved aside (kept, with the suffix ".damaged") and leaves the record as it was.
    void getJsonGameInfo();
    /// Writes the root's player record to the save file as one line of JSON. The old file is
    /// replaced atomically: a failed write leaves it whole and logs a warning.
    void saveJsonGameInfo();
    /// The save file: the streaming-assets folder (the data folder on the desktop) + "/JsonModel.json".
    std::string showPath() const;

    /// The same operations on a given data holder (the root's, in the game).
    static void init(GameRuntimeData& gameData);
    static void getJsonGameInfo(GameRuntimeData& gameData, const std::filesystem::path& file);
    static bool saveJsonGameInfo(const GameRuntimeData& gameData, const std::filesystem::path& file);

    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, CachedAsset, PathHash, std::equal_to<>> localResConfig;
};
