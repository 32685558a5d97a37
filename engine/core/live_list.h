#pragma once
// LiveList: the components of one kind that are live right now (active in the hierarchy and
// enabled), so the per-frame passes (trigger detection, draw lists) walk only those instead of the
// whole scene tree. Each Scene keeps one list per kind (Scene::live()).
//
// A component joins in onEnable and leaves in onDisable and in its destructor (scene teardown frees
// components without callbacks). Nothing here runs a callback, so a pass that walks the list and
// calls out must copy what it needs first. Main thread only.
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

inline constexpr std::size_t kNotLive = static_cast<std::size_t>(-1);

/// T keeps a `std::size_t liveSlot_ = kNotLive` and befriends LiveList<T>.
/// With `Ordered` the list keeps enable order (cameras are listed in that order); otherwise a leaving
/// item is replaced by the last one.
template <class T, bool Ordered = false>
class LiveList {
  public:
    void add(T& item) {
        if (item.liveSlot_ != kNotLive) return;
        item.liveSlot_ = items_.size();
        items_.push_back(&item);
    }
    void remove(T& item) {
        const std::size_t i = item.liveSlot_;
        if (i == kNotLive || i >= items_.size() || items_[i] != &item) return;
        if constexpr (Ordered) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            for (std::size_t k = i; k < items_.size(); ++k) items_[k]->liveSlot_ = k;
        } else {
            T* last = items_.back();
            items_[i] = last;
            last->liveSlot_ = i;
            items_.pop_back();
        }
        item.liveSlot_ = kNotLive;
    }
    std::span<T* const> items() const { return items_; }
    /// Room for `n` live items, so that joining allocates nothing until more are live at once.
    void reserve(std::size_t n) { items_.reserve(n); }
    /// How many may be live at once before joining allocates.
    std::size_t capacity() const { return items_.capacity(); }
    std::size_t size() const { return items_.size(); }

  private:
    std::vector<T*> items_;
};

}  // namespace engine
