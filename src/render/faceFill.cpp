#include "render/faceFill.hpp"
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(wchar_t) == sizeof(Uint32), "spans of 32-bit pixels are filled as wide characters");

namespace {

constexpr int maxCorners = FillEdges::maxCorners;

}  // namespace

void streamSpan(Uint32* span, int count, Uint32 pixel)
{
#if defined(__SSE2__)
    for (; count > 0 && (reinterpret_cast<std::uintptr_t>(span) & 63) != 0; --count) *span++ = pixel;
    const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
    for (; count >= 16; count -= 16, span += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(span), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(span + 4), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(span + 8), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(span + 12), four);
    }
#endif
    for (; count > 0; --count) *span++ = pixel;
}

namespace {

// 32-bit spans of at most this many pixels are written in line: up to here a call into the C
// library costs more than the stores (the faces of terrain blocks and particles are all such).
constexpr int inlineSpanPixels = 64;

// Writes pixel over count 32-bit pixels from span on, for count up to inlineSpanPixels, in stores
// of four pixels, the last one ending on the span's last pixel and overlapping its forerunner.
inline void writeShortSpan(Uint32* span, int count, Uint32 pixel)
{
#if defined(__SSE2__)
    if (count >= 4) {
        const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
        for (int i = 0; i + 4 < count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(span + i), four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(span + count - 4), four);
        return;
    }
#endif
    for (int i = 0; i < count; ++i) span[i] = pixel;
}

// Writes pixel over count 32-bit pixels from span on, a row within the clip rectangle.
void writeSpan32(Uint32* span, int count, Uint32 pixel, bool inCache)
{
    if (count <= inlineSpanPixels) {
        writeShortSpan(span, count, pixel);
    } else if (!inCache && count * 4 >= streamSpanBytes) {
        streamSpan(span, count, pixel);
    } else {
        // The C library's wide fill is the fastest 32-bit fill at hand for long spans.
        std::wmemset(reinterpret_cast<wchar_t*>(span), static_cast<wchar_t>(pixel), static_cast<std::size_t>(count));
    }
}

// Writes pixel over [xa, xb] of row y; the span is already within the clip rectangle. inCache: the
// row is in the cache, where plain stores are the faster; else wide spans go past the caches.
void writeSpan(SDL_Surface* surface, int xa, int xb, int y, Uint32 pixel, bool inCache)
{
    Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    const int count = xb - xa + 1;
    switch (surface->format->BytesPerPixel) {
    case 4:
        writeSpan32(reinterpret_cast<Uint32*>(row) + xa, count, pixel, inCache);
        break;
    case 2:
        std::fill_n(reinterpret_cast<Uint16*>(row) + xa, count, static_cast<Uint16>(pixel));
        break;
    case 1:
        std::memset(row + xa, static_cast<int>(pixel & 0xFF), static_cast<std::size_t>(count));
        break;
    default: {
        SDL_Rect r{static_cast<Sint16>(xa), static_cast<Sint16>(y), static_cast<Uint16>(count), 1};
        SDL_FillRect(surface, &r, pixel);
        break;
    }
    }
}

// Fills columns [xa, xb] of rows top to bottom, all within the clip rectangle. Narrow runs of
// rows lie a whole screen width apart in memory: unless the rows are in the cache already, each
// row written asks for the one a dozen rows below, so that waiting for memory overlaps with the
// writing instead of following it.
void writeRows(SDL_Surface* surface, int xa, int xb, int top, int bottom, Uint32 pixel, bool inCache = false)
{
    constexpr int rowsAhead = 12;
    constexpr int narrowBytes = 512;   // wider runs are streamed well enough without help
    const int bpp = surface->format->BytesPerPixel;
    const bool ask = !inCache && (xb - xa + 1) * bpp <= narrowBytes;
    if (bpp == 4 && !ask) {
        // The spans of a rectangle are one width one pitch apart: the row's place is only stepped.
        Uint8* row = static_cast<Uint8*>(surface->pixels) + top * surface->pitch + xa * 4;
        const int count = xb - xa + 1;
        if (count <= inlineSpanPixels) {
            for (int y = top; y <= bottom; ++y, row += surface->pitch) {
                writeShortSpan(reinterpret_cast<Uint32*>(row), count, pixel);
            }
        } else {
            for (int y = top; y <= bottom; ++y, row += surface->pitch) {
                writeSpan32(reinterpret_cast<Uint32*>(row), count, pixel, inCache);
            }
        }
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        if (ask && y + rowsAhead <= bottom) {
            const char* row = static_cast<const char*>(surface->pixels) + (y + rowsAhead) * surface->pitch;
            for (int at = xa * bpp; at < (xb + 1) * bpp; at += 64) __builtin_prefetch(row + at, 1);
            __builtin_prefetch(row + (xb + 1) * bpp - 1, 1);
        }
        writeSpan(surface, xa, xb, y, pixel, inCache);
    }
}

void fillRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
              int lastRow, bool inCache);

}  // namespace

void fillRectangle(SDL_Surface* surface, int x0, int x1, int y0, int y1, Uint32 pixel, bool inCache)
{
    if (surface == nullptr) return;
    const SDL_Rect& clip = surface->clip_rect;
    x0 = std::max(x0, int(clip.x));
    x1 = std::min(x1, clip.x + clip.w - 1);
    y0 = std::max(y0, int(clip.y));
    y1 = std::min(y1, clip.y + clip.h - 1);
    if (x0 > x1 || y0 > y1) return;
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    writeRows(surface, x0, x1, y0, y1, pixel, inCache);
    if (locked) SDL_UnlockSurface(surface);
}

void finishFills()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

bool isUprightRectangle(const int16_t* xs, const int16_t* ys)
{
    return (xs[0] == xs[1] && ys[1] == ys[2] && xs[2] == xs[3] && ys[3] == ys[0]) ||
           (ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0]);
}

bool uprightFill(const int16_t* xs, const int16_t* ys, int& x0, int& x1, int& y0, int& y1)
{
    // Every front face: the upright edges cover all rows from top to bottom, both included, and
    // each row runs from the left edge to the right one, both included.
    x0 = std::min(xs[0], xs[2]);
    x1 = std::max(xs[0], xs[2]);
    y0 = std::min(ys[0], ys[2]);
    y1 = std::max(ys[0], ys[2]);
    return y0 < y1;
}

bool fillCoversOutline(const int16_t* xs, const int16_t* ys, Rgba colour)
{
    // The rectangle's fill takes its closed extent, which holds every pixel of its edges.
    return colour.a == 255 && isUprightRectangle(xs, ys) && ys[0] != ys[2];
}

bool fillTakesRows(const SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour)
{
    if (surface == nullptr || xs == nullptr || ys == nullptr || n < 3) return true;   // paints nothing
    bool fast = colour.a == 255 && n <= maxCorners && surface->format->BytesPerPixel >= 1 &&
                surface->format->BytesPerPixel <= 4;
    for (int i = 0; fast && i < n; ++i) {
        fast = std::abs(int(xs[i])) <= fastFillLimit && std::abs(int(ys[i])) <= fastFillLimit;
    }
    return fast;
}

void fillPolygon(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour)
{
    if (surface == nullptr || xs == nullptr || ys == nullptr || n < 3) return;
    if (!fillTakesRows(surface, xs, ys, n, colour)) {
        filledPolygonRGBA(surface, xs, ys, n, colour.r, colour.g, colour.b, colour.a);
        return;
    }
    fillRows(surface, xs, ys, n, fillPixel(surface, colour), std::numeric_limits<int>::min(),
             std::numeric_limits<int>::max(), false);
}

Uint32 fillPixel(const SDL_Surface* surface, Rgba colour)
{
    return SDL_MapRGBA(const_cast<SDL_PixelFormat*>(surface->format), colour.r, colour.g, colour.b, 255);
}

void fillPolygonRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
                     int lastRow)
{
    if (surface == nullptr || xs == nullptr || ys == nullptr || n < 3) return;
    fillRows(surface, xs, ys, n, pixel, firstRow, lastRow, true);
}

FillEdges fillEdges(const int16_t* xs, const int16_t* ys, int n)
{
    FillEdges e;
    e.miny = e.maxy = ys[0];
    for (int i = 0; i < n; ++i) {
        e.miny = std::min(e.miny, int(ys[i]));
        e.maxy = std::max(e.maxy, int(ys[i]));
        const int j = i == 0 ? n - 1 : i - 1;
        if (ys[j] < ys[i]) {
            e.edges[e.count++] = FillEdges::Edge{xs[j], ys[j], xs[i], ys[i]};
        } else if (ys[j] > ys[i]) {
            e.edges[e.count++] = FillEdges::Edge{xs[i], ys[i], xs[j], ys[j]};
        }
    }
    return e;
}

namespace {

// The fast fill of rows [firstRow, lastRow] of the polygon, which fillTakesRows takes.
void fillRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
              int lastRow, bool inCache)
{
    const SDL_Rect& clip = surface->clip_rect;
    if (clip.w == 0 || clip.h == 0) return;

    const FillEdges edges = fillEdges(xs, ys, n);
    const int miny = edges.miny, maxy = edges.maxy;
    const int left = clip.x, right = clip.x + clip.w - 1;
    // Each row's spans follow from the corners alone, so painting some rows paints them as a whole
    // fill would.
    const int top = std::max({miny, int(clip.y), firstRow});
    const int bottom = std::min({maxy, clip.y + clip.h - 1, lastRow});
    if (top > bottom) return;

    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    if (n == 4 && isUprightRectangle(xs, ys)) {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        if (uprightFill(xs, ys, x0, x1, y0, y1)) {
            const int xa = std::max(x0, left), xb = std::min(x1, right);
            if (xa <= xb) writeRows(surface, xa, xb, top, bottom, pixel, inCache);
        }
        if (locked) SDL_UnlockSurface(surface);
        return;
    }
    Uint8* const pixels = static_cast<Uint8*>(surface->pixels);
    const bool thirtyTwo = surface->format->BytesPerPixel == 4;
    for (int y = top; y <= bottom; ++y) {
        int ints[maxCorners];
        const int count = rowCrossings(edges, y, ints);
        for (int i = 0; i + 1 < count; i += 2) {
            // Spans start just right of one crossing and end just left of the next; when the
            // two meet on a half pixel they cross over and the span covers both pixels.
            int xa = roundFixed(ints[i] + 1);
            int xb = roundFixed(ints[i + 1] - 1);
            if (xa > xb) std::swap(xa, xb);
            if (xb < left || xa > right) continue;
            xa = std::max(xa, left);
            xb = std::min(xb, right);
            if (thirtyTwo) {
                writeSpan32(reinterpret_cast<Uint32*>(pixels + y * surface->pitch) + xa, xb - xa + 1, pixel, inCache);
            } else {
                writeSpan(surface, xa, xb, y, pixel, inCache);
            }
        }
    }
    if (locked) SDL_UnlockSurface(surface);
}

}  // namespace
