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

bool idLess(ObjectId x, ObjectId y) { return x.index != y.index ? x.index < y.index : x.generation < y.generation; }

bool contactLess(const auto& x, const auto& y) {
    if (x.a != y.a) return idLess(x.a, y.a);
    return idLess(x.b, y.b);
}

Collider* colliderOf(ObjectId id) { return static_cast<Collider*>(ObjectTable::instance().lookup(id)); }

bool live(const Collider* c) { return c && c->isActiveAndEnabled() && !beingDestroyed(c->object()); }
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
    exactTests_ = 0;

    for (Collider* c : Collider::liveColliders()) {
        if (&c->object().scene() != &scene || beingDestroyed(c->object())) continue;
        const WorldBox b = c->worldBox();
        glm::vec3 ext(0);
        for (const glm::vec3& h : b.halfAxes) ext += glm::abs(h);
        if (!std::isfinite(ext.x + ext.y + ext.z + b.center.x + b.center.y + b.center.z)) continue;
        proxies_.push_back(Proxy{b.center.x - ext.x, b.center.x + ext.x, b.center.y - ext.y, b.center.y + ext.y,
                                 b.center.z - ext.z, b.center.z + ext.z, c, nullptr,
                                 static_cast<std::uint32_t>(boxes_.size()), c->isTrigger, false});
        boxes_.push_back(b);
    }

    std::sort(proxies_.begin(), proxies_.end(), [](const Proxy& x, const Proxy& y) { return x.minX < y.minX; });

    const std::size_t n = proxies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Proxy& p = proxies_[i];
        for (std::size_t j = i + 1; j < n && proxies_[j].minX <= p.maxX; ++j) {
            Proxy& q = proxies_[j];
            if (!p.trigger && !q.trigger) continue;
            if (q.minY > p.maxY || q.maxY < p.minY || q.minZ > p.maxZ || q.maxZ < p.minZ) continue;
            if (&p.collider->object() == &q.collider->object()) continue;
            Rigidbody* bp = bodyOf(p);
            Rigidbody* bq = bodyOf(q);
            if ((!bp && !bq) || bp == bq) continue;
            ++exactTests_;
            if (!boxesOverlap(boxes_[p.box], boxes_[q.box])) continue;
            ObjectId a = p.collider->objectId(), b = q.collider->objectId();
            if (idLess(b, a)) std::swap(a, b);
            contacts_.push_back(Contact{a, b, true});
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
        if (k < previous_.size() && previous_[k].a == c.a && previous_[k].b == c.b) continue;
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
        contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return !c.delivered; }),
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
