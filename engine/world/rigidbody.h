#pragma once
// Rigidbody: marks an object as a body for trigger physics. Bodies are kinematic: nothing moves
// them but the game; a trigger contact is reported when at least one of the two colliders has a
// body (on its object or an ancestor) and at least one is a trigger.
#include <cstdint>

#include "engine/core/component.h"

namespace engine {

template <class T>
class PropertySheet;

class Rigidbody : public Component {
  public:
    Rigidbody() { ++madeOrFreed_; }
    ~Rigidbody() override { ++madeOrFreed_; }

    bool isKinematic = true;
    static void describe(PropertySheet<Rigidbody>& s);

    /// Counts every rigid body made or freed so far (main thread, as all objects): while it stays
    /// the same, no object gained or lost one, except by being destroyed (which marks the body).
    static std::uint64_t madeOrFreed() { return madeOrFreed_; }

  private:
    static inline std::uint64_t madeOrFreed_ = 1;
};

}  // namespace engine
