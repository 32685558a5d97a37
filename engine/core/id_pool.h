#pragma once
// IdPool: slots handed out as {index, generation} pairs, the identity behind checked references
// (ObjectTable) and routine handles (Scheduler). Ending a slot moves its generation on, so a pair
// taken earlier no longer finds it, and the slot is reused by a later acquire. Index 0 is never handed
// out, so an all-zero pair is always empty; a generation that wraps skips 0 for the same reason.
//
// A slot can end at once (release) or in two steps (retire now, recycle later) for a pass that walks
// slots by index and must not meet a reused one before it is done. Main thread only.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class IdPool {
  public:
    // Nothing is allocated until the first acquire, so a pool can be set up before any code runs
    // (the object table is: no Ref read has to ask whether it exists yet).
    constexpr IdPool() = default;

    /// A slot holding `value`, the most recently recycled one if any. Returns its index; its
    /// generation is generation(index).
    std::uint32_t acquire(T value) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.empty()) slots_.emplace_back();  // slot 0, never handed out
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
            // Every slot may be freed at once (a scene torn down, a wave recycled): the free list
            // grows with the slots, in the call that grew them, not in the one that frees them.
            if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        }
        slots_[index].value = std::move(value);
        ++live_;
        return index;
    }

    /// The value of slot `index` while its generation is `generation`; nullptr otherwise.
    T* find(std::uint32_t index, std::uint32_t generation) {
        if (index == 0 || index >= slots_.size()) return nullptr;
        Slot& s = slots_[index];
        return s.generation == generation ? &s.value : nullptr;
    }
    /// find() for a pair this pool handed out (or the empty pair): slots are never taken away, so an
    /// index once handed out is always in range. Every read of a checked reference takes this way.
    T* findIssued(std::uint32_t index, std::uint32_t generation) {
        if (index == 0) return nullptr;
        Slot& s = slots_[index];
        return s.generation == generation ? &s.value : nullptr;
    }
    const T* findIssued(std::uint32_t index, std::uint32_t generation) const {
        return const_cast<IdPool*>(this)->findIssued(index, generation);
    }
    const T* find(std::uint32_t index, std::uint32_t generation) const {
        return const_cast<IdPool*>(this)->find(index, generation);
    }

    /// Ends the slot's current pair and resets its value; it is not reused until recycle(index).
    void retire(std::uint32_t index) {
        Slot& s = slots_[index];
        s.value = T{};
        if (++s.generation == 0) s.generation = 1;
        --live_;
    }
    /// Lets a retired slot be handed out again.
    void recycle(std::uint32_t index) { free_.push_back(index); }
    /// retire, then recycle.
    void release(std::uint32_t index) {
        retire(index);
        recycle(index);
    }

    std::uint32_t generation(std::uint32_t index) const { return slots_[index].generation; }
    /// The value of slot `index`, live or not (for walks by index).
    T& at(std::uint32_t index) { return slots_[index].value; }
    const T& at(std::uint32_t index) const { return slots_[index].value; }
    /// Slots made so far, slot 0 included once any was: valid indices are 1 .. size() - 1.
    std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::size_t liveCount() const { return live_; }
    void reserve(std::size_t n) {
        slots_.reserve(n);
        free_.reserve(n);
    }

  private:
    struct Slot {
        T value{};
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace engine
