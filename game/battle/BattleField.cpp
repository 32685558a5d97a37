#include "game/battle/BattleField.h"

#include "engine/core/engine.h"
#include "engine/world/camera.h"

std::optional<BattleField> BattleField::current() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::ScreenRect safe = engine::Engine::current().screen().safeArea;
    BattleField f;
    f.camera = cam;
    f.min = cam->screenToWorld(0.0f, 0.0f, depth);
    f.max = cam->screenToWorld(safe.width, 0.9f * safe.height, depth);
    return f;
}

glm::vec3 BattleField::worldPoint(glm::vec2 screen) const {
    return camera->screenToWorld(screen.x, screen.y, depth);
}
