#include "game/battle/BattleField.h"

#include "engine/core/engine.h"
#include "engine/world/camera.h"

std::optional<BattleField> BattleField::current() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::Engine& eng = engine::Engine::current();
    const engine::ScreenRect safe = eng.backend().screen().safeArea;
    // A banner's strip at the bottom is no field: the bottom edge is its top edge while it shows.
    const engine::ScreenRect usable = eng.screen().safeArea;
    const float bottom = usable.y > safe.y ? usable.y : 0.0f;
    BattleField f;
    f.camera = cam;
    f.min = cam->screenToWorld(0.0f, bottom, depth);
    f.max = cam->screenToWorld(safe.width, 0.9f * safe.height, depth);
    return f;
}

glm::vec3 BattleField::worldPoint(glm::vec2 screen) const {
    return camera->screenToWorld(screen.x, screen.y, depth);
}
