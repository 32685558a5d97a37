#pragma once
// Helpers shared by the battle flow tests: start a match on the harness, put enemies and props where
// the player's monster is, read what the field holds.
#include <gtest/gtest.h>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/world/mesh_renderer.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleManager.h"
#include "game/battle/CameraManager.h"
#include "game/battle/GamePropManager.h"
#include "game/battle/Monster.h"
#include "game/battle/PoolManager.h"
#include "game/ui/PanelManager.h"
#include "harness/game_harness.h"

namespace fenroot::test {

/// Starts a match at `id` and runs its first frame. A quiet match launches no waves and no props by
/// itself, so a test decides everything that meets the player.
inline Monster* startMatch(GameHarness& h, int id, bool quiet = true) {
    auto* battle = BattleManager::Instance();
    PanelManager::Instance()->hideUI(com::Tarnwick::UI::PANEL_NAME::choosePanel);  // home covers the field
    battle->BattleStart(id);
    if (quiet) {
        battle->waveDuration = 1e9f;
        for (auto& [kind, prop] : GamePropManager::Instance()->gamePropDict) prop.passTime = -1e9f;
    }
    h.frames(1);
    return battle->heroEntity.get();
}

/// An enemy of row `id` built as the waves build one, standing `offset` away from the player.
inline Monster* placeEnemy(int id, glm::vec3 offset = {0, 0, 0}) {
    auto* battle = BattleManager::Instance();
    Monster* enemy = battle->GetMonster(id);
    if (!enemy) return nullptr;
    battle->SetTag(*enemy, "Enemy");
    battle->MakeEnemyContactPassive(*enemy);
    Monster* hero = battle->heroEntity.get();
    enemy->object().setPosition((hero ? hero->object().position() : glm::vec3(0, 0, 10)) + offset);
    return enemy;
}

/// A prop of the kind taken from the pool and put on the field where the player is, as the spawner
/// would (without its drift).
inline GameProp* placeProp(const std::string& name) {
    auto* props = GamePropManager::Instance();
    auto prefab = engine::resources().load<engine::Template>("Prefabs/GameProp/" + name);
    if (!prefab) return nullptr;
    engine::SceneObject* obj = PoolManager::Instance()->GetObj(*prefab);
    obj->setParent(props->GamePropRoot(), false);
    obj->setLocalScale(glm::vec3(2.0f));
    Monster* hero = BattleManager::Instance()->heroEntity.get();
    obj->setPosition(hero ? hero->object().position() : glm::vec3(0, 0, 10));
    auto* prop = obj->getComponent<GameProp>();
    props->propList.push_back(prop);
    return prop;
}

/// Moves the player's monster far from the field, where nothing the waves send can reach it.
inline void parkHero() {
    if (Monster* hero = BattleManager::Instance()->heroEntity.get())
        hero->object().setPosition({0, 1000, 10});
}

}  // namespace fenroot::test
