#include "game/battle/PrefabLoader.h"

#include "engine/assets/template.h"
#include "engine/core/engine.h"

std::shared_ptr<const engine::Template> PrefabLoader::load(const std::string& path) {
    return engine::resources().load<engine::Template>(path);
}
