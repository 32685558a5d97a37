#pragma once
// Drag: on the player's monster; moves it with the finger's movement (keeping the offset it had
// when the drag began), clamped to the field, and turns the model towards the movement.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/events/event_bus.h"
#include "engine/ui/pointer_event.h"

class Monster;

class Drag : public engine::Component {
  public:
    glm::vec3 posOffset{0.0f};
    glm::vec3 targetPos{0.0f};
    engine::Ref<Monster> monster;

    void OnBeginDrag(engine::PointerEventData eventData);
    void OnDrag(engine::PointerEventData eventData);

  protected:
    void onStart() override;

  private:
    // End with the component. Two members rather than a list: a new hero's drag subscribes in the
    // first frame of play and allocates nothing for it.
    engine::Subscription onDrag_, onBeginDrag_;
};
