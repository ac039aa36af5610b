#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "quadShapes.hpp"
#include "render/frameBands.hpp"

namespace {

using namespace quad_shapes;

// One paint of a frame: a rectangle (columns in xs[0..1], rows in ys[0..1]) or a face.
struct Paint {
    bool rectangle;
    Quad q;
    Rgba colour;
};

// Faces of every shape but the huge ones, with now and then a rectangle, reaching past the borders.
std::vector<Paint> randomFrame(int count, int w, int h, unsigned seed, Shape lastShape)
{
    std::srand(seed);
    std::vector<Paint> paints;
    for (int n = 0; n < count; ++n) {
        Paint p{};
        p.rectangle = n % 9 == 0;
        p.colour = Rgba{static_cast<Uint8>(between(0, 255)), static_cast<Uint8>(between(0, 255)),
                        static_cast<Uint8>(between(0, 255)), 255};
        if (p.rectangle) {
            const int x0 = between(-20, w), y0 = between(-20, h);
            p.q.xs[0] = static_cast<int16_t>(x0), p.q.xs[1] = static_cast<int16_t>(x0 + between(-2, w / 2));
            p.q.ys[0] = static_cast<int16_t>(y0), p.q.ys[1] = static_cast<int16_t>(y0 + between(-2, h / 2));
        } else {
            p.q = randomQuad(static_cast<Shape>(n % (static_cast<int>(lastShape) + 1)), w, h);
        }
        paints.push_back(p);
    }
    return paints;
}

void paintAll(SDL_Surface* s, const std::vector<Paint>& paints)
{
    for (const Paint& p : paints) {
        if (p.rectangle) {
            const Rgba c = p.colour;
            paintRectangle(s, p.q.xs[0], p.q.xs[1], p.q.ys[0], p.q.ys[1], SDL_MapRGB(s->format, c.r, c.g, c.b));
        } else {
            paintFace(s, p.q.xs, p.q.ys, p.colour);
        }
    }
}

// A background that differs from pixel to pixel, so that a blend over the wrong pixel shows.
void noise(SDL_Surface* s)
{
    auto* p = static_cast<Uint8*>(s->pixels);
    for (int i = 0; i < s->h * s->pitch; ++i) p[i] = static_cast<Uint8>((i * 37 + (i / s->pitch) * 101) ^ (i >> 6));
}

// Paints the frame at once on the second twin and recorded, then band by band, on the first.
// Returns whether the recording could be painted in bands.
bool paintTwins(Twins& twins, const std::vector<Paint>& paints, int bandRows)
{
    SDL_Surface* banded = twins.surfaces[0];
    SDL_Surface* atOnce = twins.surfaces[1];
    noise(banded);
    noise(atOnce);
    paintAll(atOnce, paints);
    const int gameBandBytes = frameBands.bandBytes;
    frameBands.bandBytes = bandRows * banded->pitch;
    beginFrameBands(banded);
    paintAll(banded, paints);
    const bool inBands = !frameBands.whole;
    paintFrameBands();
    frameBands.bandBytes = gameBandBytes;
    return inBands;
}

}  // namespace

TEST(FrameBands, BandsOfAnyHeightPaintWhatPaintingAtOnceDoes)
{
    struct Case {
        bool alphaChannel;
        bool narrowerClip;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        Twins twins(320, 240, 32, c.alphaChannel);
        const SDL_Rect clip{37, 21, 201, 150};
        for (SDL_Surface* s : twins.surfaces) SDL_SetClipRect(s, c.narrowerClip ? &clip : nullptr);
        const std::vector<Paint> paints = randomFrame(600, 320, 240, 17, Shape::Flat);
        for (const int bandRows : {1, 2, 4, 16, 64, 256}) {
            EXPECT_TRUE(paintTwins(twins, paints, bandRows)) << bandRows;
            EXPECT_TRUE(samePixels(twins.surfaces[0], twins.surfaces[1]))
                << "bands of " << bandRows << " rows, alpha channel " << c.alphaChannel << ", narrower clip "
                << c.narrowerClip;
        }
    }
}

TEST(FrameBands, WhatOnlySdlGfxPaintsMakesTheWholeFramePaintedInOrder)
{
    // Translucent faces, corners past the fast fill's reach, and depths the fast outline leaves to
    // SDL_gfx: the frame is painted whole, in its order, as at once.
    struct Case {
        int depth;
        Uint8 translucentAlpha;   // 255: none
        Shape lastShape;
    };
    const Case cases[] = {{32, 128, Shape::Flat}, {32, 255, Shape::Huge}, {16, 255, Shape::Flat}, {8, 255, Shape::Flat}};
    for (const Case& c : cases) {
        Twins twins(200, 150, c.depth);
        std::vector<Paint> paints = randomFrame(300, 200, 150, 23, c.lastShape);
        for (std::size_t i = 5; i < paints.size(); i += 40) paints[i].colour.a = c.translucentAlpha;
        EXPECT_FALSE(paintTwins(twins, paints, 4)) << "depth " << c.depth;
        EXPECT_TRUE(samePixels(twins.surfaces[0], twins.surfaces[1])) << "depth " << c.depth;
    }
}

TEST(FrameBands, OnlyTheRecordedSurfaceWaitsForItsBands)
{
    Twins twins(64, 48, 32);
    SDL_Surface* recorded = twins.surfaces[0];
    SDL_Surface* other = twins.surfaces[1];
    SDL_FillRect(recorded, nullptr, 0);
    SDL_FillRect(other, nullptr, 0);
    const Quad q{{5, 40, 40, 5}, {5, 5, 30, 30}};
    const Uint32 white = SDL_MapRGB(recorded->format, 255, 255, 255);
    beginFrameBands(recorded);
    paintFace(recorded, q.xs, q.ys, Rgba{255, 255, 255, 255});
    paintFace(other, q.xs, q.ys, Rgba{255, 255, 255, 255});
    EXPECT_EQ(static_cast<Uint32*>(other->pixels)[10 * other->pitch / 4 + 10], white);
    EXPECT_EQ(static_cast<Uint32*>(recorded->pixels)[10 * recorded->pitch / 4 + 10], 0u);
    paintFrameBands();
    EXPECT_EQ(static_cast<Uint32*>(recorded->pixels)[10 * recorded->pitch / 4 + 10], white);
    // Once painted, the recording is over: the next paint goes straight on.
    paintRectangle(recorded, 0, 0, 0, 0, white);
    EXPECT_EQ(static_cast<Uint32*>(recorded->pixels)[0], white);
}
