#pragma once
// Scene: the tree of scene objects and the per-frame passes over their components.
//
// Walking lists that change: the update passes walk only the components that existed when the pass
// began; components added during a pass get their first update next frame. Destruction is queued
// and flushed once, at the end of the frame (flushDestroyed), so nothing is freed while it is walked.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/live_list.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {

class Camera;
class Canvas;
class Collider;
class MeshRenderer;
class ParticleSystem;
class TextLabel3D;

/// The components of each kind that are live in one scene, kept by the kinds themselves (they join
/// in onEnable and leave in onDisable or their destructor): the trigger pass, the draw lists, the UI
/// layout and the pointer walk read these, so two scenes (two engines) never see each other's.
struct SceneLiveLists {
    LiveList<Collider> colliders;
    LiveList<Camera, true> cameras;  // in the order they became live
    LiveList<MeshRenderer> meshRenderers;
    LiveList<TextLabel3D> labels;
    LiveList<ParticleSystem> particleSystems;
    // Canvases in draw order (sortingOrder, then the order they became live). Refs, because a scene
    // torn down at once sends no onDisable; `canvasesLive` is rebuilt from them on each read.
    std::vector<Ref<Canvas>> canvases;
    std::vector<Canvas*> canvasesLive;
};

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Creates an empty, active object under `parent` (nullptr: a root), placed last.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    /// Queues the object (and its subtree) for destruction at the end of the frame. Idempotent.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    /// First active object with the tag, depth first over the roots in order; nullptr when none.
    SceneObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    /// A root object by name, then a path below it ("Canvas/choosePanel/startBtn").
    SceneObject* findPath(std::string_view path) const;

    std::size_t rootCount() const { return roots_.size(); }
    SceneObject& root(std::size_t i) const { return *roots_[i]; }

    /// The live components of the kinds the engine's passes walk.
    SceneLiveLists& live() { return live_; }
    const SceneLiveLists& live() const { return live_; }

    /// True while some object waits for the end-of-frame destruction (destroy() was called on it).
    bool destroyQueued() const { return !destroyQueue_.empty(); }

    // ---- passes, called by Engine::frame
    void updatePass();  // first-live notifications, then updates
    void lateUpdatePass();
    void flushDestroyed();  // end of frame

    /// Destroys everything now (scene teardown).
    void clear();

  private:
    friend class SceneObject;
    void registerComponent(Component* c) {
        updaters_.push_back(c);
        lateUpdaters_.push_back(c);
    }
    void forget(Component* c);
    void destroyNow(SceneObject& object);
    void collectDestroy(SceneObject& object, bool callbacks);

    // Declared before the objects: components leave their lists while the objects are freed.
    SceneLiveLists live_;
    ChildList roots_;
    // The components the update passes visit, in creation order: those that have not started yet or
    // may have an update (lateUpdate) of their own. A component whose type turns out to have none
    // leaves the list after its first call, so a crowd of plain components costs the passes nothing.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    bool updatersDirty_ = false;  // destruction set entries to nullptr: compact after the flush
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<Ref<SceneObject>> flushingObjects_;  // the round being flushed (scratch)
    std::vector<Ref<Component>> flushingComponents_;
    bool clearing_ = false;
};

}  // namespace engine
