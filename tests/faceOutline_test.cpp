#include <gtest/gtest.h>
#include <SDL_gfxPrimitives.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "quadShapes.hpp"
#include "render/faceOutline.hpp"

namespace {

using namespace quad_shapes;

// Backgrounds that differ from pixel to pixel in every channel, alpha included, so that a wrong
// blend weight or a pixel one off shows.
std::vector<std::vector<Uint8>> noiseBackgrounds(SDL_Surface* s)
{
    std::vector<std::vector<Uint8>> backgrounds(7, std::vector<Uint8>(static_cast<std::size_t>(s->h * s->pitch)));
    for (std::size_t k = 0; k < backgrounds.size(); ++k) {
        for (std::size_t i = 0; i < backgrounds[k].size(); ++i) {
            backgrounds[k][i] = static_cast<Uint8>((i * 37 + (i / s->pitch) * 101 + k * 13) ^ (i * (k + 3) >> 5));
        }
    }
    return backgrounds;
}

// Outlines each quad with SDL_gfx on one twin and with outlinePolygon on the other, over the same
// background; returns the quads where the two differ.
std::vector<std::string> compareOutlines(Twins& twins, int rounds, unsigned seed, const SDL_Rect* clip, Uint8 alpha,
                                         int smallSize = 0)
{
    const std::vector<std::vector<Uint8>> backgrounds = noiseBackgrounds(twins.surfaces[0]);
    return compareQuads(
        twins, rounds, seed, clip, alpha,
        [&backgrounds](SDL_Surface* s, int n) {
            const std::vector<Uint8>& background = backgrounds[static_cast<std::size_t>(n) % backgrounds.size()];
            std::memcpy(s->pixels, background.data(), background.size());
        },
        [](SDL_Surface* s, const Quad& q, Rgba c) { outlinePolygon(s, q.xs, q.ys, 4, c); },
        [](SDL_Surface* s, const Quad& q, Rgba c) { aapolygonRGBA(s, q.xs, q.ys, 4, c.r, c.g, c.b, c.a); }, smallSize);
}

}  // namespace

TEST(FaceOutline, MatchesSdlGfxOnThirtyTwoBitScreensWithAndWithoutAlpha)
{
    for (const bool alphaChannel : {false, true}) {
        Twins twins(320, 240, 32, alphaChannel);
        const std::vector<std::string> failures = compareOutlines(twins, 7000, 321, nullptr, 255);
        EXPECT_TRUE(failures.empty()) << "alpha channel " << alphaChannel << ": " << failures.size()
                                      << " quads differ, e.g. " << failures[0];
    }
}

TEST(FaceOutline, MatchesSdlGfxWithinANarrowerClipRectangle)
{
    Twins twins(320, 240, 32, false);
    const SDL_Rect clip{37, 21, 201, 150};
    const std::vector<std::string> failures = compareOutlines(twins, 3000, 77, &clip, 255);
    EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
}

TEST(FaceOutline, MatchesSdlGfxOnEveryOrderOfTheChannels)
{
    // The usual layouts are blended with their masks built in, any other with the surface's own;
    // the colours in the three low bytes, as X servers give them.
    struct Layout {
        Uint32 r, g, b, a;
    };
    const Layout layouts[] = {
        {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
        {0x0000FF00, 0x000000FF, 0x00FF0000, 0}, {0x000000FF, 0x00FF0000, 0x0000FF00, 0xFF000000},
    };
    for (const Layout& l : layouts) {
        Twins twins(320, 240, l.r, l.g, l.b, l.a);
        for (const int smallSize : {0, 6}) {
            const std::vector<std::string> failures = compareOutlines(twins, 2000, 31u + l.r % 7, nullptr, 255, smallSize);
            EXPECT_TRUE(failures.empty()) << std::hex << "masks " << l.r << " " << l.g << " " << l.b << " " << l.a << std::dec
                                          << ", small " << smallSize << ": " << failures.size() << " quads differ, e.g. "
                                          << failures[0];
        }
    }
}

TEST(FaceOutline, OtherDepthsAndTranslucentColoursAreLeftToSdlGfx)
{
    struct Case {
        int depth;
        Uint8 alpha;
    };
    const Case cases[] = {{16, 255}, {24, 255}, {32, 128}};
    for (const Case& c : cases) {
        Twins twins(200, 150, c.depth);
        const std::vector<std::string> failures = compareOutlines(twins, 500, 5u + c.depth, nullptr, c.alpha);
        EXPECT_TRUE(failures.empty()) << "depth " << c.depth << " alpha " << int(c.alpha) << ": " << failures.size()
                                      << " quads differ, e.g. " << failures[0];
    }
}

TEST(FaceOutline, SomeRowsPaintExactlyThoseRowsOfTheWholeOutline)
{
    // outlinePolygonRows over a random run of rows on one twin; on the other the whole outline,
    // with the rows outside the run put back. The edges must still be clipped as a whole outline's.
    Twins twins(320, 240, 32, true);
    const std::vector<std::vector<Uint8>> backgrounds = noiseBackgrounds(twins.surfaces[0]);
    const SDL_Rect narrower{37, 21, 201, 150};
    for (const SDL_Rect* clip : {static_cast<const SDL_Rect*>(nullptr), &narrower}) {
        const std::vector<Uint8>* before = nullptr;
        int firstRow = 0, lastRow = 0;
        const std::vector<std::string> failures = compareQuads(
            twins, 4000, 56, clip, 255,
            [&](SDL_Surface* s, int n) {
                before = &backgrounds[static_cast<std::size_t>(n) % backgrounds.size()];
                std::memcpy(s->pixels, before->data(), before->size());
            },
            [&](SDL_Surface* s, const Quad& q, Rgba c) {
                firstRow = between(-3, s->h);
                lastRow = firstRow + between(0, 40);
                outlinePolygonRows(s, q.xs, q.ys, 4, outlinePixel(s, c), firstRow, lastRow);
            },
            [&](SDL_Surface* s, const Quad& q, Rgba c) {
                outlinePolygon(s, q.xs, q.ys, 4, c);
                for (int y = 0; y < s->h; ++y) {
                    if (y >= firstRow && y <= lastRow) continue;
                    std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch, before->data() + y * s->pitch,
                                static_cast<std::size_t>(s->pitch));
                }
            });
        EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
    }
}

TEST(FaceOutline, SmallFacesMatchSdlGfxWholeAndInBandsOfRows)
{
    // Outlines of a few pixels, most of them short edges, and of a terrain block, in every shape,
    // from the screen's borders inwards; whole, then band by band as a frame paints them.
    const SDL_Rect narrower{37, 21, 201, 150};
    for (const int size : {2, 3, 5, 8, 17, 30, 70}) {
        for (const bool alphaChannel : {false, true}) {
            Twins twins(320, 240, 32, alphaChannel);
            const SDL_Rect* clip = alphaChannel ? &narrower : nullptr;
            std::vector<std::string> failures = compareOutlines(twins, 4000, 400u + size, clip, 255, size);
            EXPECT_TRUE(failures.empty()) << "size " << size << ", whole: " << failures.size() << " quads differ, e.g. "
                                          << failures[0];
            const std::vector<std::vector<Uint8>> backgrounds = noiseBackgrounds(twins.surfaces[0]);
            const int bandRows = 1 + size % 19;
            failures = compareQuads(
                twins, 2000, 800u + size, clip, 255,
                [&backgrounds](SDL_Surface* s, int n) {
                    const std::vector<Uint8>& background = backgrounds[static_cast<std::size_t>(n) % backgrounds.size()];
                    std::memcpy(s->pixels, background.data(), background.size());
                },
                [bandRows](SDL_Surface* s, const Quad& q, Rgba c) {
                    for (int row = -1; row <= s->h; row += bandRows) {
                        outlinePolygonRows(s, q.xs, q.ys, 4, outlinePixel(s, c), row, row + bandRows - 1);
                    }
                },
                [](SDL_Surface* s, const Quad& q, Rgba c) { aapolygonRGBA(s, q.xs, q.ys, 4, c.r, c.g, c.b, c.a); },
                size);
            EXPECT_TRUE(failures.empty()) << "size " << size << ", bands of " << bandRows << ": " << failures.size()
                                          << " quads differ, e.g. " << failures[0];
        }
    }
}
