#pragma once
// Memory for the small objects of a native call that another thread may let go of: a rewarded
// video's listeners, which the ad service's thread drops once it has answered. A few blocks kept in
// the program's own storage are taken and given back under a lock, so a request made in play costs
// no heap allocation. An object too large for a block, or one beyond the blocks kept, takes
// ordinary heap memory.
//
// Under AddressSanitizer every object comes straight from the heap, so a use after free is still
// caught where it happens.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "engine/platform/block_allocator.h"

namespace engine::call_blocks {

inline constexpr std::size_t kBlockBytes = 128;
inline constexpr std::size_t kBlocks = 64;

/// Memory for `bytes`, aligned for any ordinary type. Any thread. Throws std::bad_alloc like
/// operator new.
void* allocate(std::size_t bytes);
/// Gives back memory from allocate(bytes), with the same `bytes`. Any thread.
void deallocate(void* p, std::size_t bytes) noexcept;
/// Blocks handed out now (tests).
std::size_t blocksInUse();

struct Store {
    static void* allocate(std::size_t bytes) { return call_blocks::allocate(bytes); }
    static void deallocate(void* p, std::size_t bytes) noexcept { call_blocks::deallocate(p, bytes); }
};
template <class T>
using Allocator = BlockAllocator<T, Store>;

/// std::make_shared over the blocks: the object and its count share one block.
template <class T, class... A>
std::shared_ptr<T> makeShared(A&&... args) {
    return std::allocate_shared<T>(Allocator<T>{}, std::forward<A>(args)...);
}

}  // namespace engine::call_blocks
