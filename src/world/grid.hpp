#pragma once
// The world grid: one cell code per cell, column after column, row 0 at the bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

enum class CellCode : int32_t { Empty = 0, Block = 1, Border = 2, BlueCube = 3 };

struct World {
    int32_t worldWidth = 0;        // size of the grid in use (or of the menu backdrop)
    int32_t worldHeight = 0;
    float gravityPerMs2 = 0.0f;
    std::vector<CellCode> cells;   // worldWidth * worldHeight cells; column x starts at x * worldHeight
};
extern World world;

// A cell found by findCellInRect: found without a cell means the rectangle left the world.
struct CellHit {
    bool found = false;
    CellCode* cell = nullptr;
};

// Sets the current world size; nothing is reallocated.
void setWorldSize(int width, int height);
// Replaces the grid with one of the current size; contents undefined until filled.
void allocateWorldGrid();
// Releases the grid (no-op when there is none).
void freeWorldGrid();
// Cell (x, y) of the grid; the caller keeps x and y inside the world.
inline CellCode& cellAt(int x, int y) { return world.cells[static_cast<std::size_t>(x) * world.worldHeight + y]; }
// Whether the rectangle (x, y, w, h) lies inside the world, far edges strict.
bool inWorld(float x, float y, float w, float h);
// First cell holding code under the half-open rectangle, columns outer, rows inner; found with no cell outside the world.
CellHit findCellInRect(float x, float y, float w, float h, CellCode code);
// Smallest row from 1 up whose cell in column x is not a Block.
int groundHeight(int x);
// Block and Border are solid.
bool isSolid(CellCode code);
// Whether cell (x, y1) or (x, y2) is solid.
bool solidInColumn(int x, int y1, int y2);
// Whether cell (x1, y) or (x2, y) is solid.
bool solidInRow(int x1, int x2, int y);
