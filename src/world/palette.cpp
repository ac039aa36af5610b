#include "world/palette.hpp"
// placeholder: not built yet
Palettes palettes;
ColumnPalette paletteForHueDraw(int) { return {}; }
ColumnPalette makeColumnPalette() { return {}; }
void allocateColumnPalettes() {}
void freeColumnPalettes() {}
