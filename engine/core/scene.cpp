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

void Scene::reserveDestruction(std::size_t objects) {
    destroyQueue_.reserve(objects);
    flushingObjects_.reserve(objects);
    destroyComponentQueue_.reserve(objects);
    flushingComponents_.reserve(objects);
}

void Scene::destroy(Component& component) {
    if (component.destroyPending_) return;
    destroyComponentQueue_.push_back(&component);
    // The component stops taking part at once; it is freed at the end of the frame.
    if (component.liveNotified_) {
        component.liveNotified_ = false;
        leavePasses(&component);
        component.onDisable();
    }
    component.destroyPending_ = true;
}

namespace {
SceneObject* findTagIn(SceneObject& o, std::string_view tag) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.compareTag(tag) && !o.destroyPending()) return &o;
    for (SceneObject* child : o.children())
        if (auto* f = findTagIn(*child, tag)) return f;
    return nullptr;
}
void findAllTagIn(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.compareTag(tag) && !o.destroyPending()) out.push_back(&o);
    for (SceneObject* child : o.children()) findAllTagIn(*child, tag, out);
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
        if (slash == std::string_view::npos) return r;
        if (auto* f = r->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Scene::PassList::join(Component* c, std::uint64_t order) {
    auto at = std::lower_bound(entries.begin(), entries.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    if (at != entries.end() && at->order == order) {
        *at = Entry{order, c, nullptr, nullptr};  // back into its own hole: nothing moves
        return;
    }
    const auto place = static_cast<std::size_t>(at - entries.begin());
    entries.insert(at, Entry{order, c, nullptr, nullptr});
    if (!walking) return;
    // Behind the walk: the walk moves along with the entries. Ahead of it, made before the pass
    // began: visited in this pass, as if it had been there all along.
    if (place <= cursor) {
        ++cursor;
        ++end;
    } else if (order < madeDuring) {
        ++end;
    }
}

Scene::PassList::Entry* Scene::PassList::find(const Component* c, std::uint64_t order) {
    auto at = std::lower_bound(entries.begin(), entries.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    if (at == entries.end() || at->order != order || at->component != c) return nullptr;
    return &*at;
}

void Scene::PassList::leave(Component* c, std::uint64_t order) {
    Entry* at = find(c, order);
    if (!at) return;
    *at = Entry{order, nullptr, nullptr, nullptr};
    holes = true;
}

void Scene::PassList::begin(std::uint64_t nextOrder) {
    walking = true;
    cursor = 0;
    end = entries.size();
    madeDuring = nextOrder;
}

// Drops the holes, keeping the order of the rest; never while a pass walks the list.
void Scene::PassList::finish() {
    walking = false;
    if (!holes) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.component; }),
                  entries.end());
    holes = false;
}

void Scene::PassList::clear() {
    entries.clear();
    holes = false;
    walking = false;
}

void Scene::registerComponent(Component* c) {
    c->order_ = nextOrder_++;
}

void Scene::joinPasses(Component* c) {
    if (!c->noUpdate_) updates_.join(c, c->order_);
    if (!c->noLateUpdate_) lateUpdates_.join(c, c->order_);
}

void Scene::leavePasses(Component* c) {
    updates_.leave(c, c->order_);
    lateUpdates_.leave(c, c->order_);
}

void Scene::runFrameFrom(const Component& c, FrameRunner run, void* state) {
    if (!c.liveNotified_ || !c.started_) return;
    if (PassList::Entry* e = updates_.find(&c, c.order_)) {
        e->run = run;
        e->state = state;
    }
}

void Scene::stopFrameRunner(const Component& c) {
    if (PassList::Entry* e = updates_.find(&c, c.order_)) e->run = nullptr, e->state = nullptr;
}

// The lists hold the live components (liveNotified_: onEnable delivered and not yet matched by
// onDisable); the check stays, for one that stopped being live in a way that did not tell the lists.
// An entry with a runner is live and started (it is dropped with the entry when the component
// leaves), and its frame touches neither the component nor the lists.
void Scene::updatePass() {
    PassList& list = updates_;
    list.begin(nextOrder_);
    for (; list.cursor < list.end; ++list.cursor) {
        const PassList::Entry& e = list.entries[list.cursor];
        if (e.run) {
            // The stretch of entries that share this runner, at once: nothing in it changes the list.
            const FrameRunner run = e.run;
            const PassList::Entry* const last = list.entries.data() + list.end;
            const PassList::Entry* next = &e + 1;
            while (next != last && next->run == run) ++next;
            const auto n = static_cast<std::size_t>(next - &e);
            run({reinterpret_cast<const unsigned char*>(&e.state), n, sizeof(PassList::Entry)});
            list.cursor += n - 1;
            continue;
        }
        Component* c = e.component;
        if (!c || !c->liveNotified_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->onStart();
            if (!c->liveNotified_) continue;
        }
        c->update();
        if (c->noUpdate_) list.leave(c, c->order_);
    }
    list.finish();
}

void Scene::lateUpdatePass() {
    PassList& list = lateUpdates_;
    list.begin(nextOrder_);
    for (; list.cursor < list.end; ++list.cursor) {
        Component* c = list.entries[list.cursor].component;
        if (!c || !c->liveNotified_ || !c->started_) continue;
        c->lateUpdate();
        if (c->noLateUpdate_) list.leave(c, c->order_);
    }
    list.finish();
}

void Scene::forget(Component* c) {
    leavePasses(c);
}

void Scene::collectDestroy(SceneObject& o, bool callbacks) {
    // Children first, so a component's onDestroy can still see its parent.
    for (std::size_t i = 0; i < o.children_.slotCount(); ++i)
        if (SceneObject* child = o.children_.slot(i)) collectDestroy(*child, callbacks);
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
    updates_.finish();
    lateUpdates_.finish();
}

void Scene::clear() {
    clearing_ = true;
    while (!roots_.empty()) destroyNow(*roots_.back());
    updates_.clear();
    lateUpdates_.clear();
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    clearing_ = false;
}

}  // namespace engine
