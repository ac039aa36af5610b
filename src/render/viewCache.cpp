#include "render/viewCache.hpp"
#include <cstddef>

ViewCache viewCache;

void resizeViewCache(int cols, int rows)
{
    viewCache.cols = cols > 0 ? cols : 0;
    viewCache.rows = rows > 0 ? rows : 0;
    // assign keeps the block when it is large enough, so zoom steps rarely reallocate.
    viewCache.records.assign(static_cast<std::size_t>(viewCache.cols) * viewCache.rows * viewCacheDepth, Box{});
}

void freeViewCache()
{
    std::vector<Box>().swap(viewCache.records);
    viewCache.cols = 0;
    viewCache.rows = 0;
}

Box* viewCacheCell(int cx, int cy)
{
    if (cx < 0 || cy < 0 || cx >= viewCache.cols || cy >= viewCache.rows) return nullptr;
    return &viewCache.records[(static_cast<std::size_t>(cx) * viewCache.rows + cy) * viewCacheDepth];
}
