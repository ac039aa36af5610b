#pragma once
// Column palettes: three shades of one random orange-to-yellow hue per column.
#include <vector>
#include "base/rgba.hpp"

struct ColumnPalette {
    Rgba light;    // top faces
    Rgba medium;   // front faces
    Rgba dark;     // side faces
    friend bool operator==(const ColumnPalette&, const ColumnPalette&) = default;
};

struct Palettes {
    std::vector<ColumnPalette> columnPalettes;   // one per column of the world
};
extern Palettes palettes;

// The palette of hue 10 + draw degrees (draw 0 to 40).
ColumnPalette paletteForHueDraw(int draw);
// A palette of a random hue; takes one value of rand.
ColumnPalette makeColumnPalette();
// Replaces the palettes with worldWidth new ones, column 0 first.
void allocateColumnPalettes();
// Releases the palettes.
void freeColumnPalettes();
