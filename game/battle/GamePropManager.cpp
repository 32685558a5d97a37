#include "game/battle/GamePropManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/time.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
#include "game/battle/PoolManager.h"
#include "game/battle/PrefabLoader.h"
#include "game/core/GameConstant.h"

GamePropManager::GamePropManager() {
    // kind: period s, timer, model, drift speed
    gamePropDict[PropType::Potion] = GamePropStruct(15, 0, "Potion", 1.0f);
    gamePropDict[PropType::Diamond] = GamePropStruct(30, 0, "Diamond", 1.0f);
    gamePropDict[PropType::BlackHole] = GamePropStruct(60, 0, "BlackHole", 1.5f);
    gamePropDict[PropType::Poison] = GamePropStruct(60, 0, "Poison", 1.5f);
    propList.reserve(16);
}

engine::SceneObject* GamePropManager::GamePropRoot() {
    if (!gamePropRoot) gamePropRoot = engine::scene().findWithTag("GameProp");
    return gamePropRoot.get();
}

engine::Routine GamePropManager::GenerateProps() {
    co_await engine::nextFrame();
    const float dt = engine::time().deltaTime;
    for (auto& [type, prop] : gamePropDict) {
        prop.passTime += dt;
        if (prop.passTime > prop.duration) {
            prop.passTime = 0;
            GenerateAProp(type);
        }
    }
}

void GamePropManager::GenerateAProp(PropType propType) {
    if (propType == PropType::Poison) {
        const auto* battle = BattleManager::Instance();
        const auto* hero = battle->heroEntity.get();
        if (battle->GetMonsterInfoByExp(hero ? hero->EXP() : 0).level < 13) return;
    }
    auto it = gamePropDict.find(propType);
    if (it == gamePropDict.end()) return;
    const GamePropStruct& kind = it->second;

    const auto field = BattleField::current();
    if (!field) return;
    const float half = (field->max.x - field->min.x) * 0.5f;
    auto& rnd = engine::random();
    const float r = rnd.range(0.1f, 0.9f);
    const float s = rnd.range(0.0f, 1.0f);
    const float startX = s > 0.5f ? field->min.x - half : field->max.x + half;
    const float startY = field->min.y + r * (field->max.y - field->min.y);

    engine::SceneObject* root = GamePropRoot();
    if (!root) {
        engine::log::error("Can't find gamePropRoot");
        return;
    }
    engine::SceneObject* model = GetPropModel(kind);
    if (!model) return;
    model->setParent(root, false);
    model->setLocalPosition({startX, startY, BattleField::depth});
    model->setLocalScale(glm::vec3(2.0f));

    const float sign = startX >= 0 ? 1.0f : -1.0f;
    glm::vec3 end = model->position();
    end.x -= 20.0f * sign;
    if (auto* prop = model->getComponent<GameProp>()) {
        ++prop->spawnSerial;
        propList.push_back(prop);
    }
    engine::scheduler().start(Move(model, end, kind.speed));
}

engine::SceneObject* GamePropManager::GetPropModel(const GamePropStruct& gamePropStruct) {
    auto prefab = PrefabLoader::load(GameConstant::GamePropUrl, gamePropStruct.propUrl);
    if (!prefab) {
        engine::log::warn("{}{}is miss", GameConstant::GamePropUrl, gamePropStruct.propUrl);
        return nullptr;
    }
    return PoolManager::Instance()->GetObj(*prefab);
}

engine::Routine GamePropManager::Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue,
                                      float speed) {
    engine::SceneObject* t = target.get();
    if (!t) co_return;
    // The prop's marker, looked up once: it stays on the pooled model for good.
    const engine::Ref<GameProp> marker(t->getComponent<GameProp>());
    const unsigned serial = marker ? marker->spawnSerial : 0u;
    const glm::vec3 start = t->localPosition();
    const float dirX = endValue.x >= start.x ? 1.0f : -1.0f;
    const float baseY = start.y;
    const float offsetY = 1.0f;
    // The drift ends once the prop passes the end point's x. (Measured in 3D the bob would keep
    // most props from ever getting within reach of the end point.)
    for (;;) {
        t = target.get();
        if (!t || !t->activeInHierarchy()) co_return;
        const GameProp* prop = marker.get();
        if (prop && prop->destroyed()) prop = nullptr;
        if ((prop ? prop->spawnSerial : 0) != serial) co_return;
        const glm::vec3 p = t->localPosition();
        if ((endValue.x - p.x) * dirX <= 0.1f) break;
        const float bob = std::sin(1.5f * static_cast<float>(engine::time().timeSinceLevelLoad)) * offsetY;
        t->setLocalPosition({p.x + dirX * speed * engine::time().deltaTime, baseY + bob, p.z});
        co_await engine::nextFrame();
    }
    if (auto* prop = t->getComponent<GameProp>()) RecycleProps(*prop);
}

void GamePropManager::RecycleProps(GameProp& prop) {
    const engine::Ref<GameProp> ref(&prop);
    auto it = std::find(propList.begin(), propList.end(), ref);
    if (it == propList.end()) return;
    propList.erase(it);
    PoolManager::Instance()->PutObj(prop.object());
}

void GamePropManager::RecycleAllProps() {
    while (!propList.empty()) {
        GameProp* prop = propList.front().get();
        if (!prop) {
            propList.erase(propList.begin());
            continue;
        }
        RecycleProps(*prop);
    }
}
