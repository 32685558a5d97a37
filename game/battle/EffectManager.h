#pragma once
// EffectManager: plays the battle's two particle effects on a monster, the hit ("Attack") and the
// death ("Death"), under the scene object tagged "EffectRoot", and hands each back to the pool five
// seconds of game time later.
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/routine.h"
#include "game/battle/PrefabLoader.h"
#include "game/core/GameConstant.h"
#include "game/core/ISingleton.h"

class Monster;

class EffectManager : public ISingleton<EffectManager> {
  public:
    void ShowAttackEffect(Monster& monster);
    void ShowDeadEffect(Monster& monster);

    /// Seconds an effect stays out before it returns to the pool.
    static constexpr float recycleDelay = 5.0f;

    /// Makes room ahead of play for `count` effects waiting to go back to the pool at once (their
    /// routines' frames), so a burst of hits in a big wave does not allocate.
    void PrepareRecycling(std::size_t count);

  private:
    engine::SceneObject* EffectRoot();
    void Show(Monster& monster, KeptPrefab& effect);
    engine::Routine DelayRecycle(engine::Ref<engine::SceneObject> obj, float delay);

    engine::Ref<engine::SceneObject> effectRoot;
    KeptPrefab attack_{GameConstant::EffectUrl, "Attack"};
    KeptPrefab death_{GameConstant::EffectUrl, "Death"};
};
