#include "render/gfxShapes.hpp"
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include "render/frameBands.hpp"

namespace {

enum Shape : uint32_t { RowLine, Disc, Ring, Box };

// Paints the shape p.item of p's fields within rows [firstRow, lastRow]: SDL_gfx clips to the clip
// rectangle, which is cut to those rows for the call.
void paintShapeRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    const SDL_Rect whole = surface->clip_rect;
    const int top = std::max<int>(firstRow, whole.y), bottom = std::min<int>(lastRow, whole.y + whole.h - 1);
    if (top > bottom) return;
    // Set in place: the surface may be a band's, whose rows alone are memory.
    surface->clip_rect.y = static_cast<Sint16>(top);
    surface->clip_rect.h = static_cast<Uint16>(bottom - top + 1);
    switch (p.item) {
    case RowLine:
        lineColor(surface, p.xs[0], p.ys[0], p.xs[1], p.ys[0], p.pixel);
        break;
    case Disc:
        filledCircleColor(surface, p.xs[0], p.ys[0], p.xs[1], p.pixel);
        break;
    case Ring:
        aacircleColor(surface, p.xs[0], p.ys[0], p.xs[1], p.pixel);
        break;
    case Box:
        boxColor(surface, p.xs[0], p.ys[0], p.xs[1], p.ys[1], p.pixel);
        break;
    }
    surface->clip_rect = whole;
}

// Paints or records shape over columns [left, right] and rows [top, bottom], which hold all it paints.
void paintShape(SDL_Surface* surface, Shape shape, Sint16 x, Sint16 y, Sint16 size, Uint32 colour, int left, int right,
                int top, int bottom)
{
    BandPaint p{};
    p.painter = paintShapeRows;
    p.item = shape;
    p.xs[0] = x;
    p.ys[0] = y;
    p.xs[1] = size;
    p.pixel = colour;
    paintOwn(surface, p, left, right, top, bottom);
}

}  // namespace

void paintRowLine(SDL_Surface* surface, Sint16 x0, Sint16 x1, Sint16 y, Uint32 colour)
{
    paintShape(surface, RowLine, x0, y, x1, colour, std::min(x0, x1), std::max(x0, x1), y, y);
}

void paintDisc(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 colour)
{
    paintShape(surface, Disc, x, y, r, colour, x - r, x + r, y - r, y + r);
}

void paintBox(SDL_Surface* surface, Sint16 x0, Sint16 y0, Sint16 x1, Sint16 y1, Uint32 colour)
{
    BandPaint p{};
    p.painter = paintShapeRows;
    p.item = Box;
    p.xs[0] = x0, p.ys[0] = y0, p.xs[1] = x1, p.ys[1] = y1;
    p.pixel = colour;
    paintOwn(surface, p, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1));
}

void paintRing(SDL_Surface* surface, Sint16 x, Sint16 y, Sint16 r, Uint32 colour)
{
    // Its anti-aliased pixels stay within the radius; a pixel of margin costs nothing.
    paintShape(surface, Ring, x, y, r, colour, x - r - 1, x + r + 1, y - r - 1, y + r + 1);
}
