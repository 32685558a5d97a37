#include "engine/world/physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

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

bool boundsOverlap(const auto& p, const auto& q) {
    return p.minX <= q.maxX && q.minX <= p.maxX && p.minY <= q.maxY && q.minY <= p.maxY && p.minZ <= q.maxZ &&
           q.minZ <= p.maxZ;
}
}  // namespace

Physics::Physics() {
    contacts_.reserve(kContactsReserved);
    previous_.reserve(kContactsReserved);
}

namespace {
// Bit for bit: a box worked out from the same bits is the same box (and -0 or a NaN compare as
// what they are, not as floats). memcmp of a fixed size compiles to a few wide loads.
template <std::size_t Bytes>
bool sameBits(const void* x, const void* y) {
    return std::memcmp(x, y, Bytes) == 0;
}
}  // namespace

void Physics::buildEdges(Kept& k, const glm::mat4& m) {
    std::memcpy(&k.world, &m, sizeof(k.world));
    const WorldBox box = worldBoxOf(m, k.local);
    std::copy(std::begin(box.halfAxes), std::end(box.halfAxes), k.box.halfAxes);
    // Plain fabs: glm::abs branches on the sign, and turned boxes have signs all over.
    k.reach = glm::vec3(0);
    for (const glm::vec3& h : k.box.halfAxes)
        k.reach += glm::vec3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z));
    k.reachSum = k.reach.x + k.reach.y + k.reach.z;
    // A box whose edges all lie along the world axes is its own bound: no exact test needed.
    k.aligned = true;
    for (const glm::vec3& h : k.box.halfAxes)
        k.aligned = k.aligned && ((h.x != 0) + (h.y != 0) + (h.z != 0)) <= 1;
    k.axesKnown = false;
}

namespace {
// Four floats in one register: a world matrix's column, or a box's centre and reach. What is worked
// out this way is worked out lane by lane in the order the scalar code would, so it is the same to
// the bit; it is just done for all three coordinates at once.
using Lanes [[gnu::vector_size(16)]] = float;
Lanes lanesAt(const void* floats) {
    Lanes v;
    std::memcpy(&v, floats, sizeof v);
    return v;
}
}  // namespace

void Physics::place(Kept& k, const glm::mat4& m) {
    static_assert(offsetof(Kept, reachSum) == offsetof(Kept, reach) + sizeof(glm::vec3));
    k.world[3] = m[3];
    // worldCenterOf's sum, in its order.
    const glm::vec3 c = k.local.center;
    const Lanes at = (lanesAt(&m[0]) * c.x + lanesAt(&m[1]) * c.y) + (lanesAt(&m[2]) * c.z + lanesAt(&m[3]));
    k.box.center = glm::vec3(at[0], at[1], at[2]);
    k.finite = std::isfinite(k.reachSum + at[0] + at[1] + at[2]);
    const Lanes ext = lanesAt(&k.reach);  // the last lane is the sum, unused
    const Lanes lo = at - ext, hi = at + ext;
    k.bound = Bound{lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]};
}

const BoxAxes& Physics::axesOf(const Proxy& p) {
    Kept& k = kept_[p.kept];
    if (!k.axesKnown) {
        axes_[p.kept] = boxAxesOf(k.box);
        k.axesKnown = true;
    }
    return axes_[p.kept];
}

void Physics::step(Scene& scene) {
    triggers_.clear();
    contacts_.clear();
    exactTests_ = 0;

    // With nothing queued for destruction no object can be on its way out: skip the ancestor walks.
    const bool anyDestroyPending = scene.destroyQueued();
    const LiveList<Collider>& liveList = scene.live().colliders;
    const std::span<Collider* const> colliders = liveList.items();
    const std::size_t n = colliders.size();
    // The working arrays take the room the live list has, so that a field filling up to what the
    // game made room for grows none of them mid-play.
    if (kept_.capacity() < liveList.capacity()) {
        const std::size_t room = liveList.capacity();
        kept_.reserve(room);
        axes_.reserve(room);
        bounds_.reserve(room);
        proxies_.reserve(room);
        triggers_.reserve(room);
    }
    kept_.resize(n);
    axes_.resize(n);
    bounds_.resize(n);
    proxies_.resize(n);
    std::uint32_t taking = 0;  // colliders taking part so far
    for (std::size_t i = 0; i < n; ++i) {
        // The colliders, their objects and the objects' parents lie all over the heap: ask for each
        // a few turns before it is needed, by which time what leads to it has arrived. Near the end
        // the last one is asked for again (a prefetch costs nothing then, and never faults, even
        // for an object without a parent).
        const std::size_t last = n - 1;
        const char* ahead = reinterpret_cast<const char*>(colliders[std::min(i + 12, last)]);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        // An object's transform state lies at its start, over a few cache lines.
        const char* object = reinterpret_cast<const char*>(&colliders[std::min(i + 8, last)]->object());
        const char* parent =
            reinterpret_cast<const char*>(colliders[std::min(i + 4, last)]->object().parent());
        for (std::ptrdiff_t line = 0; line < 3; ++line) {
            __builtin_prefetch(object + 64 * line);
            __builtin_prefetch(parent + 64 * line);
        }
        Collider* c = colliders[i];
        const SceneObject& o = c->object();
        if (anyDestroyPending && beingDestroyed(o)) continue;

        // The box: kept while its collider and its object's world matrix are as they were; placed
        // again when only the matrix's translation changed; built afresh otherwise.
        const glm::mat4& m = o.worldMatrix();
        Kept& k = kept_[i];
        static_assert(sizeof(k.world) == sizeof(m));
        const bool sameCollider = k.collider == c->objectId() && k.changes == c->changes_;
        bool moved = !sameCollider || !sameBits<sizeof(m[3])>(&k.world[3], &m[3]);
        if (!sameCollider || !sameBits<3 * sizeof(m[0])>(&k.world[0], &m[0])) {
            if (!sameCollider) {
                k.collider = c->objectId();
                k.changes = c->changes_;
                k.local = c->localBox();
            }
            buildEdges(k, m);
            moved = true;
        }
        if (moved) place(k, m);

        if (!k.finite) {
            // Positions are refused when they are not finite, so only a scale beyond float range
            // gets here: the box cannot touch anything, and that is said once.
            static bool warned = false;
            if (!warned)
                log::warn("physics: {} has a collider beyond float range; it touches nothing", o.name());
            warned = true;
            continue;
        }
        const bool trigger = c->isTrigger();
        if (trigger) triggers_.push_back(taking);
        bounds_[taking] = k.bound;
        proxies_[taking] = Proxy{c, &o, static_cast<std::uint32_t>(i), trigger, k.aligned};
        ++taking;
    }
    bounds_.resize(taking);
    proxies_.resize(taking);

    if (triggers_.size() <= kFewTriggers)
        sweepFewTriggers();
    else
        sweepStrips();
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
}

void Physics::sweepFewTriggers() {
    // Each trigger against every other bound; a pair of triggers is taken from its first member.
    const std::size_t n = bounds_.size();
    for (const std::uint32_t t : triggers_) {
        const Bound bt = bounds_[t];
        for (std::uint32_t s = 0; s < n; ++s) {
            if (!boundsOverlap(bt, bounds_[s]) || s == t || (s < t && proxies_[s].trigger)) continue;
            consider(t, s);
        }
    }
}

void Physics::sweepStrips() {
    // The field is cut into horizontal strips a few boxes tall; every bound is listed in each strip
    // it crosses, and each strip is swept along x. A pair is looked at only in the strip that holds
    // the higher of the two bottoms (both bounds are listed there), so it is found once. Strips keep
    // the sweep near linear on a wide field where a single x sweep would compare every box with a
    // whole column of others.
    entries_.clear();
    const std::size_t n = bounds_.size();
    float lo = 0, hi = 0, heights = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Bound& p = bounds_[i];
        lo = i == 0 ? p.minY : std::min(lo, p.minY);
        hi = i == 0 ? p.maxY : std::max(hi, p.maxY);
        heights += p.maxY - p.minY;
    }
    const float stripHeight =
        std::max({n ? 4.0f * heights / static_cast<float>(n) : 1.0f, (hi - lo) / kMaxStrips, 1e-6f});
    auto stripOf = [&](float y) {
        const float s = std::floor((y - lo) / stripHeight);
        return static_cast<std::uint32_t>(std::clamp(s, 0.0f, static_cast<float>(kMaxStrips - 1)));
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const Bound& p = bounds_[i];
        for (std::uint32_t s = stripOf(p.minY), last = stripOf(p.maxY); s <= last; ++s)
            entries_.push_back(Entry{stripKey(s, p.minX), stripKey(s, p.maxX), i, proxies_[i].trigger});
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
            const Bound& p = bounds_[e.proxy];
            const Bound& q = bounds_[entries_[j].proxy];
            if (q.minY > p.maxY || q.maxY < p.minY || q.minZ > p.maxZ || q.maxZ < p.minZ) continue;
            if (stripOf(std::max(p.minY, q.minY)) != strip) continue;
            consider(e.proxy, entries_[j].proxy);
        }
    }
}

void Physics::consider(std::uint32_t i, std::uint32_t j) {
    const Proxy& p = proxies_[i];
    const Proxy& q = proxies_[j];
    if (p.object == q.object) return;
    const Rigidbody* bp = p.collider->attachedRigidbody();
    const Rigidbody* bq = q.collider->attachedRigidbody();
    if ((!bp && !bq) || bp == bq) return;
    if (!(p.aligned && q.aligned)) {
        ++exactTests_;
        if (!boxesOverlap(kept_[p.kept].box, axesOf(p), kept_[q.kept].box, axesOf(q))) return;
    }
    const Collider* ca = p.collider;
    const Collider* cb = q.collider;
    if (idLess(cb->objectId(), ca->objectId())) std::swap(ca, cb);
    contacts_.push_back(Contact{ca->objectId(), cb->objectId(), ca->liveCount(), cb->liveCount(), true});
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
