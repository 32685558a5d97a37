#pragma once
// Monster models inside the 2D UI: every preview puts the model under its slot at local position
// (0, 0, 0) (the super-evolution panel's own slot at (0, 0.2, 0)), scale 1 and turned 135 degrees
// about the vertical axis; a slot holds one model at a time.
#include <array>
#include <cstddef>
#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace engine {
class Canvas;
class SceneObject;
}  // namespace engine

namespace ModelSlot {

/// The canvas enclosing an object, as getComponentInParent<Canvas>() finds it (the first canvas on
/// the object or the nearest ancestor with one), kept from one call to the next: the previews ask
/// every frame. It is looked for again once anything the answer rests on may have changed: the
/// object or an ancestor below the canvas's own went under another parent or gained or lost a
/// component, or the canvas is being destroyed.
class EnclosingCanvas {
  public:
    const engine::Canvas* of(const engine::SceneObject& from);

  private:
    const engine::Canvas* find(const engine::SceneObject& from);

    // One object on the way up, by its components: a canvas added to it goes last in its list, so
    // while the count and the last component (which tells the object too) are the ones seen, it has
    // gained none. An object without components that took the place of one holds no canvas either.
    struct Step {
        std::size_t components = 0;
        engine::ObjectId lastComponent;
    };
    static constexpr std::size_t kSteps = 8;  // a deeper object is looked up every time
    std::array<Step, kSteps> steps_{};
    std::size_t stepCount_ = 0;
    engine::Ref<const engine::Canvas> canvas_;  // empty when no canvas encloses the object
    bool found_ = false;                        // whether one did
    bool kept_ = false;
};

/// Empties the slot: every model under it is detached at once (the slot is empty within the same
/// frame) and destroyed at the end of the frame.
void clear(engine::SceneObject& slot);
/// Empties the slot and shows the model of monster `monsterId` in it. A monster without a model
/// leaves the slot empty (the battle logs the missing model).
void show(engine::SceneObject* slot, int monsterId, const glm::vec3& localPosition = {0, 0, 0});
/// Cancels the enclosing canvas's scaling on `target` (its local scale becomes `zoom` times the
/// reciprocal of the canvas object's local scale), so models under it show at their own size (times
/// `zoom`). Nothing happens without an enclosing canvas; a scale that is already right is left
/// alone, so calling it every frame costs a comparison.
void fitScreenSize(const engine::SceneObject& from, engine::SceneObject* target, float zoom = 1.0f);
/// The same with the enclosing canvas already found (nullptr: none, nothing happens).
void fitScreenSize(const engine::Canvas* canvas, engine::SceneObject* target, float zoom);

}  // namespace ModelSlot
