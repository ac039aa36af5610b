#include <gtest/gtest.h>
#include <SDL_gfxPrimitives.h>
#include <algorithm>
#include <cstdint>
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
std::vector<std::string> compareOnTwins(Twins& twins, int rounds, unsigned seed, const SDL_Rect* clip, Uint8 alpha,
                                        int smallSize = 0)
{
    return compareQuads(
        twins, rounds, seed, clip, alpha,
        [](SDL_Surface* s, int) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 60, 90)); },
        [](SDL_Surface* s, const Quad& q, Rgba c) { fillPolygon(s, q.xs, q.ys, 4, c); },
        [](SDL_Surface* s, const Quad& q, Rgba c) { filledPolygonRGBA(s, q.xs, q.ys, 4, c.r, c.g, c.b, c.a); },
        smallSize);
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

TEST(FaceFill, SmallFacesMatchSdlGfxWholeAndInBandsOfRows)
{
    // Faces of a few pixels, where each row's span is written in line, and of a terrain block, in
    // every shape, from the screen's borders inwards; whole, then band by band as a frame paints them.
    const SDL_Rect narrower{37, 21, 201, 150};
    for (const int size : {2, 3, 5, 8, 17, 30, 70}) {
        for (const SDL_Rect* clip : {static_cast<const SDL_Rect*>(nullptr), &narrower}) {
            Twins twins(320, 240, 32);
            std::vector<std::string> failures = compareOnTwins(twins, 4000, 300u + size, clip, 255, size);
            EXPECT_TRUE(failures.empty()) << "size " << size << ", whole: " << failures.size() << " quads differ, e.g. "
                                          << failures[0];
            const int bandRows = 1 + size % 19;
            failures = compareQuads(
                twins, 2000, 700u + size, clip, 255,
                [](SDL_Surface* s, int) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 30, 60, 90)); },
                [bandRows](SDL_Surface* s, const Quad& q, Rgba c) {
                    if (!fillTakesRows(s, q.xs, q.ys, 4, c)) return fillPolygon(s, q.xs, q.ys, 4, c);
                    for (int row = 0; row < s->h; row += bandRows) {
                        fillPolygonRows(s, q.xs, q.ys, 4, fillPixel(s, c), row, row + bandRows - 1);
                    }
                },
                [](SDL_Surface* s, const Quad& q, Rgba c) { filledPolygonRGBA(s, q.xs, q.ys, 4, c.r, c.g, c.b, c.a); },
                size);
            EXPECT_TRUE(failures.empty()) << "size " << size << ", bands of " << bandRows << ": " << failures.size()
                                          << " quads differ, e.g. " << failures[0];
        }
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

namespace {

// A surface over a buffer of its own, its first pixel and its rows placed off the cache-line
// boundaries that SDL's own surfaces happen to keep, so that a span starts and ends anywhere.
struct OffsetSurface {
    OffsetSurface(int w, int h, int depth, int offsetBytes, int padBytes)
    {
        Uint32 masks[4] = {0, 0, 0, 0};
        if (depth == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
        if (depth == 24) masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
        if (depth == 16) masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
        const int pitch = w * (depth / 8) + padBytes;
        bytes.assign(static_cast<std::size_t>(pitch) * h + 128, 0);
        Uint8* start = bytes.data() + (64 - reinterpret_cast<std::uintptr_t>(bytes.data()) % 64) + offsetBytes;
        surface = SDL_CreateRGBSurfaceFrom(start, w, h, depth, pitch, masks[0], masks[1], masks[2], masks[3]);
    }
    ~OffsetSurface()
    {
        SDL_FreeSurface(surface);
    }
    std::vector<Uint8> bytes;
    SDL_Surface* surface = nullptr;
};

// Inclusive columns and rows, as fillRectangle takes them.
struct Area {
    int x0, x1, y0, y1;
};

// Fills area on both twins, with fillRectangle on the first and SDL_FillRect on the second.
void fillBoth(SDL_Surface* ours, SDL_Surface* reference, const Area& a, Uint32 pixel, bool inCache = false)
{
    fillRectangle(ours, a.x0, a.x1, a.y0, a.y1, pixel, inCache);
    SDL_Rect r{static_cast<Sint16>(a.x0), static_cast<Sint16>(a.y0), static_cast<Uint16>(a.x1 - a.x0 + 1),
               static_cast<Uint16>(a.y1 - a.y0 + 1)};
    SDL_FillRect(reference, &r, pixel);
}

std::string describe(const Area& a)
{
    std::ostringstream out;
    out << "columns " << a.x0 << ".." << a.x1 << ", rows " << a.y0 << ".." << a.y1;
    return out.str();
}

}  // namespace

TEST(FaceFill, RectanglesMatchSdlFillRectOnEveryPixelFormat)
{
    // Spans below, at and above the widths where the fill changes its way of writing, from every
    // start within a cache line, past the edges, and whole rows; 1100 pixels make rows of 4400 bytes.
    // Runs of rows of the small widths too, whose spans are written in line.
    constexpr int w = 1100, rows = 12;
    std::vector<Area> areas = {{0, w - 1, 0, rows - 1}, {-40, w + 40, -3, 2}, {w - 300, w + 500, 9, 20}, {5, 4, 0, rows - 1}};
    for (int start = 0; start < 20; ++start) {
        for (const int width : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 27, 63, 64, 65, 79, 80, 81, 255, 256, 257, 1041}) {
            areas.push_back(Area{start, start + width - 1, start % rows, start % rows});
            if (width < 100) areas.push_back(Area{w - start - width, w - start - 1, start % 5, start % 5 + 6});
        }
    }
    struct Format {
        int depth;
        int offsetBytes, padBytes;
    };
    const Format formats[] = {{8, 0, 0}, {8, 3, 5}, {16, 2, 6}, {24, 0, 4}, {24, 12, 0}, {32, 0, 0}, {32, 4, 12}, {32, 60, 36}};
    for (const Format& f : formats) {
        // Rows below the areas, to show that nothing is written past them.
        const int h = 2 * rows;
        OffsetSurface ours(w, h, f.depth, f.offsetBytes, f.padBytes), reference(w, h, f.depth, f.offsetBytes, f.padBytes);
        ASSERT_NE(ours.surface, nullptr);
        ASSERT_NE(reference.surface, nullptr);
        Uint32 pixel = 0x00123456;
        // Rows in the cache (painted in bands) are written otherwise than rows on their way out.
        for (const bool inCache : {false, true}) {
            for (const Area& a : areas) {
                pixel = pixel * 1103515245u + 12345u;
                const Uint32 masked = f.depth == 32 ? pixel & 0x00FFFFFF : pixel & ((1u << f.depth) - 1);
                fillBoth(ours.surface, reference.surface, a, masked, inCache);
                ASSERT_TRUE(samePixels(ours.surface, reference.surface))
                    << "depth " << f.depth << " offset " << f.offsetBytes << " pad " << f.padBytes << " in cache "
                    << inCache << ": " << describe(a);
            }
        }
    }
}

TEST(FaceFill, RectanglesKeepToTheClipRectangleAsSdlFillRectDoes)
{
    Twins twins(1500, 40, 32, false);
    const SDL_Rect clip{3, 5, 1401, 30};
    for (SDL_Surface* s : twins.surfaces) {
        SDL_FillRect(s, nullptr, 0x00203040);
        SDL_SetClipRect(s, &clip);
    }
    const Area areas[] = {{0, 1499, 0, 39}, {-100, 2000, 4, 6}, {2, 1403, 34, 40}, {1403, 1499, 0, 39}, {0, 2, 0, 39}, {700, 1300, 20, 21}};
    Uint32 pixel = 0x00808080;
    for (const Area& a : areas) {
        fillBoth(twins.surfaces[0], twins.surfaces[1], a, pixel += 0x00010203);
        EXPECT_TRUE(samePixels(twins.surfaces[0], twins.surfaces[1])) << describe(a);
    }
}

TEST(FaceFill, WideFacesMatchSdlGfxOnAWideScreen)
{
    // Faces wide enough that most of their rows are streamed.
    Twins twins(2400, 200, 32);
    const std::vector<std::string> failures = compareOnTwins(twins, 600, 4321, nullptr, 255);
    EXPECT_TRUE(failures.empty()) << failures.size() << " quads differ, e.g. " << failures[0];
}
