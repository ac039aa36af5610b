#pragma once
// The view cache: the mobile pieces of every cell of the view window, rebuilt each frame.
#include <vector>
#include "render/cuboid.hpp"

inline constexpr int viewCacheDepth = 10;   // records per cell: up to nine pieces and an end record

struct ViewCache {
    int cols = 0;
    int rows = 0;
    std::vector<Box> records;   // cols * rows cells of viewCacheDepth records, column after column
};
extern ViewCache viewCache;

// Reallocates the cache for cols x rows cells and clears every record.
void resizeViewCache(int cols, int rows);
// Releases the cache.
void freeViewCache();
// The records of window cell (cx, cy), relative to the window's lower-left cell.
Box* viewCacheCell(int cx, int cy);
