#include "render/frameBands.hpp"
#include <algorithm>
#include "render/faceFill.hpp"
#include "render/faceOutline.hpp"

FrameBands frameBands;

namespace {

// Paints p as the plain calls would.
void paintWhole(SDL_Surface* surface, const BandPaint& p)
{
    if (p.painter != nullptr) {
        p.painter(surface, p, p.firstRow, p.lastRow);
        return;
    }
    if (p.rectangle) {
        fillRectangle(surface, p.left, p.right, p.firstRow, p.lastRow, p.pixel);
        return;
    }
    fillPolygon(surface, p.xs, p.ys, 4, p.colour);
    if (p.outline) outlinePolygon(surface, p.xs, p.ys, 4, p.colour);
}

// Paints what p paints within rows [firstRow, lastRow].
void paintRows(SDL_Surface* surface, const BandPaint& p, int firstRow, int lastRow)
{
    if (p.painter != nullptr) {
        p.painter(surface, p, std::max(p.firstRow, firstRow), std::min(p.lastRow, lastRow));
        return;
    }
    if (p.rectangle) {
        fillRectangle(surface, p.left, p.right, std::max(p.firstRow, firstRow), std::min(p.lastRow, lastRow), p.pixel,
                      true);
        return;
    }
    fillPolygonRows(surface, p.xs, p.ys, 4, p.pixel, firstRow, lastRow);
    if (p.outline) outlinePolygonRows(surface, p.xs, p.ys, 4, p.outlinePixel, firstRow, lastRow);
}

void record(BandPaint p, int top, int bottom)
{
    p.firstRow = std::max(top, 0);
    p.lastRow = std::min(bottom, frameBands.surface->h - 1);
    if (p.firstRow <= p.lastRow) frameBands.paints.push_back(p);
}

}  // namespace

void beginFrameBands(SDL_Surface* surface)
{
    frameBands.surface = surface;
    frameBands.whole = false;
    frameBands.paints.clear();
}

void paintFrameBands()
{
    SDL_Surface* surface = frameBands.surface;
    frameBands.surface = nullptr;
    if (surface == nullptr) return;
    const std::vector<BandPaint>& paints = frameBands.paints;
    if (frameBands.whole) {
        for (const BandPaint& p : paints) paintWhole(surface, p);
        return;
    }
    // Bands of a power of two rows, the most that fit in bandBytes, so that a row's band is a shift.
    int shift = 0;
    while ((2 << shift) * surface->pitch <= frameBands.bandBytes) ++shift;
    const int rows = 1 << shift;
    const int bands = (surface->h + rows - 1) / rows;
    // Each band's list holds the paints that reach into it, in the order they were recorded.
    std::vector<uint32_t>& start = frameBands.bandStart;
    std::vector<uint32_t>& list = frameBands.bandPaints;
    start.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (const BandPaint& p : paints) {
        for (int b = p.firstRow >> shift; b <= p.lastRow >> shift; ++b) ++start[static_cast<std::size_t>(b) + 1];
    }
    for (int b = 0; b < bands; ++b) start[b + 1] += start[b];
    list.resize(start[bands]);
    std::vector<uint32_t>& next = frameBands.bandNext;
    next.assign(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < paints.size(); ++i) {
        for (int b = paints[i].firstRow >> shift; b <= paints[i].lastRow >> shift; ++b) list[next[b]++] = i;
    }
    for (int b = 0; b < bands; ++b) {
        const int firstRow = b * rows;
        const int lastRow = std::min(firstRow + rows, surface->h) - 1;
        for (uint32_t k = start[b]; k < start[b + 1]; ++k) paintRows(surface, paints[list[k]], firstRow, lastRow);
    }
}

void paintRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel)
{
    if (surface == nullptr || surface != frameBands.surface) {
        fillRectangle(surface, x0, x1, y0, y1, pixel);
        return;
    }
    // The clip rectangle applies when it is painted.
    BandPaint p{};
    p.left = x0;
    p.right = x1;
    p.pixel = pixel;
    p.rectangle = true;
    if (x0 <= x1) record(p, y0, y1);
}

void paintOwn(SDL_Surface* surface, BandPaint p, int top, int bottom)
{
    if (surface == nullptr || p.painter == nullptr) return;
    if (surface != frameBands.surface) {
        p.firstRow = std::max(top, 0);
        p.lastRow = std::min(bottom, surface->h - 1);
        if (p.firstRow <= p.lastRow) p.painter(surface, p, p.firstRow, p.lastRow);
        return;
    }
    record(p, top, bottom);
}

void paintFace(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, Rgba colour)
{
    const bool outline = !fillCoversOutline(xs, ys, colour);
    if (surface == nullptr || surface != frameBands.surface) {
        fillPolygon(surface, xs, ys, 4, colour);
        if (outline) outlinePolygon(surface, xs, ys, 4, colour);
        return;
    }
    BandPaint p{};
    std::copy(xs, xs + 4, p.xs);
    std::copy(ys, ys + 4, p.ys);
    p.colour = colour;
    p.outline = outline;
    const bool takesRows = fillTakesRows(surface, xs, ys, 4, colour);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (takesRows && !outline && isUprightRectangle(xs, ys)) {
        // A front face: the rectangle its fill fills, and nothing when that is empty.
        if (!uprightFill(xs, ys, x0, x1, y0, y1)) return;
        p.rectangle = true;
        p.left = x0;
        p.right = x1;
        p.pixel = fillPixel(surface, colour);
        record(p, y0, y1);
        return;
    }
    if (!takesRows || (outline && !outlineTakesRows(surface, colour))) {
        frameBands.whole = true;
    } else {
        p.pixel = fillPixel(surface, colour);
        if (outline) p.outlinePixel = outlinePixel(surface, colour);
    }
    // Fills stay within the corners' rows, SDL_gfx's too; an outline's anti-aliased pixels stay
    // within them as well, and a row of margin on either side costs no more than a look into one
    // more band.
    const int top = std::min({ys[0], ys[1], ys[2], ys[3]}) - 1;
    const int bottom = std::max({ys[0], ys[1], ys[2], ys[3]}) + 1;
    record(p, top, bottom);
}
