#pragma once
// Rigidbody: marks an object as a body for trigger physics. Bodies are kinematic: nothing moves
// them but the game; a trigger contact is reported when at least one of the two colliders has a
// body (on its object or an ancestor) and at least one is a trigger.
#include "engine/core/component.h"

namespace engine {

template <class T>
class PropertySheet;

class Rigidbody : public Component {
  public:
    bool isKinematic = true;
    static void describe(PropertySheet<Rigidbody>& s);
};

}  // namespace engine
