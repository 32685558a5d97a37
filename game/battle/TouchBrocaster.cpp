/*
 * Passes drag data unchanged to the engine's event bus, keeping no state, so listeners need no
 * reference to the touch surface.
 */
#include "game/battle/TouchBrocaster.h"

#include "engine/core/engine.h"
#include "game/core/GameEvents.h"

void TouchBrocaster::OnBeginDrag(const engine::PointerEventData& eventData) {
    engine::events().broadcast(GameEvents::OnBeginDrag, eventData);
}

void TouchBrocaster::OnDrag(const engine::PointerEventData& eventData) {
    engine::events().broadcast(GameEvents::OnDrag, eventData);
}
