#pragma once
// Polygon filling that paints exactly the pixels SDL_gfx's filledPolygonRGBA paints, but visits
// only the scanlines inside the clip rectangle and writes whole spans at once.
#include <SDL.h>
#include <cstdint>
#include "base/rgba.hpp"

// Largest corner coordinate (either sign) the fast path takes; SDL_gfx's 16.16 edge arithmetic
// stays within 32 bits up to here, farther corners go to SDL_gfx itself.
constexpr int fastFillLimit = 16383;
// 32-bit spans of at least this many bytes, on rows not in the cache, are written with streaming
// stores: a frame goes to the display once written, so each of its cache lines is spared being read
// in first. Rows painted in bands are in the cache, where plain stores are the faster.
constexpr int streamSpanBytes = 256;

// Fills the polygon of n corners on surface in colour, pixel for pixel as filledPolygonRGBA would.
void fillPolygon(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour);
// Whether fillPolygon paints these corners row by row itself rather than through SDL_gfx (which
// paints a polygon whole); only then may fillPolygonRows be given part of the rows.
bool fillTakesRows(const SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour);
// The pixel fillPolygon paints colour with on surface.
Uint32 fillPixel(const SDL_Surface* surface, Rgba colour);
// Paints the rows [firstRow, lastRow] of what fillPolygon paints in the colour of pixel (its
// fillPixel), exactly, and nothing else; for corners fillTakesRows takes, on rows in the cache.
void fillPolygonRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
                     int lastRow);
// Fills columns [x0, x1] and rows [y0, y1], both included, within the clip rectangle, as
// SDL_FillRect would; inCache: the rows are in the cache already, so none is asked for ahead.
void fillRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel, bool inCache = false);
// Writes pixel over count 32-bit pixels from span on, the whole cache lines with streaming stores.
void streamSpan(Uint32* span, int count, Uint32 pixel);
// Makes every fill written so far visible to other threads and processes; the streaming stores
// are weakly ordered, seen in order only by the thread that wrote them. Call before a frame is shown.
void finishFills();
// A polygon's edges as the span fill walks them, each stored from its upper corner (y1 < y2), the
// level ones left out, and its rows.
struct FillEdges {
    static constexpr int maxCorners = 8;
    struct Edge {
        int x1, y1, x2, y2;
    };
    Edge edges[maxCorners];
    int count = 0;
    int miny = 0, maxy = 0;
};
// The edges of n corners, n at most FillEdges::maxCorners.
FillEdges fillEdges(const int16_t* xs, const int16_t* ys, int n);
// Where row y crosses the edges, in 16.16 fixed point and ascending, as SDL_gfx works them out (an
// edge owns its upper end but not its lower one, except on the polygon's last row); their count.
// ints has room for FillEdges::maxCorners.
inline int rowCrossings(const FillEdges& edges, int y, int* ints)
{
    int count = 0;
    for (int e = 0; e < edges.count; ++e) {
        const FillEdges::Edge& d = edges.edges[e];
        if ((y >= d.y1 && y < d.y2) || (y == edges.maxy && y > d.y1 && y <= d.y2)) {
            const int at = ((65536 * (y - d.y1)) / (d.y2 - d.y1)) * (d.x2 - d.x1) + 65536 * d.x1;
            int k = count++;
            for (; k > 0 && ints[k - 1] > at; --k) ints[k] = ints[k - 1];
            ints[k] = at;
        }
    }
    return count;
}
// A 16.16 value rounded half up, as SDL_gfx rounds the ends of its spans.
inline int roundFixed(int v)
{
    return (v >> 16) + ((v & 32768) >> 15);
}
// Whether the four corners are an upright rectangle, its edges alternately level and upright.
bool isUprightRectangle(const int16_t* xs, const int16_t* ys);
// For the corners of an upright rectangle that fillTakesRows takes: the columns [x0, x1] and rows
// [y0, y1] that fillPolygon fills, then cut to the clip rectangle, or false when it fills nothing.
bool uprightFill(const int16_t* xs, const int16_t* ys, int& x0, int& x1, int& y0, int& y1);
// Whether fillPolygon of these four corners paints every pixel their outline would, in the same
// colour: an opaque upright rectangle with some height, such as every front face.
bool fillCoversOutline(const int16_t* xs, const int16_t* ys, Rgba colour);
