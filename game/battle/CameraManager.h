#pragma once
// CameraManager: maps the player's level to one of five zoom steps and eases the orthographic size
// of the "Battle" cameras (the field) and the "UI" cameras (the 3D previews) towards that step.
#include <cstdint>

#include "engine/platform/time.h"
#include "engine/tasks/scheduler.h"
#include "game/battle/RatioMap.h"
#include "game/core/ISingleton.h"

class CameraManager : public ISingleton<CameraManager> {
  public:
    /// Picks the step for `level` (1–2, 3–4, 5–7, 8–9, 10 and above) and eases towards it.
    void UpdateCameraRatio(std::int32_t level);
    /// Applies a zoom step 1–5; any other value is logged and changes nothing.
    void SetCameraRatio(std::int32_t ratioLv);

    /// The step `level` falls in.
    static std::int32_t stepForLevel(std::int32_t level);
    /// The UI cameras' size at the first step: the zoom of the home screen and of a first level.
    static float restingUiSize();
    const RatioMap& targets() const { return ratioMap; }

  private:
    // The easing: a step routine that runs for good, one step a frame.
    struct Ease {
        CameraManager* manager;
        const engine::Time* clock;  // the engine's, which outlives its routines
    };
    static bool Lerp(Ease& ease);

    RatioMap ratioMap;
    engine::RoutineHandle coroutineHandle;
};
