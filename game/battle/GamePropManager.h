#pragma once
// GamePropManager: spawns the four prop kinds on their own periods, drifts each across the field with
// a bob, and keeps the list of props on the field. A prop leaves the field only through
// RecycleProps, so it is in the pool at most once.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/platform/time.h"
#include "engine/tasks/scheduler.h"
#include "game/battle/GameProp.h"
#include "game/battle/GamePropStruct.h"
#include "game/battle/PropType.h"
#include "game/core/ISingleton.h"

class GamePropManager : public ISingleton<GamePropManager> {
  public:
    GamePropManager();

    engine::SceneObject* GamePropRoot();
    /// Starts one tick of the spawn timers, a frame from now. The battle starts one per running frame.
    engine::RoutineHandle GenerateProps();
    void GenerateAProp(PropType propType);
    /// Starts a prop drifting towards `endValue`'s x at `speed`, bobbing, one step at once and one a
    /// frame; it is recycled once it passes that x.
    engine::RoutineHandle Move(engine::Ref<engine::SceneObject> target, glm::vec3 endValue, float speed);
    /// Room in the frame pool for the ticks and drifts a match has out at once.
    static void PrepareRoutines(std::size_t drifts);
    /// Takes the prop off the field and hands its object to the pool; a prop no longer on the field
    /// is left alone.
    void RecycleProps(GameProp& prop);
    void RecycleAllProps();

    std::map<PropType, GamePropStruct> gamePropDict;
    std::vector<engine::Ref<GameProp>> propList;

  private:
    engine::SceneObject* GetPropModel(const GamePropStruct& gamePropStruct);

    // A tick's state: it waits one frame, then runs the timers.
    struct Tick {
        GamePropManager* manager;
        bool due;
    };
    static bool TickStep(Tick& tick);
    void TickTimers();
    /// gamePropDict's entries in its order, for the tick: a walk of the tree costs more than the
    /// timers it visits. Made again whenever the table holds another number of kinds.
    std::vector<std::pair<PropType, GamePropStruct*>> timers_;
    // A drift's state between its steps (see Move).
    struct Drift {
        engine::Ref<engine::SceneObject> target;
        engine::Ref<GameProp> marker;  // the prop's marker, looked up once: it stays on the pooled model
        unsigned serial;               // the marker's spawn serial when the drift began
        float endX, dirX, baseY, speed;
        GamePropManager* manager;
        const engine::Time* clock;  // the engine's, which outlives its routines
    };
    static bool DriftStep(Drift& drift);
    /// The bob of every drifting prop at the frame's time (one sine a frame for all of them).
    float bobAt(float phase);
    bool bobKnown_ = false;
    std::uint32_t bobPhaseBits_ = 0;
    float bob_ = 0;

    engine::Ref<engine::SceneObject> gamePropRoot;
};
