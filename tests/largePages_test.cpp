/*
 * Checks how room is reserved for large and small tables: exact capacity, no elements, and
 * large-page advice for a big one. The advice is probed by address, and that test is skipped where
 * the kernel has no large pages.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "base/largePages.hpp"
#include "pageAdvice.hpp"

TEST(LargePages, ALargeTableIsAdvisedOverEveryWholeLargePageAndStaysUntouchedUntilUsed)
{
    if (!page_advice::kernelHasLargePages()) GTEST_SKIP() << "no large pages in this kernel";
    // Just over the size worth it, in 4-byte elements as the grid's cells are.
    const std::size_t count = largeBlockBytes / sizeof(int32_t) + 1000;
    std::vector<int32_t> table;
    reserveLargeTable(table, count);
    ASSERT_EQ(table.capacity(), count);
    EXPECT_TRUE(table.empty());
    const std::uintptr_t page = std::uintptr_t(1) << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(table.data());
    const std::uintptr_t end = start + count * sizeof(int32_t);
    // Rounds the start up to a page boundary; below, the end is rounded down and one page taken
    // off. A block from 1.5 to 6.25 pages has the whole pages 2 to 5.
    const std::uintptr_t firstWhole = (start + page - 1) & ~(page - 1);
    const std::uintptr_t lastWhole = (end & ~(page - 1)) - page;
    ASSERT_LT(firstWhole, lastWhole);
    for (const std::uintptr_t at : {firstWhole, firstWhole + page - 1, lastWhole, lastWhole + page - 1}) {
        EXPECT_TRUE(page_advice::advisedForLargePages(reinterpret_cast<const void*>(at))) << std::hex << at;
    }
    // Filling it leaves what it holds as in any other table.
    table.resize(count, 7);
    // The resize stays within the reserved capacity, so the elements fill the very block that was
    // probed.
    EXPECT_EQ(table.front(), 7);
    EXPECT_EQ(table.back(), 7);
}

TEST(LargePages, ASmallTableGetsItsRoomAlone)
{
    std::vector<int32_t> table;
    reserveLargeTable(table, 1000);
    EXPECT_EQ(table.capacity(), 1000u);
    EXPECT_TRUE(table.empty());
    std::vector<int32_t> none;
    reserveLargeTable(none, 0);
    EXPECT_EQ(none.capacity(), 0u);
}
