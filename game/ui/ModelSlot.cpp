/*
 * Puts monster models into UI slots and undoes the canvas's scaling for them. show() empties the
 * slot through clear() before it asks the battle for a new model. EnclosingCanvas feeds the second
 * fitScreenSize: of() checks the remembered path upward and falls back to find(), which searches
 * and records the path again.
 */
#include "game/ui/ModelSlot.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "game/battle/BattleManager.h"

namespace ModelSlot {

namespace {
// An object without components gives the default id, so this state can be compared like the
// others.
engine::ObjectId lastComponentOf(const engine::SceneObject& o) {
    const std::size_t n = o.componentCount();
    return n ? o.component(n - 1).objectId() : engine::ObjectId{};
}
}  // namespace

const engine::Canvas* EnclosingCanvas::of(const engine::SceneObject& from) {
    if (!kept_) return find(from);
    const engine::SceneObject* o = &from;
    for (std::size_t i = 0; i < stepCount_; ++i, o = o->parent()) {
        const Step& s = steps_[i];
        if (!o || o->componentCount() != s.components || lastComponentOf(*o) != s.lastComponent)
            return find(from);
    }
    // `o` is now the canvas's object, or past the root when there was none.
    const engine::Canvas* canvas = canvas_.get();
    // The walk must end exactly where the recorded one did: on the canvas's own object, or past
    // the root if there was none. A shorter or longer path means that something was re-parented.
    if (found_ ? canvas && !canvas->destroyed() && o == &canvas->object() : o == nullptr) return canvas;
    return find(from);
}

const engine::Canvas* EnclosingCanvas::find(const engine::SceneObject& from) {
    const auto* canvas = from.getComponentInParent<engine::Canvas>();
    const engine::SceneObject* top = canvas ? &canvas->object() : nullptr;
    // Stays false until the whole path is recorded, so a half-filled steps_ is not used by of().
    kept_ = false;
    stepCount_ = 0;
    for (const engine::SceneObject* o = &from; o != top; o = o->parent()) {
        // Eight objects below the canvas fit, `from` included; at a ninth the answer is still
        // right but not kept.
        if (stepCount_ == kSteps) return canvas;
        steps_[stepCount_++] = {o->componentCount(), lastComponentOf(*o)};
    }
    canvas_ = canvas;
    found_ = canvas != nullptr;
    kept_ = true;
    return canvas;
}

void clear(engine::SceneObject& slot) {
    // Child 0 is taken each time because detaching shifts the rest down. Destruction waits for the
    // end of the frame, so without setParent the count would not fall and the loop would not end.
    while (slot.childCount() > 0) {
        engine::SceneObject& model = slot.child(0);
        model.setParent(slot.parent(), true);
        engine::scene().destroy(model);
    }
}

void show(engine::SceneObject* slot, int monsterId, const glm::vec3& localPosition) {
    if (!slot) return;
    clear(*slot);
    engine::SceneObject* model = BattleManager::Instance()->GetMonsterModel(monsterId);
    if (!model) return;
    model->setParent(slot, false);
    model->setLocalPosition(localPosition);
    model->setLocalScale({1, 1, 1});
    model->setLocalEulerAngles({0, 135, 0});
    model->setActive(true);
}

void fitScreenSize(const engine::SceneObject& from, engine::SceneObject* target, float zoom) {
    if (!target) return;
    fitScreenSize(from.getComponentInParent<engine::Canvas>(), target, zoom);
}

void fitScreenSize(const engine::Canvas* canvas, engine::SceneObject* target, float zoom) {
    if (!target || !canvas) return;
    const glm::vec3 s = canvas->object().localScale();
    // A canvas scale of 0.5 with zoom 2 gives 4. An axis scaled to 0 has no reciprocal and gets 1.
    auto inv = [zoom](float v) { return v != 0.0f ? zoom / v : 1.0f; };
    const glm::vec3 fitted(inv(s.x), inv(s.y), inv(s.z));
    if (target->localScale() != fitted) target->setLocalScale(fitted);
}

}  // namespace ModelSlot
