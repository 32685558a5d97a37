#include "engine/world/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/world/rigidbody.h"

namespace engine {

Collider::~Collider() {
    object().scene().live().colliders.remove(*this);
}
void Collider::onEnable() {
    ++liveCount_;
    object().scene().live().colliders.add(*this);
}
void Collider::onDisable() {
    object().scene().live().colliders.remove(*this);
}

namespace {
// A change is a change of bits: the trigger pass compares what it built boxes from bit for bit, so
// -0 for +0 is a change and the same NaN again is not.
bool sameBits(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}
}  // namespace

void Collider::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    markChanged();
}

void BoxCollider::setCenter(const glm::vec3& center) {
    if (sameBits(center, center_)) return;
    center_ = center;
    markChanged();
}

void BoxCollider::setSize(const glm::vec3& size) {
    if (sameBits(size, size_)) return;
    size_ = size;
    markChanged();
}

bool Collider::keptBodyHolds() const {
    if (bodiesSeen_ != Rigidbody::madeOrFreed() || (body_ && body_->destroyed())) return false;
    const SceneObject* up = object().parent();
    for (std::size_t i = 0; i < ancestorCount_; ++i, up = up->parent())
        if (up != ancestors_[i]) return false;
    return up == nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (keptBodyHolds()) return body_;
    body_ = object().getComponentInParent<Rigidbody>();
    // Kept for an object no deeper than the ancestors there is room for.
    bodiesSeen_ = 0;
    ancestorCount_ = 0;
    for (const SceneObject* up = object().parent(); up; up = up->parent()) {
        if (ancestorCount_ == kAncestorsKept) return body_;
        ancestors_[ancestorCount_++] = up;
    }
    bodiesSeen_ = Rigidbody::madeOrFreed();
    return body_;
}

WorldBox worldBoxOf(const glm::mat4& world, const LocalBox& local) {
    WorldBox b;
    b.center = worldCenterOf(world, local.center);
    for (int i = 0; i < 3; ++i) b.halfAxes[i] = glm::vec3(world[i]) * (0.5f * local.size[i]);
    return b;
}

WorldBox Collider::worldBox() const {
    return worldBoxOf(object().worldMatrix(), localBox());
}

namespace {
[[gnu::always_inline]] inline float radiusOn(const WorldBox& b, const glm::vec3& axis) {
    return std::abs(glm::dot(b.halfAxes[0], axis)) + std::abs(glm::dot(b.halfAxes[1], axis)) +
           std::abs(glm::dot(b.halfAxes[2], axis));
}
}  // namespace

BoxAxes boxAxesOf(const WorldBox& b) {
    // Each edge and the normal of the faces across it (they differ when the box is sheared, and the
    // edges stand in for the missing normals of a flat box).
    BoxAxes axes;
    const glm::vec3* e = b.halfAxes;
    axes.scale = 0;
    for (int i = 0; i < 3; ++i) {
        axes.axis[2 * i] = e[i];
        axes.axis[2 * i + 1] = glm::cross(e[(i + 1) % 3], e[(i + 2) % 3]);
        axes.scale = std::max(axes.scale, glm::dot(e[i], e[i]));
    }
    for (int k = 0; k < BoxAxes::kCount; ++k) {
        axes.lengthSq[k] = glm::dot(axes.axis[k], axes.axis[k]);
        axes.reach[k] = radiusOn(b, axes.axis[k]);
    }
    // The ball within: as far as the nearest pair of faces, |det| / |face normal| for each pair.
    // Only for a box clearly neither flat nor smaller than a millionth or larger than a million, where
    // rounding moves these by far less than the margin the quick yes in boxesOverlap leaves (a flat box's det
    // is mostly noise).
    axes.inner = 0;
    const float det = glm::dot(e[0], axes.axis[1]);
    const float volumeSq = axes.lengthSq[0] * axes.lengthSq[2] * axes.lengthSq[4];
    if (axes.scale < 1e12f && axes.scale > 1e-12f && det * det >= 1e-6f * volumeSq && volumeSq > 0) {
        axes.inner =
            std::abs(det) / std::sqrt(std::max({axes.lengthSq[1], axes.lengthSq[3], axes.lengthSq[5]}));
    }
    return axes;
}

bool boxesOverlap(const WorldBox& a, const WorldBox& b) {
    return boxesOverlap(a, boxAxesOf(a), b, boxAxesOf(b));
}

bool boxesOverlap(const WorldBox& a, const BoxAxes& axesA, const WorldBox& b, const BoxAxes& axesB) {
    const glm::vec3 d = b.center - a.center;
    // Centres closer than the balls within the two boxes reach: every axis below would find the
    // boxes overlapping (each box reaches along any axis at least as far as its ball), so say yes
    // at once. The margin covers rounding many times over; only a box deep in another gets here.
    const float deep = 0.99f * (axesA.inner + axesB.inner);
    if (glm::dot(d, d) < deep * deep) return true;
    // Scale the degeneracy threshold by the boxes' size so tiny and huge boxes are treated alike.
    const float scale = std::max(axesA.scale, axesB.scale);
    const float eps = 1e-10f * scale * scale + 1e-30f;
    // reachA + reachB: the two boxes' reach along the axis. An axis too short to have a direction
    // is not one. A small tolerance keeps nearly parallel edge pairs (noisy cross products) from
    // separating boxes that touch.
    auto apart = [&](const glm::vec3& axis, float lengthSq, float reachA, float reachB) {
        const float slack = 1e-5f * std::sqrt(lengthSq * scale);
        return std::abs(glm::dot(d, axis)) > reachA + reachB + slack;
    };
    for (int k = 0; k < BoxAxes::kCount; ++k)
        if (axesA.lengthSq[k] > eps &&
            apart(axesA.axis[k], axesA.lengthSq[k], axesA.reach[k], radiusOn(b, axesA.axis[k])))
            return false;
    for (int k = 0; k < BoxAxes::kCount; ++k)
        if (axesB.lengthSq[k] > eps &&
            apart(axesB.axis[k], axesB.lengthSq[k], radiusOn(a, axesB.axis[k]), axesB.reach[k]))
            return false;
    // Then every pair of edges.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const glm::vec3 axis = glm::cross(a.halfAxes[i], b.halfAxes[j]);
            const float lengthSq = glm::dot(axis, axis);
            if (lengthSq > eps && apart(axis, lengthSq, radiusOn(a, axis), radiusOn(b, axis))) return false;
        }
    return true;
}

}  // namespace engine
