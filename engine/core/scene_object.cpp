#include "engine/core/scene_object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

glm::mat4 eulerToMatrix(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    glm::mat4 m(1.0f);
    m = glm::rotate(m, r.y, glm::vec3(0, 1, 0));
    m = glm::rotate(m, r.x, glm::vec3(1, 0, 0));
    m = glm::rotate(m, r.z, glm::vec3(0, 0, 1));
    return m;
}

glm::vec3 matrixToEuler(const glm::mat3& m) {
    // m = Ry * Rx * Rz. Column-major: m[col][row].
    const float sx = -m[2][1];
    float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ && created_) owner_->notifyLive(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyPending_;
}

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::notifyLive(Component& c) {
    const bool live = c.isActiveAndEnabled();
    if (live && !c.liveNotified_) {
        c.liveNotified_ = true;
        scene_->joinPasses(&c);
        c.onEnable();
    } else if (!live && c.liveNotified_) {
        c.liveNotified_ = false;
        scene_->leavePasses(&c);
        c.onDisable();
    }
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && active_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Components may activate or deactivate other objects from onEnable/onDisable: walk by index
    // and re-read the sizes.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->created_) notifyLive(*components_[i]);
    for (std::size_t i = 0; i < children_.slotCount(); ++i)
        if (SceneObject* child = children_.slot(i)) child->refreshActive(activeInHierarchy_);
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // What changed under an inactive object was not laid out: it is, once the object shows again.
    if (active) markLayoutChanged();
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::markLayoutChanged() {
    layoutChanged_ = true;
    for (SceneObject* p = parent_; p && !p->layoutBelow_; p = p->parent_) p->layoutBelow_ = true;
}

// ---- the list of children

ChildList::~ChildList() {
    for (SceneObject* o : slots_) delete o;  // in order, as the objects were put in
}

void ChildList::closeHoles() const {
    std::size_t to = 0;
    while (slots_[to]) ++to;  // the first hole: everything before it stays where it is
    for (std::size_t from = to + 1; from < slots_.size(); ++from)
        if (SceneObject* o = slots_[from]) {
            o->slot_ = to;
            slots_[to++] = o;
        }
    slots_.resize(to);
    holes_ = 0;
}

void ChildList::push_back(std::unique_ptr<SceneObject> object) {
    // Closing the holes instead of growing keeps the list within the room it had; closing them once
    // they outnumber the objects keeps walks short, at a cost shared by the leaves that made them.
    if (holes_ && (slots_.size() == slots_.capacity() || 2 * holes_ > slots_.size())) closeHoles();
    object->slot_ = slots_.size();
    slots_.push_back(object.release());
    ++size_;
}

void ChildList::insert(std::size_t index, std::unique_ptr<SceneObject> object) {
    if (holes_) closeHoles();
    index = std::min(index, slots_.size());
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), object.release());
    ++size_;
    for (std::size_t i = index; i < slots_.size(); ++i) slots_[i]->slot_ = i;
}

std::unique_ptr<SceneObject> ChildList::take(SceneObject& object) {
    std::unique_ptr<SceneObject> owned(slots_[object.slot_]);
    slots_[object.slot_] = nullptr;
    --size_;
    ++holes_;
    // No hole is left last: back() is the last object.
    while (!slots_.empty() && !slots_.back()) {
        slots_.pop_back();
        --holes_;
    }
    return owned;
}

std::size_t ChildList::indexOf(const SceneObject& object) const {
    if (holes_) closeHoles();
    return object.slot_;
}

// ---- the hierarchy

std::size_t SceneObject::siblingIndex() const {
    return (parent_ ? parent_->children_ : scene_->roots_).indexOf(*this);
}

void SceneObject::setSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    list.insert(index, list.take(*this));
}

std::unique_ptr<SceneObject> SceneObject::detach() {
    return (parent_ ? parent_->children_ : scene_->roots_).take(*this);
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
    if (parent == this || (parent && parent->isDescendantOf(*this))) return;  // would make a cycle
    const glm::mat4 world = worldMatrix();
    auto self = detach();
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
    if (keepWorld) {
        const glm::mat4 local = parent ? parent->inverseWorld() * world : world;
        localPosition_ = glm::vec3(local[3]);
        glm::vec3 s(glm::length(glm::vec3(local[0])), glm::length(glm::vec3(local[1])),
                    glm::length(glm::vec3(local[2])));
        if (glm::determinant(glm::mat3(local)) < 0) s.x = -s.x;
        glm::mat3 rot(1.0f);
        for (int i = 0; i < 3; ++i) rot[i] = s[i] != 0 ? glm::vec3(local[i]) / s[i] : glm::vec3(0);
        localEuler_ = matrixToEuler(rot);
        rotationDirty_ = true;
        localScale_ = s;
    }
    stale_ |= kLinearStale;  // another parent, or none: what world_ was built on is gone
    markLayoutChanged();
    refreshActive(parent ? parent->activeInHierarchy_ : true);
}

SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty() && node) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (SceneObject* ch : node->children_)
            if (ch->name_ == part) {
                next = ch;
                break;
            }
        node = next;
    }
    return const_cast<SceneObject*>(node);
}

namespace {
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Out of line and cold: the formatting it brings along stays out of the transform code around it.
void SceneObject::refusePosition(const glm::vec3& p) const {
    static bool warned = false;
    if (!warned)
        log::warn("{}: refused a position that is not a finite number ({}, {}, {}); it stays where it was",
                  name(), p.x, p.y, p.z);
    warned = true;
}

glm::mat4 SceneObject::localMatrix() const {
    // The rotation is rebuilt only when the angles change. Translation, rotation and scale are put
    // together column by column, which gives the same numbers as multiplying the three matrices as
    // long as the values are finite; other values take the full product, as before.
    if (rotationDirty_) {
        rotation_ = glm::mat3(eulerToMatrix(localEuler_));
        rotationDirty_ = false;
    }
    const glm::vec3& p = localPosition_;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), p) * glm::mat4(rotation_);
        return glm::scale(m, localScale_);
    }
    glm::mat4 m;
    m[0] = glm::vec4(rotation_[0] * localScale_.x, 0.0f);
    m[1] = glm::vec4(rotation_[1] * localScale_.y, 0.0f);
    m[2] = glm::vec4(rotation_[2] * localScale_.z, 0.0f);
    m[3] = glm::vec4(p, 1.0f);
    return m;
}

namespace {
// A position that is not finite (left by keeping the world placement under a parent that cannot be
// undone) takes the whole product, out of the way of the moves.
[[gnu::cold, gnu::noinline]] glm::mat4 productWithLocal(const glm::mat4& up, const SceneObject& o) {
    return up * o.localMatrix();
}
}  // namespace

// A matrix built from a position that is not finite has columns that are not finite either: the
// object keeps kLinearStale until its position is finite again, and its columns are built again
// then. So an object whose columns are not marked stale has a finite position (a move takes only
// finite ones; keeping the world placement under another parent sets the mark), and a move alone
// needs no check of it.
//
// This object's matrix alone, its parent's being up to date: rebuilt when its own values changed or
// its parent's matrix is not the one it was built on. Under a parent, the product is formed straight
// from the local values, column by column: the same sums as parent * localMatrix(). When only the
// position and the parent's translation changed, the first three columns are those sums already, and
// only the last one is formed again (the same sums as a whole rebuild would give). That is the path
// of every walking monster and its parts, so the rest is kept apart (rebuildColumns).
[[gnu::always_inline]] inline void SceneObject::refreshOne() const {
    const glm::vec3& p = localPosition_;
    if (!parent_) {
        if (stale_ & kLinearStale) {
            rebuildColumns(nullptr);
        } else if (stale_) {
            world_[3] = glm::vec4(p, 1.0f);
            stale_ = 0;
        } else {
            return;
        }
        versions_ += kWorldCount;
        return;
    }
    const SceneObject& above = *parent_;
    const std::uint64_t seen = above.versions_;
    const std::uint64_t changed = seen ^ parentSeen_;
    if (!stale_ && !changed) return;
    const glm::mat4& up = above.world_;
    if ((stale_ & kLinearStale) || changed >= kLinearCount)
        rebuildColumns(&up);
    else
        world_[3] = up[0] * p.x + up[1] * p.y + up[2] * p.z + up[3];
    parentSeen_ = seen;
    stale_ &= kLinearStale;  // the position is seen; a position that is not finite keeps the columns marked
    versions_ += kWorldCount;
}

// The ancestors' matrices are brought up to date first, from the top down. A monster's part (its
// model, under the monster, under the battle root) is the usual case: the parent and the object are
// done here in line, and only a grandparent that may need work costs a call (a deeper tree recurses).
const glm::mat4& SceneObject::refreshWorld() const {
    if (const SceneObject* above = parent_) {
        // The grandparent first (a deeper tree the same way), then the parent and this one in line.
        if (const SceneObject* top = above->parent_; top && (top->parent_ || top->stale_))
            top->refreshWorld();
        above->refreshOne();
    }
    refreshOne();
    return world_;
}

// The whole matrix, under the parent's matrix `up` (nullptr: a root).
void SceneObject::rebuildColumns(const glm::mat4* up) const {
    const glm::vec3& p = localPosition_;
    versions_ += kLinearCount;
    if (!up) {
        world_ = localMatrix();
        stale_ = finite(p) ? 0 : kLinearStale;
        return;
    }
    if ((stale_ & kLinearStale) && !finite(p)) {
        world_ = productWithLocal(*up, *this);
        return;  // still marked
    }
    if (rotationDirty_) {
        rotation_ = glm::mat3(eulerToMatrix(localEuler_));
        rotationDirty_ = false;
    }
    const glm::mat4& m = *up;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 c = rotation_[i] * localScale_[i];
        world_[i] = m[0] * c.x + m[1] * c.y + m[2] * c.z;
    }
    stale_ &= static_cast<std::uint8_t>(~kLinearStale);
    world_[3] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
}

namespace {
// The inverse of the last parent matrix asked for, and which computation of whose matrix it is:
// the finger places the player under the same, still parent frame after frame, and the pool takes
// every object back under its root. Keyed by the object's id (never reused) and the count of its
// matrix's computations, so any change to the matrix, or another object, works it out afresh.
struct InverseSeen {
    ObjectId of;
    std::uint32_t version = 0;
    glm::mat4 inverse{1.0f};
};
InverseSeen inverseSeen;  // main thread only, like the object table
}  // namespace

const glm::mat4& SceneObject::inverseWorld() const {
    const glm::mat4& world = worldMatrix();
    if (inverseSeen.of != objectId() || inverseSeen.version != worldVersion()) {
        inverseSeen.inverse = glm::inverse(world);
        inverseSeen.of = objectId();
        inverseSeen.version = worldVersion();
    }
    return inverseSeen.inverse;
}

void SceneObject::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? glm::vec3(parent_->inverseWorld() * glm::vec4(world, 1)) : world);
}

glm::vec3 SceneObject::lossyScale() const {
    const glm::mat4& m = worldMatrix();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

Component& SceneObject::attach(std::unique_ptr<Component> component, bool runLifecycle) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(&c);
    if (runLifecycle) {
        c.created_ = true;
        c.onCreate();
        if (!c.destroyPending_) notifyLive(c);
    }
    return c;
}

void SceneObject::createTree() {
    // Every component of the subtree gets onCreate before any gets onEnable, so creation code can rely
    // on its siblings' and children's set-up.
    struct Walk {
        static void create(SceneObject& o) {
            for (std::size_t i = 0; i < o.components_.size(); ++i) {
                Component& c = *o.components_[i];
                if (c.created_) continue;
                c.created_ = true;
                c.onCreate();
            }
            for (std::size_t i = 0; i < o.children_.slotCount(); ++i)
                if (SceneObject* child = o.children_.slot(i)) create(*child);
        }
        static void enable(SceneObject& o) {
            for (std::size_t i = 0; i < o.components_.size(); ++i)
                if (!o.components_[i]->destroyPending_) o.notifyLive(*o.components_[i]);
            for (std::size_t i = 0; i < o.children_.slotCount(); ++i)
                if (SceneObject* child = o.children_.slot(i)) enable(*child);
        }
    };
    Walk::create(*this);
    Walk::enable(*this);
}

}  // namespace engine
