#pragma once
// BlockAllocator: a standard allocator over a store of fixed blocks. `Store` names the store by
// two static functions, `allocate(bytes)` and `deallocate(p, bytes)`; every allocator over one
// store is interchangeable, so containers can move their memory between instances freely.
#include <cstddef>
#include <limits>
#include <new>

namespace engine {

template <class T, class Store>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U, Store>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Store::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Store::deallocate(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const BlockAllocator&, const BlockAllocator<U, Store>&) noexcept {
        return true;
    }
};

}  // namespace engine
