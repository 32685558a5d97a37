#pragma once
// Scheduler: runs step routines once per frame, in the order they were started.
//
// Rules (the game's timings depend on them):
// - start() runs the routine at once up to its first wait and returns its handle.
// - Each frame's pass (Engine::frame, after the component updates) resumes every routine whose wait
//   is over, in start order. A routine started during the pass runs its first step at once and is
//   resumed from the next frame on, never twice in one frame.
// - A wait begun in frame F is counted from frame F+1: nextFrame() resumes in F+1, seconds(t)
//   in the first frame whose accumulated scaled delta reaches t. A time scale of 0 freezes seconds().
// - stop(h) ends a routine (its locals are destroyed); a stale or empty handle is a no-op. A routine
//   may stop itself; it is then destroyed once it suspends.
// - An exception escaping a routine is logged at error level and ends that routine only.
// - An owner object can be given: when it is destroyed, the routine is stopped at the next pass.
// - stopAll() ends every routine; called from inside a routine, that one ends once it suspends and
//   the pass under way skips the rest.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/id_pool.h"
#include "engine/core/object.h"
#include "engine/tasks/routine.h"

namespace engine {

class SceneObject;

struct RoutineHandle {
    std::uint32_t index = 0;  // 0: empty
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle start(Routine routine, Ref<SceneObject> owner = {});
    void stop(RoutineHandle handle);
    bool running(RoutineHandle handle) const;
    void stopAll();

    /// Marks the start of frame `frame`: waits begun from now on are counted from the next frame.
    void beginFrame(unsigned long long frame) { frame_ = frame; }
    /// The routine pass: `dt` is the frame's scaled delta.
    void resumeDue(double dt);
    std::size_t count() const { return slots_.liveCount(); }
    unsigned long long frame() const { return frame_; }

  private:
    struct Slot {
        Routine::Handle h;
        Ref<SceneObject> owner;
        bool hasOwner = false;
        bool stopRequested = false;
        bool running = false;
    };
    [[gnu::always_inline]] inline void step(std::uint32_t index);
    void finish(std::uint32_t index);

    IdPool<Slot> slots_;
    std::vector<std::uint32_t> pendingFree_;  // finished during the pass: recycled after it
    std::vector<std::uint32_t> order_;        // live slots in start order
    unsigned long long frame_ = 0;
    bool inPass_ = false;
    std::size_t passAt_ = 0;       // the place in order_ the pass is resuming
    std::size_t compactFrom_ = 0;  // no routine before this place in order_ finished during the pass
};

}  // namespace engine
