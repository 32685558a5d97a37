#pragma once
// GamePropManager: spawns the four prop kinds on their own periods, drifts each across the field with
// a bob, and keeps the list of props on the field. A prop leaves the field only through
// RecycleProps, so it is in the pool at most once.
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/routine.h"
#include "game/battle/GameProp.h"
#include "game/battle/GamePropStruct.h"
#include "game/battle/PropType.h"
#include "game/core/ISingleton.h"

class GamePropManager : public ISingleton<GamePropManager> {
  public:
    GamePropManager();

    engine::SceneObject* GamePropRoot();
    /// One tick of the spawn timers, a frame from now. The battle starts one per running frame.
    engine::Routine GenerateProps();
    void GenerateAProp(PropType propType);
    /// Drifts a prop towards `endValue`'s x at `speed`, bobbing; recycles it once it passes that x.
    engine::Routine Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue, float speed);
    /// Takes the prop off the field and hands its object to the pool; a prop no longer on the field
    /// is left alone.
    void RecycleProps(GameProp& prop);
    void RecycleAllProps();

    std::map<PropType, GamePropStruct> gamePropDict;
    std::vector<engine::Ref<GameProp>> propList;

  private:
    engine::SceneObject* GetPropModel(const GamePropStruct& gamePropStruct);

    engine::Ref<engine::SceneObject> gamePropRoot;
};
