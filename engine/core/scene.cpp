#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene() = default;

Scene::~Scene() {
    clear();
}

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    std::unique_ptr<SceneObject> obj(new SceneObject(*this, std::move(name)));
    SceneObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

void Scene::destroy(SceneObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(&object);
}

void Scene::destroy(Component& component) {
    if (component.destroyPending_) return;
    destroyComponentQueue_.push_back(&component);
    // The component stops taking part at once; it is freed at the end of the frame.
    if (component.liveNotified_) {
        component.liveNotified_ = false;
        component.onDisable();
    }
    component.destroyPending_ = true;
}

namespace {
SceneObject* findTagIn(SceneObject& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.compareTag(tag) && !o.destroyPending()) return &o;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (auto* f = findTagIn(o.child(i), tag)) return f;
    return nullptr;
}
void findAllTagIn(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag(tag) && !o.destroyPending()) out.push_back(&o);
    for (std::size_t i = 0; i < o.childCount(); ++i) findAllTagIn(o.child(i), tag, out);
}
}  // namespace

SceneObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (auto* f = findTagIn(*r, tag)) return f;
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    for (auto& r : roots_) findAllTagIn(*r, tag, out);
}

SceneObject* Scene::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != rootName || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

namespace {
// Drops the entries set to nullptr, keeping the order of the rest.
void compact(std::vector<Component*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}
}  // namespace

// A created component that is active and enabled has had onEnable and not yet onDisable
// (liveNotified_): that flag on the component itself turns the pooled, inactive ones away without
// reading their objects.
void Scene::updatePass() {
    const std::size_t count = updaters_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (!c || !c->liveNotified_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->onStart();
            if (!c->liveNotified_) continue;
        }
        c->update();
        if (c->noUpdate_) {
            updaters_[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) compact(updaters_);
}

void Scene::lateUpdatePass() {
    const std::size_t count = lateUpdaters_.size();
    bool dropped = false;
    for (std::size_t i = 0; i < count && i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (!c || !c->liveNotified_ || !c->started_) continue;
        c->lateUpdate();
        if (c->noLateUpdate_) {
            lateUpdaters_[i] = nullptr;
            dropped = true;
        }
    }
    if (dropped) compact(lateUpdaters_);
}

void Scene::forget(Component* c) {
    for (auto* list : {&updaters_, &lateUpdaters_}) {
        auto it = std::find(list->begin(), list->end(), c);
        if (it != list->end()) *it = nullptr;
    }
    updatersDirty_ = true;
}

void Scene::collectDestroy(SceneObject& o, bool callbacks) {
    // Children first, so a component's onDestroy can still see its parent.
    for (std::size_t i = 0; i < o.children_.size(); ++i) collectDestroy(*o.children_[i], callbacks);
    for (auto& c : o.components_) {
        if (callbacks && c->created_) {
            if (c->liveNotified_) {
                c->liveNotified_ = false;
                c->onDisable();
            }
            c->onDestroy();
        }
        c->destroyPending_ = true;
        forget(c.get());
    }
}

void Scene::destroyNow(SceneObject& object) {
    collectDestroy(object, !clearing_);
    auto owned = object.detach();  // freed here, with its subtree and components
}

void Scene::flushDestroyed() {
    // onDestroy may queue more destruction: keep going until the queues are empty. Each round works
    // on its own copy of a queue, swapped with a scratch list, so both keep their capacity and a
    // steady stream of destruction allocates nothing.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        flushingComponents_.clear();
        flushingComponents_.swap(destroyComponentQueue_);
        for (auto& ref : flushingComponents_) {
            Component* c = ref.get();
            if (!c) continue;
            if (c->created_) c->onDestroy();
            forget(c);
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
        }
        flushingObjects_.clear();
        flushingObjects_.swap(destroyQueue_);
        for (auto& ref : flushingObjects_)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    if (updatersDirty_) {
        compact(updaters_);
        compact(lateUpdaters_);
        updatersDirty_ = false;
    }
}

void Scene::clear() {
    clearing_ = true;
    while (!roots_.empty()) destroyNow(*roots_.back());
    updaters_.clear();
    lateUpdaters_.clear();
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    clearing_ = false;
}

}  // namespace engine
