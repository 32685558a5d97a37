/*
 * Both overloads end in the singleton ResourceManager; the two-part one first joins its pieces in
 * a static string, so calls must not overlap across threads.
 */
#include "game/battle/PrefabLoader.h"

#include "engine/assets/template.h"
#include "game/platform/ResourceManager.h"

std::shared_ptr<const engine::Template> PrefabLoader::load(const std::string& path) {
    return ResourceManager::Instance()->loadResource<engine::Template>(path);
}

std::shared_ptr<const engine::Template> PrefabLoader::load(std::string_view prefix, std::string_view name) {
    static std::string path;
    path.assign(prefix);
    path.append(name);
    return load(path);
}
