#pragma once
// BlockPool: recycled memory for the engine's small objects that come and go all match long (scene
// objects, components, their child and component lists). A freed block waits in a free list for
// the next object of its size class, so a field that keeps spawning and removing monsters settles
// at no heap allocation at all. Blocks are carved from larger chunks, which also keeps objects made
// together close in memory. Main thread only, like the object table (engine/core/object.h).
//
// Under AddressSanitizer every block comes straight from the heap instead, so a use after free is
// still caught where it happens.
#include <cstddef>
#include <new>

#include "engine/platform/block_allocator.h"

namespace engine {

namespace block_pool {
/// Memory for `bytes` (any size; beyond the largest class it is plain heap memory), aligned for
/// any ordinary type. Throws std::bad_alloc like operator new.
void* allocate(std::size_t bytes);
/// Gives back memory from allocate(bytes), with the same `bytes`.
void deallocate(void* p, std::size_t bytes) noexcept;
/// Makes sure `count` blocks for `bytes` can be handed out without a new chunk (nothing when they
/// can already, or for plain heap sizes): a match's preparation makes room for what play adds.
void reserve(std::size_t bytes, std::size_t count);
}  // namespace block_pool

/// Base that makes `new T` / `delete` of T and its subclasses use the block pool. The size the
/// pool needs comes with the sized delete, which C++ passes for the most derived type when the
/// destructor is virtual.
struct PooledAllocation {
    static void* operator new(std::size_t bytes) { return block_pool::allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { block_pool::deallocate(p, bytes); }
    // Over-aligned types are rare here; they take the ordinary aligned heap forms. The unsized
    // global delete is enough for those, and every compiler provides it without extra flags.
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
        ::operator delete(p, a);
    }
};

/// The block pool as a BlockAllocator store; PoolAllocator is the standard allocator over it, for
/// the small lists objects own.
struct BlockPoolStore {
    static void* allocate(std::size_t bytes) { return block_pool::allocate(bytes); }
    static void deallocate(void* p, std::size_t bytes) noexcept { block_pool::deallocate(p, bytes); }
};
template <class T>
using PoolAllocator = BlockAllocator<T, BlockPoolStore>;

}  // namespace engine
