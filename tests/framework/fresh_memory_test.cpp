// Memory backed before it is written: what the vector holds and may hold is as without it.
#include "framework/fresh_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

TEST(FreshMemoryTest, BackingTheRoomOfAVectorKeepsItsElementsAndLetsItGrow)
{
    // Above the size from which memory is backed (32 MiB), and from an element count that is not a page.
    constexpr std::size_t kAdded = (std::size_t(40) << 20) / sizeof(std::uint64_t) + 3;
    std::vector<std::uint64_t> values(5);
    std::iota(values.begin(), values.end(), 1);
    freshmemory::BackRoomFor(values, kAdded);
    ASSERT_GE(values.capacity(), 5 + kAdded);
    EXPECT_EQ(values, (std::vector<std::uint64_t> { 1, 2, 3, 4, 5 }));
    const std::uint64_t* before = values.data();
    values.resize(5 + kAdded);   // no new allocation: the room was reserved
    EXPECT_EQ(values.data(), before);
    EXPECT_EQ(values[5], 0u);
    EXPECT_EQ(values.back(), 0u);
    values.back() = 7;
    EXPECT_EQ(values.back(), 7u);

    // Ranges it leaves alone: empty, small, not on a page boundary.
    char small[100] = {};
    freshmemory::BackNow(small + 1, sizeof small - 1);
    freshmemory::BackNow(nullptr, 0);
    EXPECT_EQ(small[1], 0);
}
