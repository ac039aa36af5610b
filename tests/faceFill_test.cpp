#include <gtest/gtest.h>
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include "render/faceFill.hpp"
#include "quadShapes.hpp"
#include "testSupport.hpp"

namespace {

using namespace quad_shapes;

// Paints each quad with SDL_gfx on one twin and with fillPolygon on the other, over a plain
// background; returns the quads where the two differ.
std::vector<std::string> compareOnTwins(Twins& twins, int rounds, unsigned seed, const SDL_Rect* clip, Uint8 alpha)
{
    return compareQuads(
        twins, rounds, seed, clip, alpha,
        [](SDL_Surface* s, int) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 60, 90)); },
        [](SDL_Surface* s, const Quad& q, Rgba c) { fillPolygon(s, q.xs, q.ys, 4, c); },
        [](SDL_Surface* s, const Quad& q, Rgba c) { filledPolygonRGBA(s, q.xs, q.ys, 4, c.r, c.g, c.b, c.a); });
}

}  // namespace

TEST(FaceFill, MatchesSdlGfxPixelForPixelOnAThirtyTwoBitScreen)
{
    Twins twins(320, 240, 32);
    const std::vector<std::string> failures = compareOnTwins(twins, 7000, 1234, nullptr, 255);
    EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
}

TEST(FaceFill, MatchesSdlGfxWithinANarrowerClipRectangle)
{
    Twins twins(320, 240, 32);
    const SDL_Rect clip{37, 21, 201, 150};
    const std::vector<std::string> failures = compareOnTwins(twins, 3000, 99, &clip, 255);
    EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
}

TEST(FaceFill, MatchesSdlGfxOnOtherDepthsAndTranslucentColours)
{
    struct Case {
        int depth;
        Uint8 alpha;
    };
    const Case cases[] = {{8, 255}, {16, 255}, {24, 255}, {32, 128}, {16, 60}};
    for (const Case& c : cases) {
        Twins twins(200, 150, c.depth);
        const std::vector<std::string> failures = compareOnTwins(twins, 1500, 7u + c.depth, nullptr, c.alpha);
        EXPECT_TRUE(failures.empty()) << "depth " << c.depth << " alpha " << int(c.alpha) << ": " << failures.size()
                                      << " quads differ, e.g. " << failures[0];
    }
}

TEST(FaceFill, HalfPixelEdgesAndTheLastRowFollowSdlGfx)
{
    // Slivers whose crossings meet on half pixels, and edges ending on the bottom row.
    const Quad quads[] = {
        {{10, 11, 11, 10}, {10, 10, 30, 30}},
        {{10, 10, 10, 10}, {5, 5, 40, 40}},
        {{20, 21, 20, 19}, {0, 17, 34, 17}},
        {{0, 3, 6, 3}, {50, 49, 50, 51}},
        {{40, 60, 60, 40}, {70, 70, 70, 70}},
        {{-5, 100, 100, -5}, {239, 239, 400, 400}},
        {{30, 31, 90, 89}, {100, 101, 161, 160}},
        // Crossed edges meeting on the half pixel at (100.5, 101) and (50.5, 151).
        {{100, 101, 100, 101}, {100, 100, 102, 102}},
        {{40, 61, 40, 61}, {141, 141, 161, 161}},
    };
    Twins twins(320, 240, 32);
    for (const Quad& q : quads) {
        SDL_FillRect(twins.surfaces[0], nullptr, 0);
        SDL_FillRect(twins.surfaces[1], nullptr, 0);
        fillPolygon(twins.surfaces[0], q.xs, q.ys, 4, Rgba{200, 100, 50, 255});
        filledPolygonRGBA(twins.surfaces[1], q.xs, q.ys, 4, 200, 100, 50, 255);
        EXPECT_TRUE(samePixels(twins.surfaces[0], twins.surfaces[1])) << describe(q);
    }
}

TEST(FaceFill, SomeRowsPaintExactlyThoseRowsOfTheWholeFill)
{
    // fillPolygonRows over a random run of rows on one twin; on the other the whole fill, with the
    // rows outside the run put back as they were.
    Twins twins(320, 240, 32);
    const SDL_Rect narrower{37, 21, 201, 150};
    for (const SDL_Rect* clip : {static_cast<const SDL_Rect*>(nullptr), &narrower}) {
        std::vector<Uint8> before;
        int firstRow = 0, lastRow = 0;
        const std::vector<std::string> failures = compareQuads(
            twins, 3000, 55, clip, 255,
            [&before](SDL_Surface* s, int n) {
                SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 60, static_cast<Uint8>(n)));
                const Uint8* p = static_cast<const Uint8*>(s->pixels);
                before.assign(p, p + s->h * s->pitch);
            },
            [&](SDL_Surface* s, const Quad& q, Rgba c) {
                firstRow = between(-3, s->h);
                lastRow = firstRow + between(0, 40);
                if (fillTakesRows(s, q.xs, q.ys, 4, c)) {
                    fillPolygonRows(s, q.xs, q.ys, 4, fillPixel(s, c), firstRow, lastRow);
                } else {   // SDL_gfx's, painted whole
                    firstRow = std::numeric_limits<int>::min();
                    lastRow = std::numeric_limits<int>::max();
                    fillPolygon(s, q.xs, q.ys, 4, c);
                }
            },
            [&](SDL_Surface* s, const Quad& q, Rgba c) {
                fillPolygon(s, q.xs, q.ys, 4, c);
                for (int y = 0; y < s->h; ++y) {
                    if (y >= firstRow && y <= lastRow) continue;
                    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, before.data() + y * s->pitch,
                                static_cast<std::size_t>(s->pitch));
                }
            });
        EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
    }
}
