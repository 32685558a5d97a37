#include "game/battle/PoolManager.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

engine::SceneObject* PoolManager::Root() {
    if (!m_root) m_root = &engine::scene().createObject("PoolManager");
    return m_root.get();
}

std::size_t PoolManager::Reserve(const engine::Template& prefab, std::size_t count, std::size_t most) {
    const std::string& name = prefab.rootName();
    auto& list = dictPool[name];
    std::size_t& made = made_[name];
    // A kind made only on demand (count 0, the hero's blood bar) still gets room for a few
    // instances: a later match that makes another does not grow the list in its first frame.
    if (list.capacity() < std::max(count, kRoomAtLeast)) list.reserve(std::max(count, kRoomAtLeast));
    std::size_t built = 0;
    for (; made < count && built < most; ++built) list.push_back(BuildWaiting(prefab, name));
    return built;
}

std::size_t PoolManager::ReserveSpares(const engine::Template& prefab, std::size_t count, std::size_t most,
                                       engine::SceneObject** first) {
    const std::string& name = prefab.rootName();
    auto& spares = spares_[name];
    const std::size_t made = made_[name];
    if (first) *first = nullptr;
    if (made >= count) return 0;
    const std::size_t built = std::min(count - made, most);
    // Every instance may come back at once: the waiting list has room for all of them now.
    auto& list = dictPool[name];
    if (list.capacity() < made + built) list.reserve(made + built);
    spares.reserve(spares.size() + built);
    for (std::size_t i = 0; i < built; ++i) {
        spares.push_back(BuildWaiting(prefab, name));
        if (first && i == 0) *first = spares.back().get();
    }
    return built;
}

engine::SceneObject* PoolManager::BuildWaiting(const engine::Template& prefab, const std::string& name) {
    // Built live and put away at once: the scene's lists of live parts grow now, to hold every
    // instance that may be out at the same time, and not when they are taken.
    engine::SceneObject* obj = engine::instantiate(prefab, Root());
    obj->setName(name);
    ++made_[name];
    obj->setActive(false);
    return obj;
}

engine::SceneObject* PoolManager::GetObj(const engine::Template& prefab) {
    const std::string& name = prefab.rootName();
    auto& list = dictPool[name];
    engine::SceneObject* obj = nullptr;
    // Oldest first. A vector, not a deque: its capacity stays, so steady reuse allocates nothing.
    // Entries destroyed meanwhile (a scene teardown, a Clear) are skipped over.
    while (!obj && !list.empty()) {
        obj = list.front().get();
        list.erase(list.begin());
        if (obj && obj->destroyPending()) obj = nullptr;
    }
    // Nobody waiting: a spare, where one is left, instead of a new instance.
    if (!obj) {
        if (auto spares = spares_.find(name); spares != spares_.end()) {
            auto& left = spares->second;
            while (!obj && !left.empty()) {
                obj = left.back().get();
                left.pop_back();
                if (obj && obj->destroyPending()) obj = nullptr;
            }
        }
    }
    if (!obj) {
        obj = engine::instantiate(prefab, nullptr);
        obj->setName(name);
        // Every instance made may come back at once. Making room for all of them now, in the frame
        // that pays for a new instance anyway, keeps the frames that only return one from growing
        // the list.
        const std::size_t made = ++made_[name];
        if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
    }
    obj->setActive(true);
    return obj;
}

void PoolManager::PutObj(engine::SceneObject& gameObject) {
    auto& list = dictPool[gameObject.name()];
    const engine::Ref<engine::SceneObject> ref(&gameObject);
    // What waits in a list is inactive under the pool root (only a take moves it out), so anything
    // else cannot be in one, and the list is searched only for an object that could be.
    const bool mayWait = !gameObject.activeSelf() && gameObject.parent() == m_root.get();
    auto waitsIn = [&ref](const std::vector<engine::Ref<engine::SceneObject>>& in) {
        return std::find(in.begin(), in.end(), ref) != in.end();
    };
    const auto spares = mayWait ? spares_.find(gameObject.name()) : spares_.end();
    if (mayWait && (waitsIn(list) || (spares != spares_.end() && waitsIn(spares->second)))) {
        engine::log::warn("PoolManager: {} is already in the pool; not added twice", gameObject.name());
        return;
    }
    list.push_back(ref);
    gameObject.setActive(false);
    gameObject.setParent(Root(), true);
}

void PoolManager::MakeRoom() {
    engine::SceneObject* root = Root();
    root->reserveChildren(2 * root->childCount());
}

void PoolManager::Clear(std::string_view name) {
    auto it = dictPool.find(std::string(name));
    if (it == dictPool.end()) return;
    for (auto& ref : it->second)
        if (auto* o = ref.get()) o->scene().destroy(*o);
    it->second.clear();
    if (auto spares = spares_.find(it->first); spares != spares_.end()) {
        for (auto& ref : spares->second)
            if (auto* o = ref.get()) o->scene().destroy(*o);
        spares_.erase(spares);
    }
    made_.erase(it->first);
}

void PoolManager::Clear() {
    for (auto* lists : {&dictPool, &spares_})
        for (auto& [name, list] : *lists)
            for (auto& ref : list)
                if (auto* o = ref.get()) o->scene().destroy(*o);
    dictPool.clear();
    spares_.clear();
    made_.clear();
}

std::size_t PoolManager::waiting(std::string_view name) const {
    std::size_t n = 0;
    for (const auto* lists : {&dictPool, &spares_})
        if (auto it = lists->find(std::string(name)); it != lists->end()) n += it->second.size();
    return n;
}

std::size_t PoolManager::waitingTotal() const {
    std::size_t n = 0;
    for (const auto* lists : {&dictPool, &spares_})
        for (const auto& [name, list] : *lists) n += list.size();
    return n;
}

std::size_t PoolManager::made(std::string_view name) const {
    auto it = made_.find(std::string(name));
    return it == made_.end() ? 0 : it->second;
}

std::size_t PoolManager::madeTotal() const {
    std::size_t n = 0;
    for (const auto& [name, count] : made_) n += count;
    return n;
}
