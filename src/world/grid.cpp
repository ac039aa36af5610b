#include "world/grid.hpp"
// placeholder: not built yet
World world;
void setWorldSize(int, int) {}
void allocateWorldGrid() {}
void freeWorldGrid() {}
bool inWorld(float, float, float, float) { return false; }
CellHit findCellInRect(float, float, float, float, CellCode) { return {}; }
int groundHeight(int) { return 1; }
bool isSolid(CellCode) { return false; }
bool solidInColumn(int, int, int) { return false; }
bool solidInRow(int, int, int) { return false; }
