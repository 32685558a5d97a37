#pragma once
// Monster models inside the 2D UI: every preview puts the model under its slot at local position
// (0, 0, 0) (the super-evolution panel's own slot at (0, 0.2, 0)), scale 1 and turned 135 degrees
// about the vertical axis; a slot holds one model at a time.
#include <glm/vec3.hpp>

namespace engine {
class Canvas;
class SceneObject;
}  // namespace engine

namespace ModelSlot {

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
