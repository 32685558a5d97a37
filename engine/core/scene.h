#pragma once
// Scene: the tree of scene objects and the per-frame passes over their components.
//
// Walking lists that change: the update passes walk only the components that existed when the pass
// began; components added during a pass get their first update next frame. Destruction is queued
// and flushed once, at the end of the frame (flushDestroyed), so nothing is freed while it is walked.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_runner.h"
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
    /// Room for `objects` destructions in one frame, so that queueing them allocates nothing.
    void reserveDestruction(std::size_t objects);

    // ---- passes, called by Engine::frame
    void updatePass();  // first-live notifications, then updates
    void lateUpdatePass();
    void flushDestroyed();  // end of frame

    /// Destroys everything now (scene teardown).
    void clear();

    /// A kind whose frame reads only state it keeps in a table of its own can have the update pass run
    /// that frame from there, without a call into the component: the runner, handed the states of a
    /// stretch of consecutive entries that share it, stands for their update() calls in their places
    /// in the pass (creation order), one after the other. Only for a live component already in the
    /// pass; the runner is forgotten when the component leaves the pass (switched off, destroyed), and
    /// it must not change the scene (no object switched, made or destroyed, no callback run).
    void runFrameFrom(const Component& c, FrameRunner run, void* state);
    /// Back to the component's own update() (no-op when it had no runner).
    void stopFrameRunner(const Component& c);

  private:
    friend class SceneObject;
    void registerComponent(Component* c);
    void forget(Component* c);
    // A component that turns live joins the passes' lists, one that stops being live leaves them.
    void joinPasses(Component* c);
    void leavePasses(Component* c);
    void destroyNow(SceneObject& object);
    void collectDestroy(SceneObject& object, bool callbacks);

    // Declared before the objects: components leave their lists while the objects are freed.
    SceneLiveLists live_;
    ChildList roots_;
    // The components an update pass visits, in creation order: the live ones that have not started
    // yet or may have an update (lateUpdate) of their own. A component whose type turns out to have
    // none leaves the list after its first call, so a crowd of plain components costs the passes
    // nothing; neither does a pool full of put-away instances, which leave when they stop being live
    // and come back to their place in creation order when they are taken out again.
    struct PassList {
        struct Entry {
            std::uint64_t order;   // the component's place in creation order
            Component* component;  // null: a hole, dropped at the next compaction
            FrameRunner run;       // set: the frame runs from `state` instead of component->update()
            void* state;
        };
        std::vector<Entry> entries;  // by creation order
        bool holes = false;
        // While a pass walks the list: where it is, where it stops (the entries that existed when it
        // began, with those that joined since at an earlier place in creation order), and the first
        // creation order it does not visit (components made during the pass wait for the next one).
        bool walking = false;
        std::size_t cursor = 0;
        std::size_t end = 0;
        std::uint64_t madeDuring = 0;

        void join(Component* c, std::uint64_t order);
        void leave(Component* c, std::uint64_t order);
        Entry* find(const Component* c, std::uint64_t order);
        void begin(std::uint64_t nextOrder);
        void finish();
        void clear();
    };
    PassList updates_;
    PassList lateUpdates_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<Ref<SceneObject>> flushingObjects_;  // the round being flushed (scratch)
    std::vector<Ref<Component>> flushingComponents_;
    bool clearing_ = false;
};

}  // namespace engine
