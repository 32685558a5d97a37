#include "engine/world/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
bool beingDestroyed(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

bool idLess(ObjectId x, ObjectId y) {
    return x.index != y.index ? x.index < y.index : x.generation < y.generation;
}

bool contactLess(const auto& x, const auto& y) {
    if (x.a != y.a) return idLess(x.a, y.a);
    return idLess(x.b, y.b);
}

Collider* colliderOf(ObjectId id) {
    return static_cast<Collider*>(ObjectTable::instance().lookup(id));
}

bool live(const Collider* c) {
    return c && c->isActiveAndEnabled() && !beingDestroyed(c->object());
}

// Floats as unsigned numbers in the same order (finite values; -0 is taken as +0).
std::uint32_t orderedBits(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f + 0.0f);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}
std::uint64_t stripKey(std::uint32_t strip, float x) {
    return static_cast<std::uint64_t>(strip) << 32 | orderedBits(x);
}
}  // namespace

Physics::Physics() {
    contacts_.reserve(kContactsReserved);
    previous_.reserve(kContactsReserved);
}

namespace {
using Lanes [[gnu::vector_size(16)]] = float;
using LaneMask [[gnu::vector_size(16)]] = std::int32_t;

Lanes lanesAt(const void* floats) {
    Lanes v;
    std::memcpy(&v, floats, sizeof v);
    return v;
}
Lanes splat(float f) {
    return Lanes{f, f, f, f};
}
// One bit for each lane whose comparison held, lane 0 lowest.
unsigned laneBits(LaneMask m) {
#if defined(__SSE__)
    __m128 f;
    std::memcpy(&f, &m, sizeof f);
    return static_cast<unsigned>(_mm_movemask_ps(f));
#else
    unsigned bits = 0;
    for (unsigned k = 0; k < 4; ++k) bits |= static_cast<unsigned>(m[k] != 0) << k;
    return bits;
#endif
}
}  // namespace

void Physics::keepAnew(Kept& k, WorldBox& box, const Collider& c, const glm::mat4& m, std::uint32_t columns) {
    k.collider = c.objectId();
    k.changes = c.changes_;
    k.columns = columns;
    k.trigger = c.isTrigger();
    buildEdges(k, box, c.localBox(), m);
}

void Physics::buildEdges(Kept& k, WorldBox& box, const LocalBox& local, const glm::mat4& m) {
    const Lanes m0 = lanesAt(&m[0]), m1 = lanesAt(&m[1]), m2 = lanesAt(&m[2]);
    // The centre is (m0 * c.x + m1 * c.y) + (m2 * c.z + m3), worldCenterOf's sum in its order, lane by
    // lane: all but the translation's part is the same while the columns are.
    const glm::vec3 c = local.center;
    k.partial = m0 * c.x + m1 * c.y;
    k.third = m2 * c.z;
    box = worldBoxOf(m, local);
    const glm::vec3(&edges)[3] = box.halfAxes;
    // Plain fabs: glm::abs branches on the sign, and turned boxes have signs all over.
    glm::vec3 reach(0);
    for (const glm::vec3& h : edges) reach += glm::vec3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z));
    k.reach = Lanes{reach.x, reach.y, reach.z, reach.x + reach.y + reach.z};
    // A box whose edges all lie along the world axes is its own bound: no exact test needed.
    k.aligned = true;
    for (const glm::vec3& h : edges) k.aligned = k.aligned && ((h.x != 0) + (h.y != 0) + (h.z != 0)) <= 1;
    k.axesKnown = false;
}

Physics::Bound Physics::boundOf(std::uint32_t place) const {
    const Block& b = blocks_[place / 4];
    const std::uint32_t lane = place % 4;
    const Kept& k = kept_[place];
    return Bound{b.minX[lane],
                 b.maxX[lane],
                 b.minY[lane],
                 b.maxY[lane],
                 k.center[2] - k.reach[2],
                 k.center[2] + k.reach[2]};
}

const WorldBox& Physics::boxOf(std::uint32_t place) {
    const Kept& k = kept_[place];
    WorldBox& box = boxes_[place];
    box.center = glm::vec3(k.center[0], k.center[1], k.center[2]);
    return box;
}

const BoxAxes& Physics::axesOf(std::uint32_t place) {
    Kept& k = kept_[place];
    if (!k.axesKnown) {
        axes_[place] = boxAxesOf(boxOf(place));
        k.axesKnown = true;
    }
    return axes_[place];
}

void Physics::step(Scene& scene) {
    contacts_.clear();
    exactTests_ = 0;

    // With nothing queued for destruction no object can be on its way out: skip the ancestor walks.
    const bool anyDestroyPending = scene.destroyQueued();
    const LiveList<Collider>& liveList = scene.live().colliders;
    colliders_ = liveList.items();
    const std::size_t n = colliders_.size();
    // The working arrays are as long as the room the live list has, so that a field filling up to
    // what the game made room for grows none of them mid-play.
    if (kept_.size() < liveList.capacity()) {
        const std::size_t room = (liveList.capacity() + 3) / 4 * 4;
        kept_.resize(room);
        boxes_.resize(room);
        axes_.resize(room);
        triggers_.resize(room);
        blocks_.resize(room / 4);
        places_.reserve(room);
        bounds_.reserve(room);
    }
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    Kept* const kept = kept_.data();
    Block* const blocks = blocks_.data();
    std::uint32_t* const triggers = triggers_.data();
    std::size_t triggerCount = 0;
    // One place of the list: the box's edges and bound, and whether it takes part.
    auto placeBox = [&](std::size_t i) __attribute__((always_inline)) {
        Collider* c = colliders_[i];
        const SceneObject& o = c->object();
        Kept& k = kept[i];
        Block& b = blocks[i / 4];
        const std::size_t lane = i % 4;
        auto takesNoPart = [&] {
            b.minX[lane] = b.maxX[lane] = b.minY[lane] = b.maxY[lane] = kNone;
            k.taking = false;
        };
        if (anyDestroyPending && beingDestroyed(o)) {
            takesNoPart();
            return;
        }

        // The edges: kept while the collider and its object's matrix's columns are as they were,
        // built afresh otherwise; then the box is placed where the translation puts it.
        const glm::mat4& m = o.worldMatrix();
        const std::uint32_t columns = o.columnsVersion();
        if (k.collider != c->objectId() || k.changes != c->changes_ || k.columns != columns) [[unlikely]]
            keepAnew(k, boxes_[i], *c, m, columns);
        const Lanes at = k.partial + (k.third + lanesAt(&m[3]));
        k.center = at;
        if (!std::isfinite(k.reach[3] + at[0] + at[1] + at[2])) {
            // Positions are refused when they are not finite, so only a scale beyond float range
            // gets here: the box cannot touch anything, and that is said once.
            static bool warned = false;
            if (!warned)
                log::warn("physics: {} has a collider beyond float range; it touches nothing", o.name());
            warned = true;
            takesNoPart();
            return;
        }
        const Lanes lo = at - k.reach, hi = at + k.reach;
        b.minX[lane] = lo[0];
        b.maxX[lane] = hi[0];
        b.minY[lane] = lo[1];
        b.maxY[lane] = hi[1];
        k.taking = true;
        triggers[triggerCount] = static_cast<std::uint32_t>(i);
        triggerCount += k.trigger;
    };
    // The colliders, their objects and the objects' parents lie all over the heap: in a long
    // list, ask for each a few turns before it is needed, by which time what leads to it has
    // arrived (a short list's were just touched by this frame's updates). Near the end the last
    // one is asked for again (a prefetch costs nothing then, and never faults, even for an
    // object without a parent).
    if (n >= kLookAheadFrom) {
        const std::size_t last = n - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const char* ahead = reinterpret_cast<const char*>(colliders_[std::min(i + 12, last)]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            // An object's transform state lies at its start, over a few cache lines.
            const char* object = reinterpret_cast<const char*>(&colliders_[std::min(i + 8, last)]->object());
            const char* parent =
                reinterpret_cast<const char*>(colliders_[std::min(i + 4, last)]->object().parent());
            for (std::ptrdiff_t line = 0; line < 3; ++line) {
                __builtin_prefetch(object + 64 * line);
                __builtin_prefetch(parent + 64 * line);
            }
            placeBox(i);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) placeBox(i);
    }
    // The last block's lanes beyond the list take no part.
    for (std::size_t i = n; i % 4 != 0; ++i) {
        Block& b = blocks[i / 4];
        b.minX[i % 4] = b.maxX[i % 4] = b.minY[i % 4] = b.maxY[i % 4] = kNone;
    }
    triggerCount_ = triggerCount;

    if (triggerCount <= kFewTriggers)
        sweepFewTriggers(n);
    else
        sweepStrips(n);
    std::sort(contacts_.begin(), contacts_.end(),
              [](const Contact& x, const Contact& y) { return contactLess(x, y); });

    // Deliver the contacts that were not there last step. Handlers may change anything but these
    // arrays, so walk by index and look every collider up again.
    std::size_t k = 0;
    bool dropped = false;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const Contact c = contacts_[i];
        while (k < previous_.size() && contactLess(previous_[k], c)) ++k;
        if (k < previous_.size() && previous_[k].a == c.a && previous_[k].b == c.b &&
            previous_[k].liveA == c.liveA && previous_[k].liveB == c.liveB)
            continue;
        Collider* a = colliderOf(c.a);
        Collider* b = colliderOf(c.b);
        if (!live(a) || !live(b)) {
            contacts_[i].delivered = false;
            dropped = true;
            continue;
        }
        deliver(*a, *b);
        if (Collider* b2 = colliderOf(c.b); b2 && (a = colliderOf(c.a))) deliver(*b2, *a);
    }
    if (dropped)
        contacts_.erase(
            std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return !c.delivered; }),
            contacts_.end());
    std::swap(contacts_, previous_);
    colliders_ = {};
}

void Physics::sweepFewTriggers(std::size_t n) {
    // Each trigger against every other bound, four at a time on x and y, then z for those that
    // overlap there; a pair of triggers is taken from its first member.
    const Block* const blocks = blocks_.data();
    const std::size_t blockCount = (n + 3) / 4;
    for (std::size_t ti = 0; ti < triggerCount_; ++ti) {
        const std::uint32_t t = triggers_[ti];
        const Block& own = blocks[t / 4];
        const std::uint32_t lane = t % 4;
        const Lanes minX = splat(own.minX[lane]), maxX = splat(own.maxX[lane]), minY = splat(own.minY[lane]),
                    maxY = splat(own.maxY[lane]);
        const Kept& kt = kept_[t];
        const float minZ = kt.center[2] - kt.reach[2], maxZ = kt.center[2] + kt.reach[2];
        for (std::size_t g = 0; g < blockCount; ++g) {
            const Block& b = blocks[g];
            const LaneMask hit = (b.minX <= maxX) & (minX <= b.maxX) & (b.minY <= maxY) & (minY <= b.maxY);
            for (unsigned bits = laneBits(hit); bits != 0; bits &= bits - 1) {
                const auto s =
                    static_cast<std::uint32_t>(4 * g + static_cast<unsigned>(std::countr_zero(bits)));
                const Kept& ks = kept_[s];
                if (!(minZ <= ks.center[2] + ks.reach[2] && ks.center[2] - ks.reach[2] <= maxZ) || s == t ||
                    (s < t && ks.trigger))
                    continue;
                consider(t, s);
            }
        }
    }
}

void Physics::sweepStrips(std::size_t n) {
    // The field is cut into horizontal strips a few boxes tall; every bound is listed in each strip
    // it crosses, and each strip is swept along x. A pair is looked at only in the strip that holds
    // the higher of the two bottoms (both bounds are listed there), so it is found once. Strips keep
    // the sweep near linear on a wide field where a single x sweep would compare every box with a
    // whole column of others.
    places_.clear();
    bounds_.clear();
    for (std::uint32_t i = 0; i < n; ++i)
        if (kept_[i].taking) {
            places_.push_back(i);
            bounds_.push_back(boundOf(i));
        }
    entries_.clear();
    const std::size_t count = bounds_.size();
    float lo = 0, hi = 0, heights = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Bound& p = bounds_[i];
        lo = i == 0 ? p.minY : std::min(lo, p.minY);
        hi = i == 0 ? p.maxY : std::max(hi, p.maxY);
        heights += p.maxY - p.minY;
    }
    const float stripHeight =
        std::max({count ? 4.0f * heights / static_cast<float>(count) : 1.0f, (hi - lo) / kMaxStrips, 1e-6f});
    auto stripOf = [&](float y) {
        const float s = std::floor((y - lo) / stripHeight);
        return static_cast<std::uint32_t>(std::clamp(s, 0.0f, static_cast<float>(kMaxStrips - 1)));
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        const Bound& p = bounds_[i];
        const bool trigger = kept_[places_[i]].trigger;
        for (std::uint32_t s = stripOf(p.minY), last = stripOf(p.maxY); s <= last; ++s)
            entries_.push_back(Entry{stripKey(s, p.minX), stripKey(s, p.maxX), i, trigger});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });

    // Within a strip the entries after this one whose low x is at most its high x: their keys are at
    // most its limit.
    const std::size_t m = entries_.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Entry& e = entries_[i];
        const std::uint32_t strip = static_cast<std::uint32_t>(e.key >> 32);
        for (std::size_t j = i + 1; j < m && entries_[j].key <= e.limit; ++j) {
            if (!e.trigger && !entries_[j].trigger) continue;
            const Bound& p = bounds_[e.index];
            const Bound& q = bounds_[entries_[j].index];
            if (q.minY > p.maxY || q.maxY < p.minY || q.minZ > p.maxZ || q.maxZ < p.minZ) continue;
            if (stripOf(std::max(p.minY, q.minY)) != strip) continue;
            consider(places_[e.index], places_[entries_[j].index]);
        }
    }
}

void Physics::consider(std::uint32_t i, std::uint32_t j) {
    const Collider* ci = colliders_[i];
    const Collider* cj = colliders_[j];
    if (&ci->object() == &cj->object()) return;
    const Rigidbody* bi = ci->attachedRigidbody();
    const Rigidbody* bj = cj->attachedRigidbody();
    if ((!bi && !bj) || bi == bj) return;
    if (!(kept_[i].aligned && kept_[j].aligned)) {
        ++exactTests_;
        if (!boxesOverlap(boxOf(i), axesOf(i), boxOf(j), axesOf(j))) return;
    }
    if (idLess(cj->objectId(), ci->objectId())) std::swap(ci, cj);
    contacts_.push_back(Contact{ci->objectId(), cj->objectId(), ci->liveCount(), cj->liveCount(), true});
}

void Physics::deliver(Collider& to, Collider& other) {
    SceneObject& o = to.object();
    // Components added by a handler are called too; removed ones stay in place until the end of
    // the frame, flagged, and are skipped.
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& comp = o.component(i);
        if (comp.isActiveAndEnabled()) comp.onTriggerEnter(other);
    }
}

}  // namespace engine
