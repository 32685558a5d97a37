/*
 * Pairs each live object with a slot index and generation, reusing the most recently freed slot
 * before growing the table.
 */
#include "engine/core/object.h"

namespace engine {

ObjectId ObjectTable::acquire(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].object = object;
    ++live_;
    return {index, slots_[index].generation};
}

void ObjectTable::release(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    // A repeated release of the same id stops here; otherwise the slot would be freed twice and
    // two objects could share it.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

}  // namespace engine
