/*
 * Instantiates the scene template and promotes its top-level nodes to scene roots; a failed load
 * returns before any object is created.
 */
#include "game/battle/StartScene.h"

#include <vector>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

bool StartScene::Load(engine::Engine& engine) {
    engine.sceneLoaded();
    auto prefab = engine.resources().load<engine::Template>(path);
    if (!prefab) {
        engine::log::error("StartScene: {} is missing or broken; nothing to play", path);
        return false;
    }
    engine::SceneObject* root = engine::instantiate(*prefab, engine.scene(), nullptr);
    // Lift the top-level nodes out of the scene file's own root, in order.
    std::vector<engine::SceneObject*> top;
    top.reserve(root->childCount());
    // Gathered before any move: reparenting child 0 shrinks the root's list, so moving inside this
    // loop would skip the old child 1.
    for (std::size_t i = 0; i < root->childCount(); ++i) top.push_back(&root->child(i));
    for (auto* obj : top) obj->setParent(nullptr, true);
    engine.scene().destroy(*root);
    return true;
}
