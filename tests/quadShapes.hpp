#pragma once
// Random quads of the shapes faces take on screen, and twin surfaces to paint them on, for
// comparing the game's own painting with SDL_gfx's pixel for pixel.
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include "render/faceFill.hpp"

namespace quad_shapes {

struct Quad {
    int16_t xs[4];
    int16_t ys[4];
};

inline int between(int lo, int hi)
{
    return lo + std::rand() % (hi - lo + 1);
}

// The shapes faces take on screen, placed anywhere from well off one border to well off the other.
enum class Shape { Rectangle, SideFace, TopFace, Convex, AnyQuad, Flat, Huge, Count };

inline Quad randomQuad(Shape shape, int w, int h)
{
    const int lo = -w / 2, hiX = w + w / 2, hiY = h + h / 2;
    Quad q{};
    auto set = [&q](int i, int x, int y) {
        q.xs[i] = static_cast<int16_t>(x);
        q.ys[i] = static_cast<int16_t>(y);
    };
    switch (shape) {
    case Shape::Rectangle: {
        const int x0 = between(lo, hiX), y0 = between(lo, hiY);
        const int x1 = x0 + between(0, w / 2), y1 = y0 + between(0, h / 2);
        // Any starting corner, either way round.
        const int xsRound[4] = {x0, x1, x1, x0}, ysRound[4] = {y0, y0, y1, y1};
        const int start = between(0, 3), turn = between(0, 1) == 0 ? 1 : 3;
        for (int i = 0; i < 4; ++i) set(i, xsRound[(start + turn * i) % 4], ysRound[(start + turn * i) % 4]);
        break;
    }
    case Shape::SideFace: {
        // Two upright edges, the far one shorter: the left or right face of a box.
        const int xa = between(lo, hiX), xb = xa + between(-w / 3, w / 3);
        const int ya = between(lo, hiY), yb = ya + between(0, h / 2);
        const int inset = between(0, (yb - ya) / 2 + 1);
        set(0, xa, ya), set(1, xa, yb), set(2, xb, yb - inset), set(3, xb, ya + between(0, inset));
        break;
    }
    case Shape::TopFace: {
        // Two level edges, the far one narrower: the top or bottom face of a box.
        const int ya = between(lo, hiY), yb = ya + between(-h / 3, h / 3);
        const int xa = between(lo, hiX), xb = xa + between(0, w / 2);
        const int inset = between(0, (xb - xa) / 2 + 1);
        set(0, xa, ya), set(1, xb, ya), set(2, xb - inset, yb), set(3, xa + between(0, inset), yb);
        break;
    }
    case Shape::Convex: {
        // Corners on an ellipse in angle order always make a convex quad.
        const int cx = between(lo, hiX), cy = between(lo, hiY);
        const int rx = between(0, w / 2), ry = between(0, h / 2);
        int angles[4];
        for (int& a : angles) a = between(0, 359);
        std::sort(angles, angles + 4);
        for (int i = 0; i < 4; ++i) {
            const double t = angles[i] * 3.14159265358979 / 180.0;
            set(i, cx + static_cast<int>(rx * std::cos(t)), cy + static_cast<int>(ry * std::sin(t)));
        }
        break;
    }
    case Shape::AnyQuad:
        for (int i = 0; i < 4; ++i) set(i, between(lo, hiX), between(lo, hiY));
        break;
    case Shape::Flat: {
        // Zero height, zero width, a point, or a triangle with two corners in one place.
        const int x = between(lo, hiX), y = between(lo, hiY), kind = between(0, 3);
        for (int i = 0; i < 4; ++i) {
            if (kind == 0) set(i, between(lo, hiX), y);
            if (kind == 1) set(i, x, between(lo, hiY));
            if (kind == 2) set(i, x, y);
            if (kind == 3) set(i, between(lo, hiX), between(lo, hiY));
        }
        if (kind == 3) set(3, q.xs[2], q.ys[2]);
        break;
    }
    case Shape::Huge: {
        // Corners out to the coordinate clamp and the limit of the fast path, and a few beyond it.
        static const int reach[] = {16000, fastFillLimit, 16384, 30000};
        const int r = reach[between(0, 3)];
        for (int i = 0; i < 4; ++i) {
            const int pick = between(0, 2);
            set(i, pick == 0 ? -r : pick == 1 ? r : between(lo, hiX), between(0, 2) == 0 ? between(lo, hiY) : between(-r, r));
        }
        break;
    }
    case Shape::Count:
        break;
    }
    return q;
}

inline std::string describe(const Quad& q)
{
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) s << '(' << q.xs[i] << ',' << q.ys[i] << ") ";
    return s.str();
}

inline bool samePixels(SDL_Surface* a, SDL_Surface* b)
{
    const int rowBytes = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y) {
        const Uint8* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const Uint8* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        if (std::memcmp(ra, rb, static_cast<std::size_t>(rowBytes)) != 0) return false;
    }
    return true;
}

// Two surfaces of one size and format; 32-bit ones with an alpha channel unless told otherwise.
struct Twins {
    Twins(int w, int h, int depth, bool alphaChannel = true)
    {
        Uint32 masks[4] = {0, 0, 0, 0};
        if (depth == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
        if (depth == 32 && alphaChannel) masks[3] = 0xFF000000;
        if (depth == 24) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
        if (depth == 16) masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
        for (SDL_Surface*& s : surfaces) {
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, masks[0], masks[1], masks[2], masks[3]);
            if (depth == 8) {
                // A palette of distinct colours, so that a wrong pixel shows.
                SDL_Color colours[256];
                for (int i = 0; i < 256; ++i) {
                    colours[i] = SDL_Color{static_cast<Uint8>((i >> 5) * 36), static_cast<Uint8>(((i >> 2) & 7) * 36),
                                           static_cast<Uint8>((i & 3) * 85), 0};
                }
                SDL_SetColors(s, colours, 0, 256);
            }
        }
    }
    // 32-bit ones of the given channel masks.
    Twins(int w, int h, Uint32 rmask, Uint32 gmask, Uint32 bmask, Uint32 amask)
    {
        for (SDL_Surface*& s : surfaces) s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, rmask, gmask, bmask, amask);
    }
    ~Twins()
    {
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
    }
    SDL_Surface* surfaces[2];
};

// A quad of the shape within a square of size pixels (the faces of particles and of distant
// terrain blocks), placed anywhere from just off one border to just off the other; huge ones are
// left to the other tests, and any quad takes their turn.
inline Quad smallQuad(Shape shape, int size, int w, int h)
{
    Quad q = randomQuad(shape == Shape::Huge ? Shape::AnyQuad : shape, size, size);
    const int dx = between(-size, w), dy = between(-size, h);
    for (int i = 0; i < 4; ++i) {
        q.xs[i] = static_cast<int16_t>(std::clamp(q.xs[i] + dx, -32768, 32767));
        q.ys[i] = static_cast<int16_t>(std::clamp(q.ys[i] + dy, -32768, 32767));
    }
    return q;
}

// Paints quads of every shape in turn, each in a random colour of the given alpha: with ours on the
// first twin and reference on the second, both first prepared by background(surface, n). Returns the
// first quads, up to ten, after which the twins differ. With smallSize set, the quads are smallQuads
// of that size.
template <class Background, class Ours, class Reference>
std::vector<std::string> compareQuads(Twins& twins, int rounds, unsigned seed, const SDL_Rect* clip, Uint8 alpha,
                                      Background background, Ours ours, Reference reference, int smallSize = 0)
{
    SDL_Surface* a = twins.surfaces[0];
    SDL_Surface* b = twins.surfaces[1];
    std::srand(seed);
    std::vector<std::string> failures;
    SDL_SetClipRect(a, clip);
    SDL_SetClipRect(b, clip);
    for (int n = 0; n < rounds; ++n) {
        const Shape shape = static_cast<Shape>(n % static_cast<int>(Shape::Count));
        const Quad q = smallSize > 0 ? smallQuad(shape, smallSize, a->w, a->h) : randomQuad(shape, a->w, a->h);
        const Rgba colour{static_cast<Uint8>(between(0, 255)), static_cast<Uint8>(between(0, 255)),
                          static_cast<Uint8>(between(0, 255)), alpha};
        background(a, n);
        background(b, n);
        ours(a, q, colour);
        reference(b, q, colour);
        if (!samePixels(a, b) && failures.size() < 10) failures.push_back(describe(q));
    }
    return failures;
}

}  // namespace quad_shapes
