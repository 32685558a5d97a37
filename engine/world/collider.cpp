#include "engine/world/collider.h"

#include <algorithm>
#include <cmath>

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

Rigidbody* Collider::attachedRigidbody() const {
    return object().getComponentInParent<Rigidbody>();
}

WorldBox BoxCollider::worldBox() const {
    const glm::mat4& m = object().worldMatrix();
    WorldBox b;
    b.center = glm::vec3(m * glm::vec4(center, 1));
    for (int i = 0; i < 3; ++i) b.halfAxes[i] = glm::vec3(m[i]) * (0.5f * size[i]);
    return b;
}

namespace {
float radiusOn(const WorldBox& b, const glm::vec3& axis) {
    return std::abs(glm::dot(b.halfAxes[0], axis)) + std::abs(glm::dot(b.halfAxes[1], axis)) +
           std::abs(glm::dot(b.halfAxes[2], axis));
}
}  // namespace

bool boxesOverlap(const WorldBox& a, const WorldBox& b) {
    const glm::vec3 d = b.center - a.center;
    // Scale the degeneracy threshold by the boxes' size so tiny and huge boxes are treated alike.
    float scale = 0;
    for (int i = 0; i < 3; ++i)
        scale =
            std::max({scale, glm::dot(a.halfAxes[i], a.halfAxes[i]), glm::dot(b.halfAxes[i], b.halfAxes[i])});
    const float eps = 1e-10f * scale * scale + 1e-30f;
    auto separated = [&](const glm::vec3& axis) {
        if (glm::dot(axis, axis) <= eps) return false;  // degenerate: not an axis
        // A small tolerance keeps nearly parallel edge pairs (noisy cross products) from
        // separating boxes that touch.
        const float slack = 1e-5f * std::sqrt(glm::dot(axis, axis) * scale);
        return std::abs(glm::dot(d, axis)) > radiusOn(a, axis) + radiusOn(b, axis) + slack;
    };
    // Candidate axes: each box's edges and face normals (they differ when the box is sheared, and
    // the edges stand in for the missing normals of a flat box), then every pair of edges.
    for (const WorldBox* box : {&a, &b}) {
        const glm::vec3* e = box->halfAxes;
        for (int i = 0; i < 3; ++i) {
            if (separated(e[i])) return false;
            if (separated(glm::cross(e[(i + 1) % 3], e[(i + 2) % 3]))) return false;
        }
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a.halfAxes[i], b.halfAxes[j]))) return false;
    return true;
}

}  // namespace engine
