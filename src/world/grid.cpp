#include "world/grid.hpp"

#include "base/largePages.hpp"

World world;

void setWorldSize(int width, int height)
{
    world.worldWidth = width;
    world.worldHeight = height;
}

void allocateWorldGrid()
{
    const std::size_t width = world.worldWidth > 0 ? static_cast<std::size_t>(world.worldWidth) : 0;
    const std::size_t height = world.worldHeight > 0 ? static_cast<std::size_t>(world.worldHeight) : 0;
    // A grid of the same size keeps its block, cells and all: a new game or a load of a large world
    // then spends no time faulting in fresh pages or clearing cells it sets anyway. Any other size
    // releases the old block first, so that two grids are never held at once and no block is kept
    // larger than its grid. A new block of a large grid comes in large pages: a column's cells lie 4
    // bytes apart and a row's 4 x height bytes, and laying platforms, the border and a loaded world's
    // columns then miss the address cache far less.
    if (world.cells.capacity() != width * height) {
        std::vector<CellCode>().swap(world.cells);
        reserveLargeTable(world.cells, width * height);
    }
    world.cells.resize(width * height);
}

void freeWorldGrid()
{
    std::vector<CellCode>().swap(world.cells);
}

bool inWorld(float x, float y, float w, float h)
{
    return x >= 0 && double(x) + w < world.worldWidth && y >= 0 && double(y) + h < world.worldHeight;
}

CellHit findCellInRect(float x, float y, float w, float h, CellCode code)
{
    if (!inWorld(x, y, w, h)) return {true, nullptr};
    const double right = double(x) + w;
    const double upper = double(y) + h;
    for (int i = static_cast<int>(x); i < right; ++i) {
        for (int j = static_cast<int>(y); j < upper; ++j) {
            if (cellAt(i, j) == code) return {true, &cellAt(i, j)};
        }
    }
    return {false, nullptr};
}

int groundHeight(int x)
{
    // The top row ends the search even in a loaded world that has no Border there.
    int y = 1;
    while (y < world.worldHeight - 1 && cellAt(x, y) == CellCode::Block) ++y;
    return y;
}

bool isSolid(CellCode code)
{
    return code == CellCode::Block || code == CellCode::Border;
}

// Outside the grid counts as solid: a loaded world need not have its Border frame.
static bool solidAt(int x, int y)
{
    if (x < 0 || x >= world.worldWidth || y < 0 || y >= world.worldHeight) return true;
    return isSolid(cellAt(x, y));
}

bool solidInColumn(int x, int y1, int y2)
{
    return solidAt(x, y1) || solidAt(x, y2);
}

bool solidInRow(int x1, int x2, int y)
{
    return solidAt(x1, y) || solidAt(x2, y);
}
