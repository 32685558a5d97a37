#include "game/battle/BattleField.h"

#include <bit>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/world/camera.h"

namespace {

std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// What the field is worked out from: the main camera, its placement and size, the screen the
// camera maps from and the two edges taken from the safe areas.
struct FieldInputs {
    engine::ObjectId camera;
    std::uint32_t placement = 0;  // the camera object's worldVersion()
    std::uint32_t size = 0;
    int width = 0, height = 0;
    std::uint32_t bottom = 0, right = 0, top = 0;
    friend bool operator==(const FieldInputs&, const FieldInputs&) = default;
};

// Every finger move and every wave asks for the field, which changes only when the main camera
// moves or zooms or the screen changes: the last one is kept with what it came from. Object ids
// never repeat, so a camera made where an old one was is never taken for it.
struct KeptField {
    FieldInputs inputs;
    BattleField field;
    bool known = false;
};
KeptField kept;  // main thread only, as the object table

}  // namespace

std::optional<BattleField> BattleField::current() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    engine::Engine& eng = engine::Engine::current();
    const engine::ScreenRect safe = eng.backend().screen().safeArea;
    // A banner's strip at the bottom is no field: the bottom edge is its top edge while it shows.
    const engine::ScreenInfo screen = eng.screen();
    const engine::ScreenRect usable = screen.safeArea;
    const float bottom = usable.y > safe.y ? usable.y : 0.0f;
    const float right = safe.width, top = 0.9f * safe.height;
    const engine::SceneObject& holder = cam->object();
    holder.worldMatrix();  // brings worldVersion() up to date
    const FieldInputs inputs{cam->objectId(), holder.worldVersion(), bits(cam->size), screen.width,
                             screen.height,   bits(bottom),          bits(right),     bits(top)};
    if (!kept.known || !(kept.inputs == inputs)) {
        BattleField f;
        f.camera = cam;
        f.min = cam->screenToWorld(0.0f, bottom, depth, screen);
        f.max = cam->screenToWorld(right, top, depth, screen);
        kept = {inputs, f, true};
    }
    return kept.field;
}

glm::vec3 BattleField::worldPoint(glm::vec2 screen) const {
    return camera->screenToWorld(screen.x, screen.y, depth);
}
