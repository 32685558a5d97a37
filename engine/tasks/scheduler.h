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
// A routine is either a coroutine (Routine) or a step routine: a plain function over a small state
// the scheduler keeps, one call a frame, for the many short routines a field runs every frame (a
// walk across the field, a tick). Both kinds follow the same rules and share one start order.
// Main thread only.
#include <cstdint>
#include <new>
#include <type_traits>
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
    /// Starts a step routine: `Step(state)` is one step. It runs at once, then once a frame (a step
    /// routine always waits one frame), until it returns false. The state is kept by the scheduler
    /// until the routine ends, so it must be small and trivially copyable: keep Ref<T> in it, never
    /// raw pointers to scene objects.
    template <auto Step, class State>
    RoutineHandle startSteps(const State& state, Ref<SceneObject> owner = {}) {
        static_assert(std::is_trivially_copyable_v<State> && std::is_trivially_destructible_v<State>);
        static_assert(std::is_invocable_r_v<bool, decltype(Step), State&>);
        void* kept = FramePool::allocate(sizeof(State));
        ::new (kept) State(state);
        return startSlot(kept, &callStep<Step, State>, sizeof(State), owner);
    }
    void stop(RoutineHandle handle);
    bool running(RoutineHandle handle) const;
    void stopAll();

    /// Marks the start of frame `frame`: waits begun from now on are counted from the next frame.
    /// The routines started so far are the ones this frame's pass may resume.
    void beginFrame(unsigned long long frame) {
        frame_ = frame;
        dueCount_ = order_.size();
    }
    /// The routine pass: `dt` is the frame's scaled delta.
    void resumeDue(double dt);
    std::size_t count() const { return slots_.liveCount(); }
    unsigned long long frame() const { return frame_; }

  private:
    using StepFn = bool (*)(void* state);
    template <auto Step, class State>
    static bool callStep(void* state) {
        return Step(*static_cast<State*>(state));
    }
    RoutineHandle startSlot(void* frame, StepFn stepFn, std::size_t size, Ref<SceneObject> owner);

    // What a slot's flags say. A free slot says kFree, so the pass tells a routine it can resume
    // at once from one test of the flags.
    static constexpr std::uint8_t kFree = 1, kHasOwner = 2, kRunning = 4, kStopRequested = 8;
    struct Slot {
        void* frame = nullptr;  // the coroutine's frame, or the step routine's state
        StepFn step = nullptr;  // a step routine's step; nullptr for a coroutine
        Ref<SceneObject> owner;
        std::uint16_t stateSize = 0;  // a step routine's state
        std::uint8_t flags = kFree;
    };
    [[gnu::always_inline]] inline void step(std::uint32_t index);
    void finish(std::uint32_t index);

    IdPool<Slot> slots_;
    std::vector<std::uint32_t> pendingFree_;  // finished during the pass: recycled after it
    std::vector<std::uint32_t> order_;        // live slots in start order
    std::size_t dueCount_ = 0;  // the routines at the front of order_ started before this frame began
    unsigned long long frame_ = 0;
    bool inPass_ = false;
    std::size_t passAt_ = 0;       // the place in order_ the pass is resuming
    std::size_t compactFrom_ = 0;  // no routine before this place in order_ finished during the pass
};

}  // namespace engine
