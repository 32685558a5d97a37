#include "engine/tasks/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace engine {

Scheduler::Scheduler() {
    slots_.reserve(256);
    order_.reserve(256);
    pendingFree_.reserve(256);
}

Scheduler::~Scheduler() {
    stopAll();
}

RoutineHandle Scheduler::start(Routine routine, Ref<SceneObject> owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    return startSlot(h.address(), nullptr, 0, owner);
}

RoutineHandle Scheduler::startSlot(void* frame, StepFn stepFn, std::size_t size, Ref<SceneObject> owner) {
    const std::uint32_t index = slots_.acquire(
        Slot{frame, stepFn, owner, static_cast<std::uint16_t>(size), owner ? kHasOwner : std::uint8_t{0}});
    order_.push_back(index);
    const RoutineHandle handle{index, slots_.generation(index)};
    step(index);  // the first step runs at once
    return handle;
}

namespace {
[[gnu::noinline, gnu::cold]] void reportEscaped(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        log::error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::error("routine ended by an exception of unknown type");
    }
}
}  // namespace

void Scheduler::step(std::uint32_t index) {
    bool waits;
    {
        Slot& s = slots_.at(index);
        s.flags |= kRunning;
        if (const StepFn fn = s.step) {
            void* const state = s.frame;
            try {
                waits = fn(state);
            } catch (...) {
                reportEscaped(std::current_exception());
                waits = false;
            }
        } else {
            const auto h = Routine::Handle::from_address(s.frame);
            h.resume();  // it suspends saying what it waits for (see Routine::promise_type)
            // An escaping exception ends the routine, so it comes out done.
            waits = !h.done();
            if (!waits && h.promise().exception) [[unlikely]]
                reportEscaped(h.promise().exception);
        }
    }
    Slot& s = slots_.at(index);  // the pool may have grown while the routine ran
    s.flags &= std::uint8_t(~kRunning);
    // A routine that waits again is neither done nor stopped.
    if (!waits || (s.flags & kStopRequested)) [[unlikely]]
        finish(index);
}

void Scheduler::finish(std::uint32_t index) {
    const Slot ended = slots_.at(index);
    if (!ended.frame) return;
    slots_.retire(index);
    if (inPass_) {
        pendingFree_.push_back(index);  // not reused during the pass, so order_ never holds it twice
        // Where it stands in order_: the routine being resumed, one started during the pass that
        // ended in its first step, or (stopped by another) anywhere.
        std::size_t at = 0;
        if (passAt_ < order_.size() && order_[passAt_] == index)
            at = passAt_;
        else if (!order_.empty() && order_.back() == index)
            at = order_.size() - 1;
        compactFrom_ = std::min(compactFrom_, at);
    } else {
        const auto at = std::find(order_.begin(), order_.end(), index);
        if (at != order_.end()) {
            if (static_cast<std::size_t>(at - order_.begin()) < dueCount_) --dueCount_;
            order_.erase(at);
        }
        slots_.recycle(index);
    }
    if (ended.step)
        FramePool::deallocate(ended.frame, ended.stateSize);
    else
        Routine::Handle::from_address(ended.frame).destroy();
}

void Scheduler::stop(RoutineHandle handle) {
    Slot* s = slots_.find(handle.index, handle.generation);
    if (!s || !s->frame) return;
    if (s->flags & kRunning) {
        s->flags |= kStopRequested;  // destroyed once it suspends
        return;
    }
    finish(handle.index);
}

bool Scheduler::running(RoutineHandle handle) const {
    const Slot* s = slots_.find(handle.index, handle.generation);
    return s && s->frame;
}

void Scheduler::stopAll() {
    // A routine that is running (the caller, and any routine whose step started the caller) is only
    // marked: it is destroyed once it suspends. During the pass the others leave order_ when the pass
    // compacts it, so the pass never walks past the end of a list cleared under it.
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        Slot& s = slots_.at(i);
        if (!s.frame) continue;
        if (s.flags & kRunning)
            s.flags |= kStopRequested;
        else
            finish(i);
    }
}

void Scheduler::resumeDue(double dt) {
    inPass_ = true;
    compactFrom_ = order_.size();
    // Walk only what was started before this frame began: a routine started since (in this frame's
    // updates, or during the pass) began its wait in this frame. Slots freed during the pass are not
    // reused until it ends.
    const std::size_t count = std::min(dueCount_, order_.size());
    dueCount_ = 0;  // a second pass in the same frame finds nothing due
    for (std::size_t k = 0; k < count; ++k) {
        passAt_ = k;
        const std::uint32_t index = order_[k];
        Slot& s = slots_.at(index);
        if (s.flags) [[unlikely]] {
            // Finished during this pass (its slot waits here until the pass ends), running (a
            // step further up the stack), or tied to an owner.
            if (s.flags != kHasOwner) continue;
            if (!s.owner) {
                finish(index);
                continue;
            }
        }
        // A frame wait (a step routine's only kind) is due now; a seconds wait once its time has run
        // down.
        if (!s.step) {
            auto& p = Routine::Handle::from_address(s.frame).promise();
            if (p.wait == Routine::Wait::Seconds) {
                p.remaining -= dt;
                if (!(p.remaining <= 1e-9)) continue;
            }
        }
        step(index);
    }
    inPass_ = false;
    // Every slot that finished during the pass waits in pendingFree_; with none, order_ is as it was.
    if (pendingFree_.empty()) return;
    // Compact: drop finished slots; keep start order. The ones before compactFrom_ all run on.
    std::size_t w = compactFrom_;
    for (std::size_t k = compactFrom_; k < order_.size(); ++k) {
        const std::uint32_t index = order_[k];
        if (!(slots_.at(index).flags & kFree)) order_[w++] = index;
    }
    order_.resize(w);
    for (const std::uint32_t index : pendingFree_) slots_.recycle(index);
    pendingFree_.clear();
}

}  // namespace engine
