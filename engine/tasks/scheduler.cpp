#include "engine/tasks/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace engine {

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Frame;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::Wait::Seconds;
    h.promise().remaining = t;
}

Scheduler::Scheduler() {
    slots_.resize(1);  // slot 0 is the empty handle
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
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.h = h;
    s.owner = owner;
    s.hasOwner = bool(owner);
    s.stopRequested = false;
    s.running = false;
    ++live_;
    order_.push_back(index);
    const RoutineHandle handle{index, s.generation};
    step(index);  // the first step runs at once
    return handle;
}

void Scheduler::step(std::uint32_t index) {
    {
        Slot& s = slots_[index];
        s.running = true;
        s.h.promise().wait = Routine::Wait::None;
        s.h.resume();
    }
    Slot& s = slots_[index];  // the vector may have grown while the routine ran
    s.running = false;
    auto& p = s.h.promise();
    if (p.exception) {
        try {
            std::rethrow_exception(p.exception);
        } catch (const std::exception& e) {
            log::error("routine ended by an exception: {}", e.what());
        } catch (...) {
            log::error("routine ended by an exception of unknown type");
        }
        finish(index);
        return;
    }
    if (s.h.done() || s.stopRequested) {
        finish(index);
        return;
    }
    p.waitFrame = frame_;
}

void Scheduler::finish(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.h) return;
    Routine::Handle h = s.h;
    s.h = {};
    s.owner.reset();
    s.hasOwner = false;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    --live_;
    if (inPass_) {
        pendingFree_.push_back(index);  // not reused during the pass, so order_ never holds it twice
    } else {
        order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
        free_.push_back(index);
    }
    h.destroy();
}

void Scheduler::stop(RoutineHandle handle) {
    if (!handle || handle.index >= slots_.size()) return;
    Slot& s = slots_[handle.index];
    if (s.generation != handle.generation || !s.h) return;
    if (s.running) {
        s.stopRequested = true;  // destroyed once it suspends
        return;
    }
    finish(handle.index);
}

bool Scheduler::running(RoutineHandle handle) const {
    return handle && handle.index < slots_.size() && slots_[handle.index].generation == handle.generation &&
           slots_[handle.index].h;
}

void Scheduler::stopAll() {
    for (std::uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].h && !slots_[i].running) finish(i);
    order_.clear();
}

void Scheduler::resumeDue(double dt) {
    inPass_ = true;
    // Walk only what was started before the pass; slots freed during the pass are not reused until
    // it ends.
    const std::size_t count = order_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t index = order_[k];
        Slot& s = slots_[index];
        if (!s.h || s.running) continue;
        if (s.hasOwner && !s.owner) {
            finish(index);
            continue;
        }
        auto& p = s.h.promise();
        if (p.waitFrame >= frame_) continue;  // began waiting this frame (or started during this pass)
        bool due = false;
        if (p.wait == Routine::Wait::Frame) {
            due = true;
        } else if (p.wait == Routine::Wait::Seconds) {
            p.remaining -= dt;
            due = p.remaining <= 1e-9;
        } else {
            due = true;
        }
        if (due) step(index);
    }
    inPass_ = false;
    // Compact: drop finished slots; keep start order.
    std::size_t w = 0;
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const std::uint32_t index = order_[k];
        if (slots_[index].h) order_[w++] = index;
    }
    order_.resize(w);
    free_.insert(free_.end(), pendingFree_.begin(), pendingFree_.end());
    pendingFree_.clear();
}

}  // namespace engine
