#pragma once
// Large pages for the game's largest blocks: the grid and the particles of a large world.
#include <cstddef>
#include <vector>

// Blocks of this size or more (a 1500 x 1500 grid and up) are worth asking large pages for.
inline constexpr std::size_t largeBlockBytes = std::size_t(8) << 20;

// Asks the kernel to back the whole large pages within the block with large pages when they are
// first touched; a kernel without them, or one that refuses, leaves the usual pages.
void adviseLargePages(void* block, std::size_t bytes);

// Gives an empty table a block of exactly count elements, untouched and, when it is large, advised
// for large pages, so that the resize that follows faults it in a few large pages at a time.
template <class T>
void reserveLargeTable(std::vector<T>& table, std::size_t count)
{
    table.reserve(count);
    if (count * sizeof(T) >= largeBlockBytes) adviseLargePages(table.data(), count * sizeof(T));
}
