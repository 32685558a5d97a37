#include "game/battle/EffectManager.h"

#include <vector>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/world/collider.h"
#include "engine/world/particles.h"
#include "game/battle/Monster.h"
#include "game/battle/PoolManager.h"
#include "game/battle/PrefabLoader.h"
#include "game/core/GameConstant.h"

engine::SceneObject* EffectManager::EffectRoot() {
    if (!effectRoot) effectRoot = engine::scene().findWithTag("EffectRoot");
    if (!effectRoot) engine::log::error("Can't find effectRoot");
    return effectRoot.get();
}

void EffectManager::ShowAttackEffect(Monster& monster) {
    Show(monster, attack_);
}
void EffectManager::ShowDeadEffect(Monster& monster) {
    Show(monster, death_);
}

void EffectManager::Show(Monster& monster, KeptPrefab& effect) {
    engine::SceneObject* root = EffectRoot();
    if (!root) return;
    const engine::Template* prefab = effect.get();
    if (!prefab) {
        engine::log::warn("{}{}is miss", effect.prefix(), effect.name());
        return;
    }
    engine::SceneObject* obj = PoolManager::Instance()->GetObj(*prefab);
    obj->setParent(root, false);

    // The effect covers the monster's contact volume: at its centre, as large as its mean edge. The
    // centre is a point of the model, so it moves with the model's scale (the bat's box centre, left
    // unscaled, would put the sparks well above its small body).
    glm::vec3 position = monster.object().position();
    glm::vec3 scale(1.0f);
    if (auto* box = monster.object().getComponentInChildren<engine::BoxCollider>()) {
        position = box->worldBox().center;
        scale = box->object().lossyScale() * ((box->size().x + box->size().y + box->size().z) / 3.0f);
    }
    obj->setLocalScale(scale);
    obj->setPosition(position);
    obj->setLocalEulerAngles(glm::vec3(0.0f));
    if (auto* particles = obj->getComponentInChildren<engine::ParticleSystem>()) particles->play();
    engine::scheduler().start(DelayRecycle(obj, recycleDelay));
}

void EffectManager::PrepareRecycling(std::size_t count) {
    // A routine not yet started only holds its frame; dropping it gives the frame to the pool.
    std::vector<engine::Routine> waiting;
    waiting.reserve(count);
    for (std::size_t i = 0; i < count; ++i) waiting.push_back(DelayRecycle({}, recycleDelay));
}

engine::Routine EffectManager::DelayRecycle(engine::Ref<engine::SceneObject> obj, float delay) {
    co_await engine::seconds(delay);
    if (auto* o = obj.get()) PoolManager::Instance()->PutObj(*o);
}
