/*
 * Keeps freed coroutine frames in one linked list per size class, where allocate() looks before it
 * asks the heap; larger frames go straight to the heap and back.
 */
#include "engine/tasks/frame_pool.h"

#include <array>
#include <cstdlib>
#include <new>
#include <vector>

namespace engine {

namespace {
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // up to 4 KiB frames are pooled; larger ones use the heap

struct FreeBlock {
    // Stored inside the freed block itself, so the lists need no memory of their own.
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t systemAllocations = 0;
};

Pool& pool() {
    static Pool p;
    return p;
}
}  // namespace

void* FramePool::allocate(std::size_t size) {
    // Rounds up: 100 bytes fall in class 2, blocks of 128.
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    Pool& p = pool();
    if (cls < kClasses) {
        if (FreeBlock* b = p.heads[cls]) {
            p.heads[cls] = b->next;
            return b;
        }
        ++p.systemAllocations;
        return ::operator new(cls* kGranule);
    }
    ++p.systemAllocations;
    return ::operator new(size);
}

void FramePool::deallocate(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    // The size must give the same class as at allocation, or the block joins the wrong list.
    const std::size_t cls = (size + kGranule - 1) / kGranule;
    if (cls < kClasses) {
        Pool& p = pool();
        auto* b = static_cast<FreeBlock*>(ptr);
        b->next = p.heads[cls];
        p.heads[cls] = b;
        return;
    }
    ::operator delete(ptr);
}

void FramePool::reserve(std::size_t size, std::size_t count) {
    std::vector<void*> held;
    held.reserve(count);
    // All are held before any is freed; otherwise one block would be reused each time.
    for (std::size_t i = 0; i < count; ++i) held.push_back(allocate(size));
    for (void* p : held) deallocate(p, size);
}

std::size_t FramePool::systemAllocations() {
    return pool().systemAllocations;
}

}  // namespace engine
