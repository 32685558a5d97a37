#include "engine/world/collider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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
    glm::vec3 axis[BoxAxes::kCount];
    const glm::vec3* e = b.halfAxes;
    BoxAxes axes{};
    for (std::size_t i = 0; i < 3; ++i) {
        axis[2 * i] = e[i];
        axis[2 * i + 1] = glm::cross(e[(i + 1) % 3], e[(i + 2) % 3]);
        axes.scale = std::max(axes.scale, glm::dot(e[i], e[i]));
    }
    for (int k = 0; k < BoxAxes::kCount; ++k) {
        axes.x[k] = axis[k].x;
        axes.y[k] = axis[k].y;
        axes.z[k] = axis[k].z;
        axes.lengthSq[k] = glm::dot(axis[k], axis[k]);
        axes.reach[k] = radiusOn(b, axis[k]);
    }
    // The ball within: as far as the nearest pair of faces, |det| / |face normal| for each pair.
    // Only for a box clearly neither flat nor smaller than a millionth or larger than a million, where
    // rounding moves these by far less than the margin the quick yes in boxesOverlap leaves (a flat box's det
    // is mostly noise).
    axes.inner = 0;
    const float det = glm::dot(e[0], axis[1]);
    const float volumeSq = axes.lengthSq[0] * axes.lengthSq[2] * axes.lengthSq[4];
    if (axes.scale < 1e12f && axes.scale > 1e-12f && det * det >= 1e-6f * volumeSq && volumeSq > 0) {
        axes.inner =
            std::abs(det) / std::sqrt(std::max({axes.lengthSq[1], axes.lengthSq[3], axes.lengthSq[5]}));
        // The box within along the world axes: the box's own bound, each of its extents shrunk until
        // every corner is inside. A point p is inside when |n_i . (p - centre)| <= |det| for each
        // face normal n_i (the rows of the edges' inverse, times det), so the bound's half extents r
        // fit once scaled by |det| / sum_k |n_ik| r_k; each extent takes the smallest scale of the
        // normals it enters. A box along the axes keeps its bound whole, a box turned about one axis
        // keeps its extent along that axis. Taken a thousandth smaller, far more than rounding moves
        // it.
        glm::vec3 bound(0);
        for (std::size_t i = 0; i < 3; ++i) bound += glm::abs(e[i]);
        glm::vec3 fit(1);
        for (std::size_t i = 1; i < BoxAxes::kCount; i += 2) {
            const glm::vec3 n = glm::abs(axis[i]);
            const float share = std::abs(det) / glm::dot(n, bound);
            for (int k = 0; k < 3; ++k)
                if (n[k] != 0) fit[k] = std::min(fit[k], share);
        }
        for (int k = 0; k < 3; ++k) axes.innerBox[k] = 0.999f * fit[k] * bound[k];
    }
    return axes;
}

bool boxesOverlap(const WorldBox& a, const WorldBox& b) {
    return boxesOverlap(a, boxAxesOf(a), b, boxAxesOf(b));
}

namespace {
// Four axes at a time. Every lane works out what the test for one axis does, in the same order of
// operations, so its answer is the same to the bit; four are just done at once.
using Lanes [[gnu::vector_size(16)]] = float;
using LaneMask [[gnu::vector_size(16)]] = std::int32_t;
using LaneBits [[gnu::vector_size(16)]] = std::uint32_t;

Lanes splat(float f) {
    return Lanes{f, f, f, f};
}
Lanes lanesAt(const float* f) {
    Lanes v;
    std::memcpy(&v, f, sizeof v);
    return v;
}
Lanes absOf(Lanes v) {
    LaneBits bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= LaneBits{0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
Lanes sqrtOf(Lanes v) {
#if defined(__SSE__)
    __m128 f;
    std::memcpy(&f, &v, sizeof f);
    f = _mm_sqrt_ps(f);
    std::memcpy(&v, &f, sizeof v);
    return v;
#else
    for (int k = 0; k < 4; ++k) v[k] = std::sqrt(v[k]);
    return v;
#endif
}
bool anyLane(LaneMask m) {
    std::uint64_t half[2];
    std::memcpy(half, &m, sizeof half);
    return (half[0] | half[1]) != 0;
}

// Four axes' coordinates side by side.
struct Axes4 {
    Lanes x, y, z;
};
// A vector splatted, one register per coordinate.
struct Splat {
    Lanes x, y, z;
    explicit Splat(const glm::vec3& v) : x(splat(v.x)), y(splat(v.y)), z(splat(v.z)) {}
};
// glm::dot(v, axis) for each lane's axis: (v.x * x + v.y * y) + v.z * z.
Lanes dotOf(const Splat& v, const Axes4& a) {
    return (v.x * a.x + v.y * a.y) + v.z * a.z;
}
struct BoxLanes {
    Splat h0, h1, h2;
    explicit BoxLanes(const WorldBox& b) : h0(b.halfAxes[0]), h1(b.halfAxes[1]), h2(b.halfAxes[2]) {}
};
// radiusOn for each lane's axis.
Lanes radiusOf(const BoxLanes& b, const Axes4& a) {
    return (absOf(dotOf(b.h0, a)) + absOf(dotOf(b.h1, a))) + absOf(dotOf(b.h2, a));
}

struct Separation {
    Splat d;
    Lanes scale, eps;
    // The lanes whose axis separates the boxes: long enough to have a direction, and the centres
    // farther apart along it than the two reaches and a small tolerance (which keeps nearly
    // parallel edge pairs, noisy cross products, from separating boxes that touch).
    LaneMask apart(const Axes4& axis, Lanes lengthSq, Lanes reachA, Lanes reachB) const {
        const Lanes slack = splat(1e-5f) * sqrtOf(lengthSq * scale);
        return (lengthSq > eps) & (absOf(dotOf(d, axis)) > (reachA + reachB) + slack);
    }
};

// One of a box's two blocks of face axes against the other box.
bool facesApart(const Separation& s, const BoxAxes& own, int block, const BoxLanes& other, bool ownFirst) {
    const int at = 4 * block;
    const Axes4 axis{lanesAt(own.x + at), lanesAt(own.y + at), lanesAt(own.z + at)};
    const Lanes reach = lanesAt(own.reach + at);
    const Lanes across = radiusOf(other, axis);
    const Lanes lengthSq = lanesAt(own.lengthSq + at);
    return anyLane(ownFirst ? s.apart(axis, lengthSq, reach, across)
                            : s.apart(axis, lengthSq, across, reach));
}
}  // namespace

bool boxesOverlap(const WorldBox& a, const BoxAxes& axesA, const WorldBox& b, const BoxAxes& axesB) {
    const glm::vec3 d = b.center - a.center;
    // Centres closer than the boxes within the two boxes reach, along each world axis: every axis
    // below would find the boxes overlapping, so say yes at once. Along any axis a, |d . a| is at most
    // sum_k |d_k| |a_k|, which is under 0.99 times the reach of the two inner boxes along a, and each
    // box reaches at least as far as its inner box. The margin covers the rounding of d . a many
    // times over, and the tolerance of the test below covers the rounding of the reaches (it is a
    // hundred-thousandth of the largest edge, the rounding a few ten-millionths). The same for the
    // balls within, which serve boxes turned well away from the world axes. Every pair of boxes that
    // overlap by more than a hair gets here: a monster walking through the player.
    const LaneMask within =
        absOf(Lanes{d.x, d.y, d.z, 0}) < splat(0.99f) * (lanesAt(axesA.innerBox) + lanesAt(axesB.innerBox));
    if ((within[0] & within[1] & within[2]) != 0) return true;
    const float deep = 0.99f * (axesA.inner + axesB.inner);
    if (glm::dot(d, d) < deep * deep) return true;
    // Scale the degeneracy threshold by the boxes' size so tiny and huge boxes are treated alike.
    const float scale = std::max(axesA.scale, axesB.scale);
    const float eps = 1e-10f * scale * scale + 1e-30f;
    const Separation s{Splat(d), splat(scale), splat(eps)};
    // Each box's edges and face normals.
    const BoxLanes lb(b);
    for (int block = 0; block < 2; ++block)
        if (facesApart(s, axesA, block, lb, true)) return false;
    const BoxLanes la(a);
    for (int block = 0; block < 2; ++block)
        if (facesApart(s, axesB, block, la, false)) return false;
    // Then every pair of edges: a's edge i with each of b's three (the fourth lane empty).
    const glm::vec3* eb = b.halfAxes;
    const Axes4 edgesB{Lanes{eb[0].x, eb[1].x, eb[2].x, 0}, Lanes{eb[0].y, eb[1].y, eb[2].y, 0},
                       Lanes{eb[0].z, eb[1].z, eb[2].z, 0}};
    for (const Splat* ea : {&la.h0, &la.h1, &la.h2}) {
        // glm::cross(a's edge, b's edge), lane by lane.
        const Axes4 axis{ea->y * edgesB.z - edgesB.y * ea->z, ea->z * edgesB.x - edgesB.z * ea->x,
                         ea->x * edgesB.y - edgesB.x * ea->y};
        const Lanes lengthSq = (axis.x * axis.x + axis.y * axis.y) + axis.z * axis.z;
        if (anyLane(s.apart(axis, lengthSq, radiusOf(la, axis), radiusOf(lb, axis)))) return false;
    }
    return true;
}

}  // namespace engine
