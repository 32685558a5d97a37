#include "engine/world/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"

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
}  // namespace

Rigidbody* Physics::bodyOf(Proxy& p) {
    if (!p.bodyKnown) {
        p.body = p.collider->attachedRigidbody();
        p.bodyKnown = true;
    }
    return p.body;
}

void Physics::step(Scene& scene) {
    proxies_.clear();
    boxes_.clear();
    contacts_.clear();
    entries_.clear();
    exactTests_ = 0;

    // With nothing queued for destruction no object can be on its way out: skip the ancestor walks.
    const bool anyDestroyPending = scene.destroyQueued();
    for (Collider* c : Collider::liveColliders()) {
        if (&c->object().scene() != &scene || (anyDestroyPending && beingDestroyed(c->object()))) continue;
        const WorldBox b = c->worldBox();
        glm::vec3 ext(0);
        for (const glm::vec3& h : b.halfAxes) ext += glm::abs(h);
        if (!std::isfinite(ext.x + ext.y + ext.z + b.center.x + b.center.y + b.center.z)) continue;
        // A box whose edges all lie along the world axes is its own bound: no exact test needed.
        bool aligned = true;
        for (const glm::vec3& h : b.halfAxes)
            aligned = aligned && ((h.x != 0) + (h.y != 0) + (h.z != 0)) <= 1;
        proxies_.push_back(Proxy{b.center.x - ext.x, b.center.x + ext.x, b.center.y - ext.y,
                                 b.center.y + ext.y, b.center.z - ext.z, b.center.z + ext.z, c, nullptr,
                                 static_cast<std::uint32_t>(boxes_.size()), c->isTrigger, false, aligned});
        boxes_.push_back(b);
    }

    // Broad phase. The field is cut into horizontal strips a few boxes tall; every bound is listed
    // in each strip it crosses, and each strip is swept along x. A pair is looked at only in the
    // strip that holds the higher of the two bottoms (both bounds are listed there), so it is
    // found once. Strips keep the sweep near linear on a wide field where a single x sweep would
    // compare every box with a whole column of others.
    const std::size_t n = proxies_.size();
    float lo = 0, hi = 0, heights = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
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
        const Proxy& p = proxies_[i];
        for (std::uint32_t s = stripOf(p.minY), last = stripOf(p.maxY); s <= last; ++s)
            entries_.push_back(Entry{s, p.minX, i, p.trigger});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
        return x.strip != y.strip ? x.strip < y.strip : x.minX < y.minX;
    });

    const std::size_t m = entries_.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Entry& e = entries_[i];
        Proxy& p = proxies_[e.proxy];
        for (std::size_t j = i + 1; j < m && entries_[j].strip == e.strip && entries_[j].minX <= p.maxX;
             ++j) {
            if (!p.trigger && !entries_[j].trigger) continue;
            Proxy& q = proxies_[entries_[j].proxy];
            if (q.minY > p.maxY || q.maxY < p.minY || q.minZ > p.maxZ || q.maxZ < p.minZ) continue;
            if (stripOf(std::max(p.minY, q.minY)) != e.strip) continue;
            if (&p.collider->object() == &q.collider->object()) continue;
            Rigidbody* bp = bodyOf(p);
            Rigidbody* bq = bodyOf(q);
            if ((!bp && !bq) || bp == bq) continue;
            if (!(p.aligned && q.aligned)) {
                ++exactTests_;
                if (!boxesOverlap(boxes_[p.box], boxes_[q.box])) continue;
            }
            const Collider* ca = p.collider;
            const Collider* cb = q.collider;
            if (idLess(cb->objectId(), ca->objectId())) std::swap(ca, cb);
            contacts_.push_back(
                Contact{ca->objectId(), cb->objectId(), ca->liveCount(), cb->liveCount(), true});
        }
    }
    std::sort(contacts_.begin(), contacts_.end(), contactLess<Contact, Contact>);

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
