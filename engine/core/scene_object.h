#pragma once
// SceneObject: a named node of the scene tree with a tag, a layer, an active flag, a transform,
// ordered children and components. The transform lives on the object itself (position in the
// parent's space, Euler rotation in degrees applied z, then x, then y, and scale).
//
// Ownership: the Scene owns root objects, every object owns its children and components.
// Destruction is deferred: destroy() marks the object and the scene frees it at the end of the frame;
// until then it stays in the tree (inactive lookups still see it), afterwards every Ref to it or its
// components reads as empty.
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/vec_lanes.h"

namespace engine {

class Scene;
class SceneObject;

/// The children of an object, or the roots of a scene, in order; the list owns them and its memory
/// is pooled. An object that leaves (a pooled object handed out, a monster destroyed) leaves a hole
/// in its place instead of moving every sibling behind it up by one: a pool root holds hundreds of
/// waiting objects, and the one handed out is the oldest of its kind, often near the front. Each
/// object knows its slot, so leaving needs no search either. The holes are closed up, keeping the
/// order, when the list is read by index, when it would otherwise have to grow, and when they come to
/// outnumber the objects; a walk over the list steps over them.
class ChildList {
  public:
    ChildList() = default;
    ~ChildList();
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size() == 0; }
    /// The i-th object in order.
    SceneObject* operator[](std::size_t i) const {
        if (holes_) closeHoles();
        return slots_[i];
    }
    /// The last object (the list is not empty).
    SceneObject* back() const { return slots_.back(); }

    /// Walks the objects in order, stepping over holes.
    class Iterator {
      public:
        SceneObject* const& operator*() const { return *at_; }
        Iterator& operator++() {
            do ++at_;
            while (at_ != end_ && !*at_);
            return *this;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

      private:
        friend class ChildList;
        Iterator(SceneObject* const* at, SceneObject* const* end) : at_(at), end_(end) {
            while (at_ != end_ && !*at_) ++at_;
        }
        SceneObject* const* at_;
        SceneObject* const* end_;
    };
    Iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }

    /// For walks whose callbacks may change the list: the slots in order, holes (nullptr) among them.
    std::size_t slotCount() const { return slots_.size(); }
    SceneObject* slot(std::size_t i) const { return slots_[i]; }

    /// Puts the object last.
    void push_back(std::unique_ptr<SceneObject> object);
    /// Puts the object at `index` in order (past the end: last).
    void insert(std::size_t index, std::unique_ptr<SceneObject> object);
    /// Takes the object (one of this list's) out; its place becomes a hole.
    std::unique_ptr<SceneObject> take(SceneObject& object);
    /// The object's place in order.
    std::size_t indexOf(const SceneObject& object) const;
    /// Room for `n` objects: that many held at once never grow the list.
    void reserve(std::size_t n) { slots_.reserve(n); }

  private:
    void closeHoles() const;
    // Reading in order closes the holes: the slots are the list's own state, not its meaning.
    mutable std::vector<SceneObject*, PoolAllocator<SceneObject*>> slots_;
    std::size_t size_ = 0;           // objects
    mutable std::size_t holes_ = 0;  // slots_.size() - size_
};

class SceneObject : public Object {
  public:
    ~SceneObject() override;

    // ---- identity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    const std::string& layer() const { return layer_; }
    void setLayer(std::string layer) { layer_ = std::move(layer); }
    Scene& scene() const { return *scene_; }

    // ---- activation
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // ---- hierarchy
    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t i) const { return *children_[i]; }
    /// The children in order, for walks.
    const ChildList& children() const { return children_; }
    /// Room for `n` children: that many never grow the list of children.
    void reserveChildren(std::size_t n) { children_.reserve(n); }
    /// Moves this object under `parent` (nullptr: a root of the scene), appended last.
    /// With keepWorld the world placement stays; otherwise the local values stay.
    void setParent(SceneObject* parent, bool keepWorld = true);
    std::size_t siblingIndex() const;
    /// Index past the end places the object last.
    void setSiblingIndex(std::size_t index);
    /// Direct child by name, or a "/"-separated path of child names ("topUI/rank"). Inactive children
    /// are found too. nullptr when absent.
    SceneObject* find(std::string_view path) const;
    bool isDescendantOf(const SceneObject& other) const;

    // ---- transform (local)
    // The setters are the per-frame path of every walk and animation: inline, and setting the value
    // an object already has (an animation holding a pose) changes no matrix.
    const glm::vec3& localPosition() const { return localPosition_; }
    /// NaN or an infinity would make the object untouchable for good (no contact test can hold):
    /// such a move is refused (logged once) and the object stays where it was.
    void setLocalPosition(const glm::vec3& p) {
        if (p == localPosition_) return;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return refusePosition(p);
        localPosition_ = p;
        stale_ |= kPositionStale;
        noteLayoutChange();
    }
    const glm::vec3& localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(const glm::vec3& degrees) {
        if (degrees == localEuler_) return;
        localEuler_ = degrees;
        rotationDirty_ = true;
        stale_ |= kLinearStale;
        noteLayoutChange();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        stale_ |= kLinearStale;
        noteLayoutChange();
    }
    // The three setters for a value in the first three lanes of a register, as the animation samples
    // it (vec_lanes.h): one four-lane compare and test each, with the same results.
    void poseLocalPosition(lanes::Lanes p) {
        if (!lanes::differ(p, localPosition_)) return;
        if (!lanes::finite(p)) return refusePosition(lanes::vec3(p));
        lanes::store(p, localPosition_);
        stale_ |= kPositionStale;
        noteLayoutChange();
    }
    void poseLocalEulerAngles(lanes::Lanes degrees) {
        if (!lanes::differ(degrees, localEuler_)) return;
        lanes::store(degrees, localEuler_);
        rotationDirty_ = true;
        stale_ |= kLinearStale;
        noteLayoutChange();
    }
    void poseLocalScale(lanes::Lanes s) {
        if (!lanes::differ(s, localScale_)) return;
        lanes::store(s, localScale_);
        stale_ |= kLinearStale;
        noteLayoutChange();
    }
    glm::mat4 localMatrix() const;

    // ---- transform (world)
    /// A root that did not change since (the battle root, read under every monster) answers here.
    const glm::mat4& worldMatrix() const {
        if (!parent_ && !stale_) return world_;
        return refreshWorld();
    }
    /// Changes whenever the world matrix is worked out again (read it after worldMatrix()): what a
    /// value kept from this object's placement is checked against.
    std::uint32_t worldVersion() const { return static_cast<std::uint32_t>(versions_); }
    /// Changes whenever the world matrix's first three columns (its turn and scale) are worked out
    /// again (read it after worldMatrix()): while it stays the same, so do they, to the bit, and a
    /// value kept from them holds.
    std::uint32_t columnsVersion() const { return static_cast<std::uint32_t>(versions_ >> 32); }
    glm::vec3 position() const { return glm::vec3(worldMatrix()[3]); }
    void setPosition(const glm::vec3& world);
    /// Scale of the world matrix's axes (lengths of its columns).
    glm::vec3 lossyScale() const;
    glm::vec3 transformPoint(const glm::vec3& local) const {
        return glm::vec3(worldMatrix() * glm::vec4(local, 1));
    }

    // ---- components
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), true);
        return ref;
    }
    /// Adds a component built elsewhere (the template instancer). With runLifecycle false the caller
    /// runs createTree() once the whole tree is ready.
    Component& attach(std::unique_ptr<Component> component, bool runLifecycle);
    std::size_t componentCount() const { return components_.size(); }
    Component& component(std::size_t i) const { return *components_[i]; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    /// This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        collectComponentsInChildren(includeInactive, out);
    }
    /// getComponentsInChildren for several types in one walk of the subtree: each list gets what
    /// its own walk would have given, in the same order.
    template <class... T>
    void collectComponentsInChildren(bool includeInactive, std::vector<T*>&... outs) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_) {
            if (c->destroyPending_) continue;
            (
                [&] {
                    if (auto* t = componentCast<T>(c.get())) outs.push_back(t);
                }(),
                ...);
        }
        for (auto& ch : children_) ch->collectComponentsInChildren(includeInactive, outs...);
    }
    /// This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    /// Runs onCreate (and onEnable where live) for every component of the subtree not yet created.
    void createTree();

    bool destroyPending() const { return destroyPending_; }

    // ---- layout marks
    // The UI layout lays out again only what changed since it last looked. A change to the local
    // values, the parent or (on becoming active) the activation marks the object as changed, and
    // every ancestor up to one already marked as having a change below it.
    bool layoutChanged() const { return layoutChanged_; }
    bool layoutChangedBelow() const { return layoutBelow_; }
    /// Marks the object as changed and the way up to the first ancestor that knows already.
    void markLayoutChanged();
    /// The layout has seen this object and everything under it.
    void clearLayoutMarks() { layoutChanged_ = layoutBelow_ = false; }
    /// The layout keeps nothing for this object (nothing under it has a rectangle: a 3D model's
    /// parts): it stays marked, so its moves cost one test and tell nobody, while a mark from below
    /// (a rectangle added, a node shown or put under it) still goes all the way up.
    void parkLayoutMarks() { layoutChanged_ = true, layoutBelow_ = false; }
    /// The layout looks under this object on every pass (its children keep changing): a mark from
    /// below stops here and goes no further up.
    void holdLayoutMarks() { layoutBelow_ = true; }

  private:
    friend class Scene;
    friend class Component;
    friend class ChildList;
    SceneObject(Scene& scene, std::string name);

    void refreshActive(bool parentActive);
    void notifyLive(Component& c);
    // A change of local values: an object already marked (every object the layout never looks at)
    // costs one test.
    void noteLayoutChange() {
        if (!layoutChanged_) markLayoutChanged();
    }
    std::unique_ptr<SceneObject> detach();
    [[gnu::cold, gnu::noinline]] void refusePosition(const glm::vec3& p) const;
    const glm::mat4& refreshWorld() const;
    [[gnu::noinline]] const glm::mat4& refreshChain() const;
    void refreshOne() const;
    bool refreshMoved() const;
    /// The inverse of worldMatrix(), kept while the matrix stays the one it was worked out from.
    const glm::mat4& inverseWorld() const;
    [[gnu::noinline]] void rebuildColumns(const glm::mat4* up) const;

    // Transform state first, together: the per-frame passes read little else of an object.
    //
    // World matrices are worked out when asked for, not pushed down the tree when something
    // moves: a change marks only the object changed (stale_), and every
    // object remembers which computation of its parent's matrix its own was built on
    // (parentSeen_ against the parent's versions_). Moving a monster thus touches the
    // monster alone, however many parts hang under it, and a part nobody looks at this frame costs
    // nothing.
    //
    // Most changes are moves: the position alone, under a parent that only moved too. Then the
    // matrix's first three columns (rotation and scale) are the ones it has, and only its translation
    // is worked out again.
    static constexpr std::uint8_t kLinearStale = 1;    // rotation, scale or the parent changed since
    static constexpr std::uint8_t kPositionStale = 2;  // the local position changed since
    //
    // The two counts of a matrix share one word, so that a child checks both with one comparison:
    // the low half counts the computations of world_, the high half the times its first three
    // columns may have changed. (Should the low half of one object ever wrap, it carries into the
    // high half, and the children take their columns afresh once: the same columns.)
    static constexpr std::uint64_t kWorldCount = 1;
    static constexpr std::uint64_t kLinearCount = std::uint64_t{1} << 32;
    SceneObject* parent_ = nullptr;
    mutable std::uint64_t versions_ = 0;  // world_'s counts of computations and of column changes
    mutable std::uint8_t stale_ = kLinearStale | kPositionStale;  // what changed since world_ was built
    mutable bool rotationDirty_ = true;                           // rotation_ no longer matches localEuler_
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool layoutChanged_ = true;  // see markLayoutChanged()
    bool layoutBelow_ = false;
    mutable std::uint64_t parentSeen_ = 0;  // the parent's versions_ world_ was built on
    glm::vec3 localPosition_{0.0f};
    glm::vec3 localEuler_{0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat3 rotation_{1.0f};  // eulerToMatrix(localEuler_) once rotationDirty_ is clear

    Scene* scene_;
    std::size_t slot_ = 0;  // where this object is in its parent's list (or the roots), holes counted
    ChildList children_;
    std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string layer_ = "Default";
};

/// Rotation matrix of Euler angles in degrees, applied about z, then x, then y.
glm::mat4 eulerToMatrix(const glm::vec3& degrees);
/// Euler angles in degrees (same convention) of a pure rotation matrix.
glm::vec3 matrixToEuler(const glm::mat3& rotation);

}  // namespace engine
