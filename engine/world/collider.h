#pragma once
// Colliders: the volumes trigger physics tests for overlap. A collider takes part while its object
// is active in the hierarchy and the collider is enabled (Component::setEnabled).
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/live_list.h"

namespace engine {

template <class T>
class PropertySheet;

class Rigidbody;
class Scene;

/// A box in world space: its centre and three half-edge vectors (the object's rotation and scale
/// applied; under a non-uniformly scaled, rotated parent the edges need not be perpendicular).
struct WorldBox {
    glm::vec3 center{0};
    glm::vec3 halfAxes[3]{};
};

class Collider : public Component {
  public:
    ~Collider() override;

    bool isTrigger = false;

    virtual WorldBox worldBox() const = 0;
    /// The rigid body on this object or its nearest ancestor with one; nullptr when none.
    Rigidbody* attachedRigidbody() const;

    /// Counts the times the collider became live: a contact is between two colliders in one stretch
    /// of being live each, so switching one off and on again while touching begins a new contact.
    std::uint32_t liveCount() const { return liveCount_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    template <class, bool>
    friend class LiveList;
    std::size_t liveSlot_ = kNotLive;
    std::uint32_t liveCount_ = 0;
};

/// A box collider: `size` edges around `center`, in the object's local space.
class BoxCollider : public Collider {
  public:
    glm::vec3 center{0};
    glm::vec3 size{1};

    WorldBox worldBox() const override;
    static void describe(PropertySheet<BoxCollider>& s);
};

/// True when the two boxes overlap (touching counts). Separating-axis test; works for sheared and
/// flat (zero-thickness) boxes too.
bool boxesOverlap(const WorldBox& a, const WorldBox& b);

}  // namespace engine
