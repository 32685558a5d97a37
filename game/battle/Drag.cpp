/*
 * Moves its object by the pointer events of the event bus. OnBeginDrag has to come before OnDrag,
 * since it stores the gap between object and finger that OnDrag adds to each later finger
 * position. Both do nothing while there is no current battle field.
 */
#include "game/battle/Drag.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/battle/BattleField.h"
#include "game/battle/Monster.h"
#include "game/core/GameEvents.h"

using engine::PointerEventData;

void Drag::onStart() {
    auto& bus = engine::events();
    onDrag_ = bus.add(GameEvents::OnDrag, this, &Drag::OnDrag);
    onBeginDrag_ = bus.add(GameEvents::OnBeginDrag, this, &Drag::OnBeginDrag);
    targetPos = object().position();
    monster = object().getComponentInChildren<Monster>(true);
}

void Drag::OnBeginDrag(PointerEventData eventData) {
    const auto field = BattleField::current();
    if (!field) return;
    // With the object at x 2 and the finger at 3 the offset is -1, so a finger at 5 later puts the
    // object at 4 without a jump.
    posOffset = object().position() - field->worldPoint(eventData.position);
}

void Drag::OnDrag(PointerEventData eventData) {
    const auto field = BattleField::current();
    if (!field) return;
    const glm::vec3 wanted = posOffset + field->worldPoint(eventData.position);
    // The clamp lets NaN through: a finger reported at no real point moves nothing.
    if (!std::isfinite(wanted.x) || !std::isfinite(wanted.y)) return;
    targetPos = {std::clamp(wanted.x, field->min.x, field->max.x),
                 std::clamp(wanted.y, field->min.y, field->max.y), BattleField::depth};
    if (Monster* m = monster.get()) {
        // Sideways movement of 1 or less keeps the present facing, so a nearly vertical drag does
        // not flip the model.
        if (eventData.delta.x > 1)
            m->faceWalking(true);
        else if (eventData.delta.x < -1)
            m->faceWalking(false);
    }
    object().setPosition(targetPos);
}
