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

// A created component that is active and enabled has had onEnable and not yet onDisable
// (liveNotified_): that flag on the component itself turns the pooled, inactive ones away without
// reading their objects.
void Scene::updatePass() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->liveNotified_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->onStart();
            if (!c->liveNotified_) continue;
        }
        c->update();
    }
}

void Scene::lateUpdatePass() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (!c || !c->liveNotified_ || !c->started_) continue;
        c->lateUpdate();
    }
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
        auto it = std::find(components_.begin(), components_.end(), c.get());
        if (it != components_.end()) *it = nullptr;
    }
    componentsDirty_ = true;
}

void Scene::destroyNow(SceneObject& object) {
    collectDestroy(object, !clearing_);
    auto owned = object.detach();  // freed here, with its subtree and components
}

void Scene::flushDestroyed() {
    // onDestroy may queue more destruction: keep going until the queues are empty.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        auto components = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            if (c->created_) c->onDestroy();
            auto it = std::find(components_.begin(), components_.end(), c);
            if (it != components_.end()) *it = nullptr;
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                       list.end());
            componentsDirty_ = true;
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.get()) destroyNow(*o);
    }
    if (componentsDirty_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        componentsDirty_ = false;
    }
}

void Scene::clear() {
    clearing_ = true;
    while (!roots_.empty()) destroyNow(*roots_.back());
    components_.clear();
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    clearing_ = false;
}

}  // namespace engine
