#pragma once
// TriggerDetect: the contact forwarder on every monster model's collider. Only the player's monster
// reacts, so each contact of the player with an enemy or a prop is resolved once, from its side.
#include "engine/core/component.h"

class TriggerDetect : public engine::Component {
  public:
    void onTriggerEnter(engine::Collider& other) override;
};
