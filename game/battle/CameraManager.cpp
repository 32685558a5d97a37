/*
 * Turns a level into a pair of camera sizes and eases the cameras towards that pair.
 * UpdateCameraRatio picks the step, SetCameraRatio looks it up and stores the pair in ratioMap,
 * and the Lerp routine reads that member afresh each frame. Lerp never finishes by itself, so it
 * runs until the next valid SetCameraRatio call replaces it.
 */
#include "game/battle/CameraManager.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/platform/time.h"
#include "engine/world/camera.h"

std::int32_t CameraManager::stepForLevel(std::int32_t level) {
    if (level < 3) return 1;
    if (level < 5) return 2;
    if (level < 8) return 3;
    if (level < 10) return 4;
    return 5;
}

void CameraManager::UpdateCameraRatio(std::int32_t level) {
    SetCameraRatio(stepForLevel(level));
}

namespace {
// ui size, battle size per step
const std::map<std::int32_t, RatioMap>& zoomSteps() {
    static const std::map<std::int32_t, RatioMap> steps = {
        {1, RatioMap(130, 5)}, {2, RatioMap(150, 6)}, {3, RatioMap(180, 7)},
        {4, RatioMap(210, 8)}, {5, RatioMap(270, 9)},
    };
    return steps;
}
}  // namespace

float CameraManager::restingUiSize() {
    static const float resting = zoomSteps().at(1).uiRato;  // asked for every frame by the HUD
    return resting;
}

void CameraManager::SetCameraRatio(std::int32_t ratioLv) {
    const auto& steps = zoomSteps();
    auto it = steps.find(ratioLv);
    if (it == steps.end()) {
        engine::log::info("Fail to get ratioLv:{}", ratioLv);
        return;
    }
    ratioMap = it->second;
    // Without this stop every level change would leave one more endless easing running, and the
    // cameras would close the gap several times a frame.
    engine::scheduler().stop(coroutineHandle);
    coroutineHandle = engine::scheduler().startSteps<&CameraManager::Lerp>(Ease{this, &engine::time()});
}

bool CameraManager::Lerp(Ease& ease) {
    using namespace std::string_view_literals;
    const RatioMap& to = ease.manager->ratioMap;
    // A frame of 0.02 s closes 0.2 of the gap, so a UI size of 130 heading for 150 becomes 134.
    const float t = std::min(ease.clock->deltaTime * 10.0f, 1.0f);
    for (engine::Camera* cam : engine::Camera::allCameras(engine::scene())) {
        const std::string_view layer = cam->object().layer();
        if (layer == "UI"sv)
            cam->size += (to.uiRato - cam->size) * t;
        else if (layer == "Battle"sv)
            cam->size += (to.battleratio - cam->size) * t;
    }
    return true;
}
