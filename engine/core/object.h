#pragma once
// Identity of engine objects (scene objects and components) and the checked reference Ref<T>.
//
// Every Object takes a slot in one process-wide table when it is constructed; the slot's generation
// is bumped when the object is destroyed, so a Ref {index, generation} taken earlier reads as empty
// afterwards instead of dangling. A slot freed keeps its generation and is reused by later objects.
// The table is shared by every engine in the process on purpose: ids never repeat across engines, so
// a Ref can only ever find the object it was taken from. Main thread only: the table takes no lock.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/block_pool.h"
#include "engine/core/id_pool.h"

namespace engine {

class Object;

struct ObjectId {
    std::uint32_t index = 0;  // 0 is never a valid slot
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class ObjectTable {
  public:
    // The table is set up before any code runs (it allocates nothing until the first object), so a
    // Ref read is a plain look-up: no check whether the table exists yet, no call.
    [[gnu::always_inline]] inline static ObjectTable& instance();
    ObjectId acquire(Object* object) {
        const std::uint32_t index = slots_.acquire(object);
        return {index, slots_.generation(index)};
    }
    void release(ObjectId id) {
        if (slots_.find(id.index, id.generation)) slots_.release(id.index);
    }
    [[gnu::always_inline]] Object* lookup(ObjectId id) const {
        Object* const* object = slots_.findIssued(id.index, id.generation);
        return object ? *object : nullptr;
    }
    std::size_t liveCount() const { return slots_.liveCount(); }
    /// Slots made so far (live or free).
    std::size_t slotCount() const { return slots_.size(); }
    /// Room for `n` slots, so that objects up to that many do not grow the table.
    void reserve(std::size_t n) { slots_.reserve(n); }

  private:
    friend union ObjectTableStorage;
    constexpr ObjectTable() = default;
    IdPool<Object*> slots_;
};

// Where the table lives: constant-initialised, so it is there before any other static, and never
// torn down, so an object that outlives every other static (a singleton freed at exit) still gives
// its slot back to a live table.
union ObjectTableStorage {
    ObjectTable table;
    constexpr ObjectTableStorage() : table() {}
    ~ObjectTableStorage() {}
};
inline constinit ObjectTableStorage objectTableStorage;

inline ObjectTable& ObjectTable::instance() {
    return objectTableStorage.table;
}

/// Base of everything a Ref can point at. Not copyable: identity is the slot. Objects are made and
/// freed all the time (monsters, effects, panels), so their memory comes from the block pool.
class Object : public PooledAllocation {
  public:
    Object() : id_(ObjectTable::instance().acquire(this)) {}
    virtual ~Object() { ObjectTable::instance().release(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ObjectId objectId() const { return id_; }

  private:
    ObjectId id_;
};

/// A reference that reads as empty once its target is destroyed. Cheap to copy; never owns.
/// Use it for anything kept across a frame or a routine's wait.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->objectId() : ObjectId{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

    [[gnu::always_inline]] T* get() const { return static_cast<T*>(ObjectTable::instance().lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

  private:
    ObjectId id_;
};

}  // namespace engine
