#include "render/faceOutline.hpp"
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include "render/wuLine.hpp"

namespace {

// The surface, its clip rectangle and the outline's colour, worked out once per outline.
struct Pen {
    Uint32* pixels;
    int pitch;   // in pixels
    int left, right, top, bottom;   // the clip rectangle, which also clips the edges' geometry
    int firstRow, lastRow;          // only these rows are painted; the geometry does not depend on them
    Uint32 rmask, gmask, bmask, amask;
    int rshift, gshift, bshift, ashift;
    Uint32 colour;   // mapped, without its alpha bits
};

// The pixel layout an outline is painted in: SDL's usual 32-bit ones, known when the code is built
// (the masks and shifts become constants in the blend), or whatever the surface's format says.
enum class Layout { Any, Xrgb, Argb };

struct Masks {
    Uint32 rmask, gmask, bmask, amask;
    int rshift, gshift, bshift, ashift;
};

constexpr Masks xrgbMasks{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0, 16, 8, 0, 0};
constexpr Masks argbMasks{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u, 16, 8, 0, 24};

template <Layout L>
Masks masksOf(const Pen& pen)
{
    if constexpr (L == Layout::Xrgb) {
        return xrgbMasks;
    } else if constexpr (L == Layout::Argb) {
        return argbMasks;
    } else {
        return Masks{pen.rmask, pen.gmask, pen.bmask, pen.amask, pen.rshift, pen.gshift, pen.bshift, pen.ashift};
    }
}

bool sameMasks(const SDL_PixelFormat* f, const Masks& m)
{
    return f->Rmask == m.rmask && f->Gmask == m.gmask && f->Bmask == m.bmask && f->Amask == m.amask &&
           f->Rshift == m.rshift && f->Gshift == m.gshift && f->Bshift == m.bshift && f->Ashift == m.ashift;
}

const auto raisedAlpha = [] {
    std::array<Uint32, 256> table{};
    for (int a = 0; a < 256; ++a) table[a] = static_cast<Uint32>(std::sqrt(static_cast<double>(a) * 255.0));
    return table;
}();

// SDL_gfx's pixel: a clip test, then the mapped colour over the old one by alpha, each channel
// moved by the difference times alpha over 256, in unsigned 32-bit arithmetic.
// In line in the edges' loops: a call costs as much as the clip tests and the blend together.
template <Layout L>
[[gnu::always_inline]] inline void put(const Pen& pen, int x, int y, Uint32 alpha)
{
    if (x < pen.left || x > pen.right || y < pen.top || y > pen.bottom) return;
    if (y < pen.firstRow || y > pen.lastRow) return;
    const Masks m = masksOf<L>(pen);
    Uint32* p = pen.pixels + y * pen.pitch + x;
    const Uint32 colour = pen.colour | ((alpha << m.ashift) & m.amask);
    if (alpha == 255) {
        *p = colour;
        return;
    }
    const Uint32 dc = *p;
    auto blend = [&](Uint32 mask, int shift) {
        return ((dc & mask) + (((((colour & mask) - (dc & mask)) >> shift) * alpha >> 8) << shift)) & mask;
    };
    Uint32 out = blend(m.rmask, m.rshift) | blend(m.gmask, m.gshift) | blend(m.bmask, m.bshift);
    // SDL_gfx raises the surface's own alpha: the old one, or-ed with sqrt(alpha * 255).
    if (m.amask != 0) out |= (dc & m.amask) | ((raisedAlpha[alpha] << m.ashift) & m.amask);
    *p = out;
}

// Opaque run of rows y1 to y2 of column x, both included, clipped.
void vline(const Pen& pen, int x, int y1, int y2)
{
    if (y1 > y2) std::swap(y1, y2);
    if (x < pen.left || x > pen.right || y2 < pen.top || y1 > pen.bottom) return;
    y1 = std::max({y1, pen.top, pen.firstRow});
    y2 = std::min({y2, pen.bottom, pen.lastRow});
    for (int y = y1; y <= y2; ++y) pen.pixels[y * pen.pitch + x] = pen.colour | (pen.amask & (255u << pen.ashift));
}

void hline(const Pen& pen, int x1, int x2, int y)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y < pen.top || y > pen.bottom || x2 < pen.left || x1 > pen.right) return;
    if (y < pen.firstRow || y > pen.lastRow) return;
    x1 = std::max(x1, pen.left);
    x2 = std::min(x2, pen.right);
    Uint32* row = pen.pixels + y * pen.pitch;
    for (int x = x1; x <= x2; ++x) row[x] = pen.colour | (pen.amask & (255u << pen.ashift));
}

constexpr int clipLeft = 1, clipRight = 2, clipBottom = 4, clipTop = 8;

int clipCode(int x, int y, const Pen& pen)
{
    int code = 0;
    if (x < pen.left) {
        code |= clipLeft;
    } else if (x > pen.right) {
        code |= clipRight;
    }
    if (y < pen.top) {
        code |= clipTop;
    } else if (y > pen.bottom) {
        code |= clipBottom;
    }
    return code;
}

// SDL_gfx's line clip: moves the outer end onto the clip edge along a single-precision slope,
// truncating to 16 bits, until both ends are inside or both lie beyond one edge.
bool clipLine(const Pen& pen, Sint16& x1, Sint16& y1, Sint16& x2, Sint16& y2)
{
    for (;;) {
        int code1 = clipCode(x1, y1, pen);
        int code2 = clipCode(x2, y2, pen);
        if ((code1 | code2) == 0) return true;
        if ((code1 & code2) != 0) return false;
        if (code1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(code1, code2);
        }
        const float m = x2 != x1 ? static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1) : 1.0f;
        if (code1 & clipLeft) {
            y1 = static_cast<Sint16>(y1 + static_cast<Sint16>(static_cast<float>(pen.left - x1) * m));
            x1 = static_cast<Sint16>(pen.left);
        } else if (code1 & clipRight) {
            y1 = static_cast<Sint16>(y1 + static_cast<Sint16>(static_cast<float>(pen.right - x1) * m));
            x1 = static_cast<Sint16>(pen.right);
        } else if (code1 & clipBottom) {
            if (x2 != x1) x1 = static_cast<Sint16>(x1 + static_cast<Sint16>(static_cast<float>(pen.bottom - y1) / m));
            y1 = static_cast<Sint16>(pen.bottom);
        } else if (code1 & clipTop) {
            if (x2 != x1) x1 = static_cast<Sint16>(x1 + static_cast<Sint16>(static_cast<float>(pen.top - y1) / m));
            y1 = static_cast<Sint16>(pen.top);
        }
    }
}

// What the outline does at each pixel of an edge: SDL_gfx's clipped blend, opaque runs for the
// upright and level edges.
template <Layout L>
struct Blend {
    const Pen& pen;
    int firstRow() const { return pen.firstRow; }
    int lastRow() const { return pen.lastRow; }
    [[gnu::always_inline]] void put(int x, int y, Uint32 alpha) const { ::put<L>(pen, x, y, alpha); }
    void column(int x, int y1, int y2) const { vline(pen, x, y1, y2); }
    void row(int x1, int x2, int y) const { hline(pen, x1, x2, y); }
};

// One edge, without its end point, clipped as SDL_gfx clips it and cut to the rows painted.
template <Layout L>
void edge(const Pen& pen, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2)
{
    // Every pixel of an edge lies within its rows, clipped or not (the clip moves an end along the
    // edge), so an edge wholly above or below the rows painted paints nothing.
    if (std::max(y1, y2) < pen.firstRow || std::min(y1, y2) > pen.lastRow) return;
    if (!clipLine(pen, x1, y1, x2, y2)) return;
    Blend<L> blend{pen};
    wuEdge(blend, x1, y1, x2, y2);
}

// Every edge of the polygon, each without its end point, in SDL_gfx's order.
template <Layout L>
void edges(const Pen& pen, const int16_t* xs, const int16_t* ys, int n)
{
    for (int i = 1; i < n; ++i) edge<L>(pen, xs[i - 1], ys[i - 1], xs[i], ys[i]);
    edge<L>(pen, xs[n - 1], ys[n - 1], xs[0], ys[0]);
}

// The fast path takes 32-bit pixels with whole 8-bit channels.
bool plainThirtyTwoBit(const SDL_PixelFormat* f)
{
    return f->BytesPerPixel == 4 && f->palette == nullptr && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
           (f->Amask == 0 || f->Aloss == 0);
}

}  // namespace

bool outlineTakesRows(const SDL_Surface* surface, Rgba colour)
{
    return surface == nullptr || (colour.a == 255 && plainThirtyTwoBit(surface->format));
}

Uint32 outlinePixel(const SDL_Surface* surface, Rgba colour)
{
    const SDL_PixelFormat* f = surface->format;
    return SDL_MapRGBA(const_cast<SDL_PixelFormat*>(f), colour.r, colour.g, colour.b, 0) & ~f->Amask;
}

void outlinePolygon(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Rgba colour)
{
    if (surface == nullptr || xs == nullptr || ys == nullptr || n < 3) return;
    if (!outlineTakesRows(surface, colour)) {
        aapolygonRGBA(surface, xs, ys, n, colour.r, colour.g, colour.b, colour.a);
        return;
    }
    outlinePolygonRows(surface, xs, ys, n, outlinePixel(surface, colour), std::numeric_limits<int>::min(),
                       std::numeric_limits<int>::max());
}

void outlinePolygonRows(SDL_Surface* surface, const int16_t* xs, const int16_t* ys, int n, Uint32 pixel, int firstRow,
                        int lastRow)
{
    if (surface == nullptr || xs == nullptr || ys == nullptr || n < 3) return;
    const SDL_Rect& clip = surface->clip_rect;
    if (clip.w == 0 || clip.h == 0) return;
    // A band that the outline's rows do not reach, such as the row of margin a face is recorded with.
    const auto [minY, maxY] = std::minmax_element(ys, ys + n);
    if (*maxY < firstRow || *minY > lastRow) return;
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    const SDL_PixelFormat* f = surface->format;
    const Pen pen{static_cast<Uint32*>(surface->pixels),
                  surface->pitch / 4,
                  clip.x,
                  clip.x + clip.w - 1,
                  clip.y,
                  clip.y + clip.h - 1,
                  firstRow,
                  lastRow,
                  f->Rmask,
                  f->Gmask,
                  f->Bmask,
                  f->Amask,
                  f->Rshift,
                  f->Gshift,
                  f->Bshift,
                  f->Ashift,
                  pixel};
    if (sameMasks(f, argbMasks)) {
        edges<Layout::Argb>(pen, xs, ys, n);
    } else if (sameMasks(f, xrgbMasks)) {
        edges<Layout::Xrgb>(pen, xs, ys, n);
    } else {
        edges<Layout::Any>(pen, xs, ys, n);
    }
    if (locked) SDL_UnlockSurface(surface);
}
