/*
 * Spawns props on timers, moves them over the field and returns them to the pool. Each
 * GenerateProps call leads to one run of TickTimers, where a kind that is due goes to
 * GenerateAProp, which places a pooled model beside the field, enters its marker in propList and
 * hands it to Move. DriftStep then carries the model until it arrives, turns inactive or carries
 * another spawn serial. propList decides whether a prop is still out: RecycleProps acts on listed
 * props only, whoever calls it.
 */
#include "game/battle/GamePropManager.h"

#include <algorithm>
#include <bit>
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
    timers_.reserve(gamePropDict.size());
}

engine::SceneObject* GamePropManager::GamePropRoot() {
    if (!gamePropRoot) gamePropRoot = engine::scene().findWithTag("GameProp");
    return gamePropRoot.get();
}

engine::RoutineHandle GamePropManager::GenerateProps() {
    return engine::scheduler().startSteps<&GamePropManager::TickStep>(Tick{this, false});
}

bool GamePropManager::TickStep(Tick& tick) {
    if (!tick.due) {
        tick.due = true;  // the first step only waits for the next frame
        return true;
    }
    tick.manager->TickTimers();
    return false;
}

void GamePropManager::TickTimers() {
    if (timers_.size() != gamePropDict.size()) {
        timers_.clear();
        // The kept pointers stay valid when kinds are added, because a std::map does not move its
        // entries.
        for (auto& [type, prop] : gamePropDict) timers_.emplace_back(type, &prop);
    }
    const float dt = engine::time().deltaTime;
    for (const auto& [type, prop] : timers_) {
        prop->passTime += dt;
        // The timer restarts at zero before the spawn is tried, and the spawn may be declined.
        // Poison refused below level 13 therefore waits another full 60 seconds, even if the level
        // is reached a moment later.
        if (prop->passTime > prop->duration) {
            prop->passTime = 0;
            GenerateAProp(type);
        }
    }
}

void GamePropManager::PrepareRoutines(std::size_t drifts) {
    // A tick lives from one frame into the next and a new one starts each running frame, so two
    // overlap.
    engine::FramePool::reserve(sizeof(Tick), 2);
    engine::FramePool::reserve(sizeof(Drift), drifts);
}

void GamePropManager::GenerateAProp(PropType propType) {
    if (propType == PropType::Poison) {
        const auto* battle = BattleManager::Instance();
        const auto* hero = battle->heroEntity.get();
        // Without a hero the level is looked up for 0 experience.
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
    // The start lies half a field width outside one edge: a field from -5 to 5 gives a half of 5
    // and a start at -10 or 10.
    const float startX = s > 0.5f ? field->min.x - half : field->max.x + half;
    const float startY = field->min.y + r * (field->max.y - field->min.y);

    engine::SceneObject* root = GamePropRoot();
    if (!root) {
        engine::log::error("Can't find gamePropRoot");
        return;
    }
    // The model is taken from the pool only after field and root are known, so an early return
    // leaves no object taken out and unplaced.
    engine::SceneObject* model = GetPropModel(kind);
    if (!model) return;
    model->setParent(root, false);
    model->setLocalPosition({startX, startY, BattleField::depth});
    model->setLocalScale(glm::vec3(2.0f));

    // The prop heads for the side opposite its start: from x 10 it ends at -10, from -10 at 10.
    const float sign = startX >= 0 ? 1.0f : -1.0f;
    glm::vec3 end = model->position();
    end.x -= 20.0f * sign;
    if (auto* prop = model->getComponent<GameProp>()) {
        // The serial has to rise before Move, which copies it into the drift. Raised afterwards,
        // it would make the new drift look outdated and stop it.
        ++prop->spawnSerial;
        propList.push_back(prop);
    }
    Move(model, end, kind.speed);
}

engine::SceneObject* GamePropManager::GetPropModel(const GamePropStruct& gamePropStruct) {
    auto prefab = PrefabLoader::load(GameConstant::GamePropUrl, gamePropStruct.propUrl);
    if (!prefab) {
        engine::log::warn("{}{}is miss", GameConstant::GamePropUrl, gamePropStruct.propUrl);
        return nullptr;
    }
    return PoolManager::Instance()->GetObj(*prefab);
}

engine::RoutineHandle GamePropManager::Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue,
                                            float speed) {
    engine::SceneObject* t = target.get();
    if (!t) return {};
    const engine::Ref<GameProp> marker(t->getComponent<GameProp>());
    const glm::vec3 start = t->localPosition();
    const Drift drift{target,
                      marker,
                      marker ? marker->spawnSerial : 0u,
                      endValue.x,
                      endValue.x >= start.x ? 1.0f : -1.0f,
                      start.y,
                      speed,
                      this,
                      &engine::time()};
    return engine::scheduler().startSteps<&GamePropManager::DriftStep>(drift);
}

bool GamePropManager::DriftStep(Drift& drift) {
    engine::SceneObject* t = drift.target.get();
    if (!t || !t->activeInHierarchy()) return false;
    const GameProp* prop = drift.marker.get();
    if (prop && prop->destroyed()) prop = nullptr;
    // If a model is recycled and spawned again while an old drift is pending, that drift holds 4,
    // say, and the marker 5. Going on would move the prop twice a frame. A model without a marker
    // compares 0 with 0 and passes.
    if ((prop ? prop->spawnSerial : 0) != drift.serial) return false;
    const glm::vec3 p = t->localPosition();
    // The drift ends once the prop passes the end point's x. (Measured in 3D the bob would keep
    // most props from ever getting within reach of the end point.)
    if ((drift.endX - p.x) * drift.dirX <= 0.1f) {
        // Multiplying by the direction makes the distance left shrink to zero and then go negative
        // either way, so a long frame that jumps past the end still counts. Moving left to -10, a
        // prop at -9.95 has 0.05 left and is done.
        if (auto* arrived = t->getComponent<GameProp>()) drift.manager->RecycleProps(*arrived);
        return false;
    }
    const float offsetY = 1.0f;
    const float bob =
        drift.manager->bobAt(1.5f * static_cast<float>(drift.clock->timeSinceLevelLoad)) * offsetY;
    // Only x builds on the current position. The height is set from the starting height each time,
    // so the bob stays within 1 unit of it and does not add up over frames.
    t->setLocalPosition({p.x + drift.dirX * drift.speed * drift.clock->deltaTime, drift.baseY + bob, p.z});
    return true;
}

float GamePropManager::bobAt(float phase) {
    // The same phase (to the bit) gives the same sine, so the props drifting in one frame share one.
    const auto bits = std::bit_cast<std::uint32_t>(phase);
    if (!bobKnown_ || bits != bobPhaseBits_) {
        bobKnown_ = true;
        bobPhaseBits_ = bits;
        bob_ = std::sin(phase);
    }
    return bob_;
}

void GamePropManager::RecycleProps(GameProp& prop) {
    const engine::Ref<GameProp> ref(&prop);
    auto it = std::find(propList.begin(), propList.end(), ref);
    if (it == propList.end()) return;
    // Leaving the list comes before the pool, so a second call for the same spawn, from a touch
    // and an arrival for instance, finds nothing and returns.
    propList.erase(it);
    PoolManager::Instance()->PutObj(prop.object());
}

void GamePropManager::RecycleAllProps() {
    // Each pass removes the front entry, either here when its prop is gone or through
    // RecycleProps, so the loop ends.
    while (!propList.empty()) {
        GameProp* prop = propList.front().get();
        if (!prop) {
            propList.erase(propList.begin());
            continue;
        }
        RecycleProps(*prop);
    }
}
