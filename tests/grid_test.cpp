/*
 * Tests the world grid through its free functions and the shared global world: storage order,
 * resizing, the bounds test, rectangle search, ground height and solidity. The Grid fixture builds
 * an empty world of 8 columns by 10 rows before each test and releases it afterwards, so tests can
 * write cells freely. Setting the size and allocating the cells are separate steps, and a test
 * that needs cells for a new size must take both, in that order.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <utility>
#include <vector>
#include "pageAdvice.hpp"
#include "world/grid.hpp"

namespace {

// A small world, every cell Empty, released afterwards.
class Grid : public ::testing::Test {
protected:
    void SetUp() override { makeWorld(8, 10); }
    void TearDown() override
    {
        freeWorldGrid();
        setWorldSize(0, 0);
    }
    void makeWorld(int width, int height)
    {
        setWorldSize(width, height);
        allocateWorldGrid();
        for (CellCode& c : world.cells) c = CellCode::Empty;
    }
    // Column and row of a cell pointer returned by the grid.
    static std::pair<int, int> where(const CellCode* cell)
    {
        // A column's cells are adjacent, so with height 10 index 36 is column 3, row 6. The height
        // must still be the one the grid was allocated with.
        const auto index = cell - world.cells.data();
        return {static_cast<int>(index / world.worldHeight), static_cast<int>(index % world.worldHeight)};
    }
};

}  // namespace

TEST_F(Grid, CellsAreLaidOutColumnAfterColumn)
{
    ASSERT_EQ(world.cells.size(), 80u);
    EXPECT_EQ(&cellAt(0, 0), &world.cells[0]);
    EXPECT_EQ(&cellAt(0, 9), &world.cells[9]);
    EXPECT_EQ(&cellAt(1, 0), &world.cells[10]);
    EXPECT_EQ(&cellAt(7, 9), &world.cells[79]);
}

TEST_F(Grid, SetWorldSizeKeepsTheGridAndAllocateReplacesIt)
{
    cellAt(2, 3) = CellCode::Block;
    setWorldSize(3, 4);
    EXPECT_EQ(world.cells.size(), 80u);
    // The index is spelled out with the old height, 2 * 10 + 3 = 23, because the world's height is
    // already 4 here.
    EXPECT_EQ(world.cells[2 * 10 + 3], CellCode::Block);
    allocateWorldGrid();
    EXPECT_EQ(world.cells.size(), 12u);
    freeWorldGrid();
    EXPECT_TRUE(world.cells.empty());
    // Freeing an empty grid must do no harm; TearDown frees once more after this.
    freeWorldGrid();
}

TEST_F(Grid, InWorldHasStrictFarEdges)
{
    // In the world of 8 by 10, 6.5 + 1.49 = 7.99 lies inside, while 7 + 1 = 8 does not; the near
    // edges accept 0 itself.
    struct Case {
        float x, y, w, h;
        bool inside;
    } cases[] = {
        {0, 0, 0.4f, 0.9f, true},
        {-0.01f, 0, 0.4f, 0.9f, false},
        {0, -0.01f, 0.4f, 0.9f, false},
        {7, 0, 1, 1, false},        // reaches the right edge exactly
        {6.5f, 0, 1.49f, 1, true},
        {0, 9, 1, 1, false},        // reaches the top edge exactly
        {0, 8.5f, 1, 1.49f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inWorld(c.x, c.y, c.w, c.h), c.inside) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    makeWorld(1, 1);
    EXPECT_TRUE(inWorld(0, 0, 0.4f, 0.9f));
}

TEST_F(Grid, InWorldSumsInDoublePrecision)
{
    // 16777216 + 1 is 16777216 in float, which would wrongly pass the strict edge.
    setWorldSize(16777217, 10);
    EXPECT_FALSE(inWorld(16777216.0f, 0, 1, 1));
}

TEST_F(Grid, FindCellInRectSearchesColumnsThenRows)
{
    // Every cell that the rectangle overlaps, in the order it is searched.
    auto visited = [](float x, float y, float w, float h) {
        std::vector<std::pair<int, int>> order;
        // Each hit is emptied before the next search, so the same call moves on to the next match
        // until none is left.
        for (;;) {
            const CellHit hit = findCellInRect(x, y, w, h, CellCode::BlueCube);
            if (!hit.found || hit.cell == nullptr) break;
            order.push_back(where(hit.cell));
            *hit.cell = CellCode::Empty;
        }
        return order;
    };
    auto fillAll = [] {
        for (CellCode& c : world.cells) c = CellCode::BlueCube;
    };

    fillAll();
    EXPECT_EQ(visited(3, 5, 1, 1), (std::vector<std::pair<int, int>>{{3, 5}}));
    fillAll();
    // Columns 2.5 to 3.5 touch 2 and 3, and rows 5.5 to 6.5 touch 5 and 6; the whole-number
    // rectangle above ends at 4 and 6 without taking them in.
    EXPECT_EQ(visited(2.5f, 5.5f, 1, 1), (std::vector<std::pair<int, int>>{{2, 5}, {2, 6}, {3, 5}, {3, 6}}));
}

TEST_F(Grid, FindCellInRectGivesTheFirstMatchOrNone)
{
    cellAt(3, 6) = CellCode::Block;
    cellAt(2, 6) = CellCode::BlueCube;
    CellHit hit = findCellInRect(2.5f, 5.5f, 1, 1, CellCode::Block);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(where(hit.cell), std::make_pair(3, 6));
    hit = findCellInRect(2.5f, 5.5f, 1, 1, CellCode::BlueCube);
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(where(hit.cell), std::make_pair(2, 6));
    hit = findCellInRect(4.5f, 5.5f, 1, 1, CellCode::Block);
    EXPECT_FALSE(hit.found);
    EXPECT_EQ(hit.cell, nullptr);
}

TEST_F(Grid, FindCellInRectOutsideTheWorldIsFoundWithoutACell)
{
    // With no Empty cell anywhere, a found result can only come from leaving the world.
    for (CellCode& c : world.cells) c = CellCode::Block;
    const float rects[][4] = {{7, 3, 1, 1}, {-0.5f, 3, 1, 1}, {3, 9, 1, 1}, {3, -0.1f, 1, 1}};
    for (const auto& r : rects) {
        const CellHit hit = findCellInRect(r[0], r[1], r[2], r[3], CellCode::Empty);
        EXPECT_TRUE(hit.found) << r[0] << "," << r[1];
        EXPECT_EQ(hit.cell, nullptr) << r[0] << "," << r[1];
        EXPECT_FALSE(inWorld(r[0], r[1], r[2], r[3]));
    }
}

TEST_F(Grid, GroundHeightIsTheFirstNonBlockFromRowOne)
{
    cellAt(1, 0) = CellCode::Block;
    EXPECT_EQ(groundHeight(1), 1);
    cellAt(2, 0) = CellCode::Border;
    EXPECT_EQ(groundHeight(2), 1);
    for (int y = 0; y < 4; ++y) cellAt(3, y) = CellCode::Block;
    EXPECT_EQ(groundHeight(3), 4);
    cellAt(4, 1) = CellCode::Block;
    cellAt(4, 2) = CellCode::BlueCube;
    cellAt(4, 3) = CellCode::Block;
    // Row 1 is a Block and the BlueCube in row 2 ends the run; the Block above it is not reached.
    EXPECT_EQ(groundHeight(4), 2);
}

TEST_F(Grid, GroundHeightStopsAtTheTopRowOfAColumnFullOfBlocks)
{
    // A loaded world need not have its Border frame; the search must not run into the next column.
    for (int y = 0; y < 10; ++y) cellAt(7, y) = CellCode::Block;
    // Column 7 is the last one, so going past row 9 would read index 80 of an 80-cell grid.
    EXPECT_EQ(groundHeight(7), 9);
}

TEST_F(Grid, SolidityOfCellsRowsAndColumns)
{
    EXPECT_FALSE(isSolid(CellCode::Empty));
    EXPECT_TRUE(isSolid(CellCode::Block));
    EXPECT_TRUE(isSolid(CellCode::Border));
    EXPECT_FALSE(isSolid(CellCode::BlueCube));

    cellAt(2, 4) = CellCode::Block;
    cellAt(5, 7) = CellCode::BlueCube;
    EXPECT_TRUE(solidInColumn(2, 4, 6));
    // The two row bounds may come in either order, and both ends are included.
    EXPECT_TRUE(solidInColumn(2, 6, 4));
    EXPECT_FALSE(solidInColumn(2, 5, 6));
    EXPECT_FALSE(solidInColumn(5, 7, 7));
    EXPECT_TRUE(solidInRow(1, 2, 4));
    EXPECT_TRUE(solidInRow(2, 3, 4));
    EXPECT_FALSE(solidInRow(1, 3, 4));
}

TEST_F(Grid, CellsOutsideTheGridCountAsSolid)
{
    EXPECT_TRUE(solidInColumn(-1, 3, 3));
    EXPECT_TRUE(solidInColumn(8, 3, 3));
    // Rows 3 to 9 are empty; row 10 alone makes this solid.
    EXPECT_TRUE(solidInColumn(3, 3, 10));
    EXPECT_TRUE(solidInRow(3, 3, -1));
    EXPECT_FALSE(solidInRow(0, 7, 0));
}

TEST_F(Grid, ALargeGridIsAskedForInLargePages)
{
    if (!page_advice::kernelHasLargePages()) GTEST_SKIP() << "no large pages in this kernel";
    // 1500 x 1500 cells, 9 MB: the large pages within it carry the advice, and a grid of the same
    // size keeps its block and the advice.
    makeWorld(1500, 1500);
    const CellCode* block = world.cells.data();
    EXPECT_EQ(world.cells.capacity(), world.cells.size());
    // The middle is probed because the ends of the block may lie in large pages it only partly
    // fills.
    EXPECT_TRUE(page_advice::advisedForLargePages(block + world.cells.size() / 2));
    allocateWorldGrid();
    EXPECT_EQ(world.cells.data(), block);
    EXPECT_TRUE(page_advice::advisedForLargePages(block + world.cells.size() / 2));
}
