#pragma once
// Blood: the player's health bar. Children 0 and 1 of its object are the main bar and the trailing
// bar; each shows its fraction through its local x scale and eases towards the current value.
#include "engine/assets/component_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class Blood : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> bloodBar;
    engine::Ref<engine::SceneObject> bloodBarReduce;
    float maxHp = 100;
    float currHp = 100;
    float lastHP1 = 100;  // what the trailing bar shows now
    float lastHP2 = 100;  // what the main bar shows now

    void Hp(float value) { currHp = value; }
    /// Fills both bars to `hp`, the full value from now on.
    void Init(float hp);

  protected:
    void onCreate() override;
    void update() override;
};
