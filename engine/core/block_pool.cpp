#include "engine/core/block_pool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/sanitizers.h"

namespace engine::block_pool {

namespace {

constexpr bool kPooling = !kAddressSanitizer;

constexpr std::size_t kGranule = 16;  // every block is a multiple of this, so aligned like malloc
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGranule;
constexpr std::size_t kChunkBytes = 32 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    // The chunk being carved, per class: blocks of one size sit together.
    std::array<std::byte*, kClasses> carve{};
    std::array<std::byte*, kClasses> carveEnd{};
    std::vector<std::unique_ptr<std::byte[]>> chunks;
};

// Never destroyed: objects of static lifetime may give their memory back during exit.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

std::size_t classOf(std::size_t bytes) {
    return (bytes + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (!kPooling || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    Pool& p = pool();
    const std::size_t c = classOf(bytes);
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    const std::size_t size = (c + 1) * kGranule;
    if (static_cast<std::size_t>(p.carveEnd[c] - p.carve[c]) < size) {
        const std::size_t chunk = std::max(kChunkBytes, size);
        p.chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk));
        p.carve[c] = p.chunks.back().get();
        p.carveEnd[c] = p.carve[c] + chunk;
    }
    void* block = p.carve[c];
    p.carve[c] += size;
    return block;
}

void reserve(std::size_t bytes, std::size_t count) {
    if (!kPooling || bytes == 0 || bytes > kLargest) return;
    Pool& p = pool();
    const std::size_t c = classOf(bytes);
    const std::size_t size = (c + 1) * kGranule;
    std::size_t ready = static_cast<std::size_t>(p.carveEnd[c] - p.carve[c]) / size;
    for (FreeBlock* b = p.free[c]; b && ready < count; b = b->next) ++ready;
    if (ready >= count) return;
    // What is left of the chunk being carved goes to the free list, and a chunk with room for the
    // rest is carved from now on.
    while (static_cast<std::size_t>(p.carveEnd[c] - p.carve[c]) >= size) {
        auto* b = reinterpret_cast<FreeBlock*>(p.carve[c]);
        b->next = p.free[c];
        p.free[c] = b;
        p.carve[c] += size;
    }
    const std::size_t chunk = std::max(kChunkBytes, (count - ready) * size);
    p.chunks.push_back(std::make_unique_for_overwrite<std::byte[]>(chunk));
    p.carve[c] = p.chunks.back().get();
    p.carveEnd[c] = p.carve[c] + chunk;
}

void deallocate(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (!kPooling || bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    Pool& p = pool();
    const std::size_t c = classOf(bytes);
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.free[c];
    p.free[c] = b;
}

}  // namespace engine::block_pool
