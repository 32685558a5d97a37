#pragma once
// GameProp: marks a prop model with its kind; the player's contact handling reads it.
#include "engine/assets/component_registry.h"
#include "engine/core/component.h"
#include "game/battle/PropType.h"

class GameProp : public engine::Component {
  public:
    PropType propType = PropType::None;
    /// Which spawn of this (pooled) object is on the field: a drift routine left over from an
    /// earlier spawn sees another number and stops.
    unsigned spawnSerial = 0;

    static void describe(engine::PropertySheet<GameProp>& s) { s.field(FENROOT_MEMBER(GameProp, propType)); }
};
