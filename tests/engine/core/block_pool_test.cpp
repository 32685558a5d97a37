#include "engine/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // under ASan every block is plain heap memory
#else
constexpr bool kPooled = true;
#endif

// Live blocks of many sizes, freed and taken again in a mixed order, never overlap and keep what
// was written into them: a wrong size class would hand one block out twice or cut one short. Room
// made in the middle (the rest of a chunk handed to the free list, a bigger chunk) changes nothing.
TEST(BlockPool, BlocksOfEverySizeStayDistinctAlignedAndIntact) {
    const std::size_t sizes[] = {1, 8, 15, 16, 17, 40, 100, 333, 512, 1000, 1023, 1024, 1025, 5000};
    struct Live {
        std::byte* p;
        std::size_t n;
        std::uint8_t fill;
    };
    std::vector<Live> live;
    std::uint8_t fill = 1;
    auto take = [&](std::size_t n) {
        auto* p = static_cast<std::byte*>(engine::block_pool::allocate(n));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << n;
        std::memset(p, fill, n);
        live.push_back({p, n, fill++});
    };
    for (int round = 0; round < 3; ++round) {
        for (std::size_t n : sizes) {
            if (round == 1) engine::block_pool::reserve(n, 200);
            for (int k = 0; k < 20; ++k) take(n);
        }
        // Give back every other block, then take as many again.
        std::vector<Live> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2)
                engine::block_pool::deallocate(live[i].p, live[i].n);
            else
                kept.push_back(live[i]);
        }
        live = kept;
    }
    for (const Live& b : live) {
        for (std::size_t i = 0; i < b.n; ++i)
            ASSERT_EQ(static_cast<std::uint8_t>(b.p[i]), b.fill) << "block of " << b.n << " overwritten";
        engine::block_pool::deallocate(b.p, b.n);
    }
}

struct Small : engine::Component {
    int x = 1;
};
struct Large : engine::Component {
    char payload[400]{};
};

// Components are freed through a base pointer: the block must go back to the class of the type
// actually made, so the next one of that type gets it again.
TEST(BlockPool, ComponentsFreedThroughTheBaseReturnTheirOwnBlock) {
    if (!kPooled) GTEST_SKIP() << "not pooled under AddressSanitizer";
    std::unique_ptr<engine::Component> large = std::make_unique<Large>();
    void* where = large.get();
    large.reset();
    std::unique_ptr<engine::Component> small = std::make_unique<Small>();
    EXPECT_NE(static_cast<void*>(small.get()), where) << "a small component took the large block";
    std::unique_ptr<engine::Component> again = std::make_unique<Large>();
    EXPECT_EQ(static_cast<void*>(again.get()), where);
}

TEST(BlockPool, PooledListsGrowShrinkAndCopyLikeAnyVector) {
    std::vector<int, engine::PoolAllocator<int>> list;
    for (int i = 0; i < 1000; ++i) list.push_back(i);
    auto copy = list;
    list.erase(list.begin(), list.begin() + 500);
    list.shrink_to_fit();
    ASSERT_EQ(list.size(), 500u);
    EXPECT_EQ(list.front(), 500);
    EXPECT_EQ(copy.size(), 1000u);
    EXPECT_EQ(copy[999], 999);
}

}  // namespace
