/*
 * Checks the memory resource that actions allocate from: live blocks must be aligned and must not
 * overlap, and a freed block must be reused within its size class. The first test holds for plain
 * heap memory too; the second needs pooling and skips itself without it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eng/actions/ActionMemory.h"

namespace {

// Size and alignment are kept because deallocate must be given the same values as allocate.
struct Block {
    void* p;
    size_t bytes;
    size_t alignment;
};

bool sanitized() { return eng::actionMemory() == std::pmr::new_delete_resource(); }

TEST(ActionMemory, LiveBlocksOfEverySizeAreAlignedAndApart) {
    // Sizes on both sides of every class edge, the largest pooled one, heap
    // sizes beyond it and an over-aligned request.
    std::vector<Block> live;
    for (size_t bytes :
         {1u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 255u, 256u, 257u, 511u, 512u, 513u, 4096u})
        for (int copy = 0; copy < 3; ++copy)
            live.push_back({eng::actionMemory()->allocate(bytes), bytes, alignof(std::max_align_t)});
    live.push_back({eng::actionMemory()->allocate(48, 64), 48, 64});
    for (size_t i = 0; i < live.size(); ++i) {
        const auto at = reinterpret_cast<uintptr_t>(live[i].p);
        EXPECT_EQ(at % live[i].alignment, 0u) << live[i].bytes << " bytes";
        // Fills each block with its own index and checks them after the last fill, so an overlap
        // shows as a foreign byte. There are 16 × 3 + 1 = 49 blocks, so each index fits in a byte.
        std::memset(live[i].p, static_cast<int>(i), live[i].bytes);
    }
    for (size_t i = 0; i < live.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(live[i].p);
        const bool intact = std::all_of(bytes, bytes + live[i].bytes,
                                        [i](unsigned char b) { return b == static_cast<unsigned char>(i); });
        EXPECT_TRUE(intact) << "block " << i << " of " << live[i].bytes << " bytes was overwritten";
    }
    for (const Block& b : live)
        eng::actionMemory()->deallocate(b.p, b.bytes, b.alignment);
}

TEST(ActionMemory, AReturnedBlockServesTheNextRequestOfItsClass) {
    if (sanitized()) GTEST_SKIP() << "the sanitizer build hands out plain heap blocks";
    std::pmr::memory_resource* pool = eng::actionMemory();
    // In steps of 16, both 40 and 48 bytes round up to 48, while 64 is a class of its own.
    void* first = pool->allocate(40);
    pool->deallocate(first, 40);
    void* again = pool->allocate(48);  // the same 16-byte class
    EXPECT_EQ(again, first);
    void* other = pool->allocate(64);
    EXPECT_NE(other, first) << "another class has blocks of its own";
    pool->deallocate(other, 64);
    pool->deallocate(again, 48);
}

}  // namespace
