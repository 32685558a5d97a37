#include "game/ui/ModelSlot.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "game/battle/BattleManager.h"

namespace ModelSlot {

void clear(engine::SceneObject& slot) {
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
    auto inv = [zoom](float v) { return v != 0.0f ? zoom / v : 1.0f; };
    const glm::vec3 fitted(inv(s.x), inv(s.y), inv(s.z));
    if (target->localScale() != fitted) target->setLocalScale(fitted);
}

}  // namespace ModelSlot
