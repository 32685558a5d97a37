#include "game/battle/PrefabLoader.h"

#include "engine/assets/template.h"
#include "game/platform/ResourceManager.h"

std::shared_ptr<const engine::Template> PrefabLoader::load(const std::string& path) {
    return ResourceManager::Instance()->loadResource<engine::Template>(path);
}
