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
class SceneObject;

/// A box in its object's own space: its centre and the full lengths of its edges.
struct LocalBox {
    glm::vec3 center{0};
    glm::vec3 size{1};
};

/// A box in world space: its centre and three half-edge vectors (the object's rotation and scale
/// applied; under a non-uniformly scaled, rotated parent the edges need not be perpendicular).
struct WorldBox {
    glm::vec3 center{0};
    glm::vec3 halfAxes[3]{};
};

/// The local box placed by a world matrix.
WorldBox worldBoxOf(const glm::mat4& world, const LocalBox& local);
/// Where a world matrix puts a box's centre: the matrix times (centre, 1), in the order glm sums it
/// ((x + y) + (z + w) along each row), so that it is the same to the bit. Inline: the trigger pass
/// places every moving box with it each frame.
inline glm::vec3 worldCenterOf(const glm::mat4& m, const glm::vec3& c) {
    return (glm::vec3(m[0]) * c.x + glm::vec3(m[1]) * c.y) + (glm::vec3(m[2]) * c.z + glm::vec3(m[3]));
}

class Collider : public Component {
  public:
    ~Collider() override;

    /// A trigger reports contacts with any collider that has a rigid body; two solid colliders
    /// never touch.
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    /// The collider's volume in its object's space.
    virtual LocalBox localBox() const = 0;
    /// That volume in world space, where the object's world matrix puts it.
    WorldBox worldBox() const;
    /// The rigid body on this object or its nearest ancestor with one; nullptr when none. The answer
    /// is kept while no rigid body was made or freed, the object's ancestors are the same and the
    /// body kept is not being destroyed.
    Rigidbody* attachedRigidbody() const;

    /// Counts the times the collider became live: a contact is between two colliders in one stretch
    /// of being live each, so switching one off and on again while touching begins a new contact.
    std::uint32_t liveCount() const { return liveCount_; }

  protected:
    void onEnable() override;
    void onDisable() override;
    /// Every write of what the collider's volume is made of goes through a setter, which calls this
    /// when the value really changed (writing the value it has marks nothing).
    void markChanged() { ++changes_; }

  private:
    template <class, bool>
    friend class LiveList;
    friend class Physics;
    std::size_t liveSlot_ = kNotLive;
    std::uint32_t liveCount_ = 0;
    // Counts the real changes of the volume and the trigger flag: the trigger pass keeps a box while
    // the collider (by id, which no later collider takes) and this count are what it was built for.
    std::uint32_t changes_ = 0;
    bool isTrigger_ = false;

    // The last answer of attachedRigidbody, and what it depended on: the count of rigid bodies made
    // or freed then (0: nothing kept) and the object's ancestors, nearest first.
    static constexpr std::size_t kAncestorsKept = 4;
    mutable std::uint64_t bodiesSeen_ = 0;
    mutable Rigidbody* body_ = nullptr;
    mutable const SceneObject* ancestors_[kAncestorsKept]{};
    mutable std::uint8_t ancestorCount_ = 0;
    bool keptBodyHolds() const;
};

/// A box collider: `size` edges around `center`, in the object's local space.
class BoxCollider : public Collider {
  public:
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);

    LocalBox localBox() const override { return {center_, size_}; }
    static void describe(PropertySheet<BoxCollider>& s);

  private:
    glm::vec3 center_{0};
    glm::vec3 size_{1};
};

/// What the exact overlap test needs of one box alone: its edges and face normals (the axes that
/// may separate it from another box), their squared lengths and the box's own reach along each.
/// None of it changes when the box only moves, so a box that keeps its turn and size keeps these.
/// The axes lie four to a block, each coordinate side by side, so the test takes four at once; the
/// last two lanes are empty (zero length: no axis).
struct BoxAxes {
    static constexpr int kCount = 6;
    static constexpr int kLanes = 8;
    // edge 0, the normal of the face across it, edge 1, ...
    alignas(16) float x[kLanes], y[kLanes], z[kLanes];
    alignas(16) float lengthSq[kLanes];
    alignas(16) float reach[kLanes];
    // Half the extents along the world x, y and z of a box about the centre that lies within this
    // one (the lane past them 0), or all 0.
    alignas(16) float innerBox[4];
    float scale;  // the largest squared half-edge
    float inner;  // the radius of a ball about the centre that lies within the box, or 0
};
BoxAxes boxAxesOf(const WorldBox& b);

/// True when the two boxes overlap (touching counts). Separating-axis test; works for sheared and
/// flat (zero-thickness) boxes too. The answer does not depend on the order of the two.
bool boxesOverlap(const WorldBox& a, const WorldBox& b);
/// The same test with each box's axes worked out beforehand (boxAxesOf): the same answer.
bool boxesOverlap(const WorldBox& a, const BoxAxes& axesA, const WorldBox& b, const BoxAxes& axesB);

}  // namespace engine
