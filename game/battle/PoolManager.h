#pragma once
// PoolManager: keeps inactive scene objects for reuse, keyed by object name, so that a model once
// instanced is reactivated instead of built again. Pooled objects wait, inactive, under one scene
// object named "PoolManager".
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/core/ISingleton.h"

namespace engine {
class Template;
}

class PoolManager : public ISingleton<PoolManager> {
  public:
    /// An active object for `prefab`: the oldest waiting object of the template's name, or a new
    /// instance named exactly like the template. Parent and placement are left to the caller.
    engine::SceneObject* GetObj(const engine::Template& prefab);
    /// Hands an object back under its current name: deactivated, parented to the pool root with its
    /// world placement kept. An object already waiting in the pool is refused (with a warning):
    /// handing it out twice would give two owners one object.
    void PutObj(engine::SceneObject& gameObject);
    /// Builds instances of `prefab` until `count` of its name have been made (waiting or handed
    /// out), at most `most` of them in this call, and puts each straight into the pool: the takes
    /// that follow reactivate them instead of building one in the middle of play. Returns how many
    /// it built.
    std::size_t Reserve(const engine::Template& prefab, std::size_t count, std::size_t most = SIZE_MAX);
    /// Builds spare instances of `prefab` until `count` of its name have been made, at most `most` in
    /// this call. Spares wait apart from the ones handed back: a take gets one only when nobody of
    /// the name is waiting, where it would otherwise build a new instance, so the order in which
    /// waiting objects come out stays the same. `first`, when given, is set to the first one built
    /// (null when none was). Returns how many it built.
    std::size_t ReserveSpares(const engine::Template& prefab, std::size_t count, std::size_t most = SIZE_MAX,
                              engine::SceneObject** first = nullptr);
    /// Room under the pool root for twice the objects waiting there: handing objects out and
    /// taking them back then seldom has to close up the root's list of children.
    void MakeRoom();
    /// Destroys the waiting objects of one name (the name stays known), or of every name.
    void Clear(std::string_view name);
    void Clear();

    /// Objects waiting under `name`, spares included (destroyed ones too until they are next looked
    /// at).
    std::size_t waiting(std::string_view name) const;
    std::size_t waitingTotal() const;
    /// Instances built under `name` so far (reserved or made on a take), and under every name.
    std::size_t made(std::string_view name) const;
    std::size_t madeTotal() const;
    bool knows(std::string_view name) const { return dictPool.find(std::string(name)) != dictPool.end(); }

  private:
    /// The room a reserved kind's list has at least, whatever its count.
    static constexpr std::size_t kRoomAtLeast = 4;

    engine::SceneObject* Root();
    /// Builds one instance of `prefab` under the pool root, named `name`, counted as made and put
    /// away inactive.
    engine::SceneObject* BuildWaiting(const engine::Template& prefab, const std::string& name);

    engine::Ref<engine::SceneObject> m_root;
    std::unordered_map<std::string, std::vector<engine::Ref<engine::SceneObject>>> dictPool;
    std::unordered_map<std::string, std::vector<engine::Ref<engine::SceneObject>>> spares_;  // newest last
    std::unordered_map<std::string, std::size_t> made_;  // instances made per name (an upper bound)
};
