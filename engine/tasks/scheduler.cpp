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
    const std::uint32_t index = slots_.acquire(Slot{h, owner, bool(owner), false, false});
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
    {
        Slot& s = slots_.at(index);
        s.running = true;
        s.h.promise().wait = Routine::Wait::None;
        s.h.resume();
    }
    Slot& s = slots_.at(index);  // the pool may have grown while the routine ran
    s.running = false;
    auto& p = s.h.promise();
    // A routine that waits again is neither done nor stopped; an escaping exception ends the
    // routine, so it comes out done.
    if (s.h.done() || s.stopRequested) [[unlikely]] {
        if (p.exception) [[unlikely]]
            reportEscaped(p.exception);
        finish(index);
        return;
    }
    p.waitFrame = frame_;
}

void Scheduler::finish(std::uint32_t index) {
    const Routine::Handle h = slots_.at(index).h;
    if (!h) return;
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
        order_.erase(std::remove(order_.begin(), order_.end(), index), order_.end());
        slots_.recycle(index);
    }
    h.destroy();
}

void Scheduler::stop(RoutineHandle handle) {
    Slot* s = slots_.find(handle.index, handle.generation);
    if (!s || !s->h) return;
    if (s->running) {
        s->stopRequested = true;  // destroyed once it suspends
        return;
    }
    finish(handle.index);
}

bool Scheduler::running(RoutineHandle handle) const {
    const Slot* s = slots_.find(handle.index, handle.generation);
    return s && s->h;
}

void Scheduler::stopAll() {
    // A routine that is running (the caller, and any routine whose step started the caller) is only
    // marked: it is destroyed once it suspends. During the pass the others leave order_ when the pass
    // compacts it, so the pass never walks past the end of a list cleared under it.
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        Slot& s = slots_.at(i);
        if (!s.h) continue;
        if (s.running)
            s.stopRequested = true;
        else
            finish(i);
    }
}

void Scheduler::resumeDue(double dt) {
    inPass_ = true;
    compactFrom_ = order_.size();
    // Walk only what was started before the pass; slots freed during the pass are not reused until
    // it ends.
    const std::size_t count = order_.size();
    const unsigned long long frame = frame_;
    for (std::size_t k = 0; k < count; ++k) {
        passAt_ = k;
        const std::uint32_t index = order_[k];
        Slot& s = slots_.at(index);
        if (!s.h || s.running) continue;
        if (s.hasOwner && !s.owner) {
            finish(index);
            continue;
        }
        auto& p = s.h.promise();
        if (p.waitFrame >= frame) continue;  // began waiting this frame (or started during this pass)
        // A frame wait (or none) is due now; a seconds wait once its time has run down.
        if (p.wait == Routine::Wait::Seconds) {
            p.remaining -= dt;
            if (!(p.remaining <= 1e-9)) continue;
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
        if (slots_.at(index).h) order_[w++] = index;
    }
    order_.resize(w);
    for (const std::uint32_t index : pendingFree_) slots_.recycle(index);
    pendingFree_.clear();
}

}  // namespace engine
