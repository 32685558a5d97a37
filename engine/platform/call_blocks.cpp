#include "engine/platform/call_blocks.h"

#include <mutex>

#include "engine/platform/sanitizers.h"

namespace engine::call_blocks {

namespace {

constexpr bool kPooling = !kAddressSanitizer;

struct FreeBlock {
    FreeBlock* next;
};

// Plain storage with a constant initialiser: ready before any constructor runs and never torn
// down, so objects of static lifetime may give their blocks back during exit.
alignas(std::max_align_t) std::byte g_storage[kBlocks][kBlockBytes];
std::mutex g_mutex;
FreeBlock* g_free = nullptr;
std::size_t g_carved = 0;  // blocks of g_storage handed out at least once
std::size_t g_inUse = 0;

bool ours(const void* p) {
    const auto* b = static_cast<const std::byte*>(p);
    return b >= &g_storage[0][0] && b < &g_storage[0][0] + sizeof g_storage;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (kPooling && bytes <= kBlockBytes) {
        std::lock_guard lock(g_mutex);
        void* block = nullptr;
        if (g_free) {
            block = g_free;
            g_free = g_free->next;
        } else if (g_carved < kBlocks) {
            block = g_storage[g_carved++];
        }
        if (block) {
            ++g_inUse;
            return block;
        }
    }
    return ::operator new(bytes);
}

void deallocate(void* p, std::size_t /*bytes*/) noexcept {
    if (!p) return;
    if (!ours(p)) {
        ::operator delete(p);  // the unsized form: Clang offers the sized one only when asked to
        return;
    }
    std::lock_guard lock(g_mutex);
    g_free = new (p) FreeBlock{g_free};
    --g_inUse;
}

std::size_t blocksInUse() {
    std::lock_guard lock(g_mutex);
    return g_inUse;
}

}  // namespace engine::call_blocks
