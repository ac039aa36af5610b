#include "world/palette.hpp"
#include <cmath>
#include <cstdlib>
#include "world/grid.hpp"

Palettes palettes;

namespace {

// The two HSL conversion constants of one lightness at saturation 0.75. Each stored
// figure is worked out in double from single-precision operands, then stored as single
// precision: float-only arithmetic is one unit off on the light green at 20 degrees.
struct Shade {
    float p;
    float q;
    float k;   // 6 (q - p), the slope of the rising piece
};

Shade shadeFor(float lightness)
{
    const float s = 0.75f;
    Shade shade;
    shade.q = static_cast<float>(double(lightness) + s - double(lightness) * s);
    shade.p = static_cast<float>(2.0 * lightness - shade.q);
    shade.k = static_cast<float>(6.0 * (double(shade.q) - shade.p));
    return shade;
}

// Truncated, never rounded: 255 v of 101.99 is 101.
uint8_t toByte(float v)
{
    return static_cast<uint8_t>(std::floor(255.0 * v));
}

uint8_t channel(const Shade& shade, float t)
{
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return toByte(static_cast<float>(double(shade.p) + double(shade.k) * t));
    if (2.0f * t < 1.0f) return toByte(shade.q);
    if (3.0f * t < 2.0f) {
        return toByte(static_cast<float>(double(shade.p) + 6.0 * (double(shade.q) - shade.p) * (2.0 / 3.0 - t)));
    }
    return toByte(shade.p);
}

Rgba colourFor(float lightness, float h)
{
    const Shade shade = shadeFor(lightness);
    return Rgba{channel(shade, h + 1.0f / 3.0f), channel(shade, h), channel(shade, h - 1.0f / 3.0f), 255};
}

}  // namespace

ColumnPalette paletteForHueDraw(int draw)
{
    const float h = static_cast<float>((10 + draw) / 360.0);
    return ColumnPalette{colourFor(0.68f, h), colourFor(0.60f, h), colourFor(0.52f, h)};
}

ColumnPalette makeColumnPalette()
{
    return paletteForHueDraw(std::rand() % 41);
}

void allocateColumnPalettes()
{
    std::vector<ColumnPalette>().swap(palettes.columnPalettes);
    const int width = world.worldWidth > 0 ? world.worldWidth : 0;
    palettes.columnPalettes.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) palettes.columnPalettes.push_back(makeColumnPalette());
}

void freeColumnPalettes()
{
    std::vector<ColumnPalette>().swap(palettes.columnPalettes);
}
