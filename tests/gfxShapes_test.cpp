#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <cstring>
#include <string>
#include "render/frameBands.hpp"
#include "render/gfxShapes.hpp"

namespace {

// A shape as the settings screen draws it, and where it lands.
struct Shape {
    enum { Line, Disc, Ring } kind;
    Sint16 x, y, size;   // a line's left end, row and right end; a circle's centre and radius
    Uint32 colour;
};

void drawBySdlGfx(SDL_Surface* s, const Shape& c)
{
    if (c.kind == Shape::Line) lineColor(s, c.x, c.y, c.size, c.y, c.colour);
    if (c.kind == Shape::Disc) filledCircleColor(s, c.x, c.y, c.size, c.colour);
    if (c.kind == Shape::Ring) aacircleColor(s, c.x, c.y, c.size, c.colour);
}

void paint(SDL_Surface* s, const Shape& c)
{
    if (c.kind == Shape::Line) paintRowLine(s, c.x, c.size, c.y, c.colour);
    if (c.kind == Shape::Disc) paintDisc(s, c.x, c.y, c.size, c.colour);
    if (c.kind == Shape::Ring) paintRing(s, c.x, c.y, c.size, c.colour);
}

}  // namespace

TEST(GfxShapes, PaintedAtOnceOrInBandsTheyPaintWhatSdlGfxPaints)
{
    // The knobs and lines of the settings screen, in part past every border and over each other, in
    // white and in a colour the anti-aliased ring blends; painted at once, and recorded and painted in
    // bands of a few heights over the clear, kept or not, against SDL_gfx's own calls.
    const Shape shapes[] = {
        {Shape::Line, 30, 40, 170, 0xFFFFFFFF},  {Shape::Disc, 100, 40, 20, 0xFFFFFFFF},
        {Shape::Ring, 100, 40, 20, 0xFFFFFFFF},  {Shape::Line, -20, 0, 250, 0xFFFFFFFF},
        {Shape::Disc, 5, 3, 20, 0xFFFFFFFF},     {Shape::Ring, 5, 3, 20, 0xFFFFFFFF},
        {Shape::Disc, 195, 95, 20, 0x80C0FFFF},  {Shape::Ring, 195, 95, 20, 0x80C0FFFF},
        {Shape::Ring, 110, 50, 20, 0x102030FF},  {Shape::Line, 150, 99, 60, 0x405060FF},
        {Shape::Ring, -30000, 50, 20, 0xFFFFFFFF},
    };
    constexpr int w = 200, h = 100;
    const int gameBandBytes = frameBands.bandBytes;
    for (const bool keeps : {false, true}) {
        for (const int bandRows : {0, 1, 3, 16, 64}) {   // 0: painted at once
            SCOPED_TRACE(testing::Message() << "bands of " << bandRows << " rows" << (keeps ? ", kept" : ""));
            SDL_Surface* ours = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
            SDL_Surface* theirs = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
            ASSERT_NE(ours, nullptr);
            ASSERT_NE(theirs, nullptr);
            frameBands.keepsFrames = keeps;
            frameBands.bandBytes = bandRows * ours->pitch;
            forgetFrames();
            const Uint32 clear = SDL_MapRGB(ours->format, 40, 0, 0);
            // Twice, the second frame a column on, over the first's record where it is kept.
            for (int frame = 0; frame < 2; ++frame) {
                if (!keeps || frame == 0) std::memset(ours->pixels, 0x5A, static_cast<std::size_t>(ours->pitch) * h);
                SDL_FillRect(theirs, nullptr, clear);
                for (Shape c : shapes) {
                    c.x = static_cast<Sint16>(c.x + frame);
                    drawBySdlGfx(theirs, c);
                }
                if (bandRows > 0) beginFrameBands(ours);
                paintRectangle(ours, 0, w - 1, 0, h - 1, clear);
                for (Shape c : shapes) {
                    c.x = static_cast<Sint16>(c.x + frame);
                    paint(ours, c);
                }
                EXPECT_FALSE(frameBands.whole);
                paintFrameBands();
                EXPECT_EQ(frameBands.keptBands > 0, keeps && bandRows > 0 && frame == 1);
                EXPECT_EQ(std::memcmp(ours->pixels, theirs->pixels, static_cast<std::size_t>(ours->pitch) * h), 0)
                    << "frame " << frame;
            }
            SDL_FreeSurface(ours);
            SDL_FreeSurface(theirs);
        }
    }
    frameBands.bandBytes = gameBandBytes;
    frameBands.keepsFrames = false;
    forgetFrames();
}
