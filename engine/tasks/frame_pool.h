#pragma once
// FramePool: recycles coroutine frames by size class, so starting the same kinds of routines frame
// after frame allocates nothing once warm. Blocks are never returned to the system.
// Main thread only (routines are created and destroyed on the main thread).
#include <cstddef>

namespace engine {

class FramePool {
  public:
    static void* allocate(std::size_t size);
    static void deallocate(void* p, std::size_t size) noexcept;
    /// At least `count` blocks of `size` bytes ready, so that many out at once allocate nothing.
    static void reserve(std::size_t size, std::size_t count);
    /// Heap allocations the pool has made so far (for benchmarks and tests).
    static std::size_t systemAllocations();
};

}  // namespace engine
