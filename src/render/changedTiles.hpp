#pragma once
// What the frame recorder hands the present step (type only).
#include <cstdint>
#include <vector>

// The tiles of a frame that may differ from the frame painted before it, on whatever surface that
// was: what a display that shows the earlier frame must be sent of the later one. Tiles are 16x16
// pixels, cut short at the right and bottom borders.
struct ChangedTiles {
    int columns = 0, rows = 0;    // tiles a row of tiles, rows of tiles
    std::vector<uint8_t> tiles;   // one a tile, row by row: 1 where the frame may differ
};
