#include <gtest/gtest.h>
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "quadShapes.hpp"
#include "render/faceFill.hpp"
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

// Fronts as the terrain's: side by side from a top to the bottom, 1 to 40 columns wide, of three
// colours (so that neighbours are often alike), now and then one in two parts; the same for a seed,
// shifted by shift columns, every other one of a fourth colour if recoloured; and a face over them.
std::vector<Paint> frontsFrame(int w, int h, int shift, unsigned seed, bool recoloured)
{
    std::srand(seed);
    const Rgba colours[3] = {{200, 120, 60, 255}, {230, 200, 80, 255}, {220, 100, 80, 255}}, fourth{90, 60, 200, 255};
    std::vector<Paint> paints;
    const auto front = [&](int x0, int x1, int y0, int y1, Rgba colour) {
        Paint p{};
        p.rectangle = true;
        p.colour = colour;
        p.q.xs[0] = static_cast<int16_t>(x0), p.q.xs[1] = static_cast<int16_t>(x1);
        p.q.ys[0] = static_cast<int16_t>(y0), p.q.ys[1] = static_cast<int16_t>(y1);
        paints.push_back(p);
    };
    for (int x = shift - between(0, 40), n = 0; x < w; ++n) {
        const int width = between(0, 2) == 0 ? between(1, 6) : between(10, 60), top = between(0, h / 4);
        const Rgba chosen = colours[between(0, 2)];
        const Rgba colour = recoloured && n % 2 == 1 ? fourth : chosen;
        if (between(0, 3) == 0) {
            const int middle = between(top, h - 1);
            front(x, x + width - 1, top, middle, colour);
            front(x, x + width - 1, middle + 1, h - 1, colour);
        } else {
            front(x, x + width - 1, top, h - 1, colour);
        }
        x += width;
    }
    std::vector<Paint> faces = randomFrame(1, w, h, seed + 1, Shape::Flat);
    paints.insert(paints.end(), faces.begin(), faces.end());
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

namespace {

// A 32-bit surface over memory of its own, its rows padding bytes longer than its pixels, so that a
// write past a row's pixels shows.
struct PaddedSurface {
    PaddedSurface(int w, int h, int padding, bool alphaChannel)
        : memory(static_cast<std::size_t>(h) * static_cast<std::size_t>(w * 4 + padding))
    {
        surface = SDL_CreateRGBSurfaceFrom(memory.data(), w, h, 32, w * 4 + padding, 0x00FF0000, 0x0000FF00, 0x000000FF,
                                           alphaChannel ? 0xFF000000 : 0);
    }
    ~PaddedSurface() { SDL_FreeSurface(surface); }
    PaddedSurface(const PaddedSurface&) = delete;
    PaddedSurface& operator=(const PaddedSurface&) = delete;
    std::vector<Uint8> memory;
    SDL_Surface* surface;
};

// Fills atOnce with noise, before a frame painted on it at once; kept's padding, past w pixels a
// row, gets the same bytes, as both keep theirs.
void noiseWithTwinPadding(PaddedSurface& atOnce, PaddedSurface& kept, int w, int h, int padding)
{
    for (std::size_t i = 0; i < atOnce.memory.size(); ++i) atOnce.memory[i] = static_cast<Uint8>(i * 37 ^ (i >> 7));
    const std::size_t pitch = static_cast<std::size_t>(kept.surface->pitch);
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        std::copy_n(atOnce.memory.begin() + y * pitch + w * 4, padding, kept.memory.begin() + y * pitch + w * 4);
    }
}

}  // namespace

TEST(FrameBands, BandsTheirClearFillsArePaintedApartAndStreamedByteForByte)
{
    // A clear recorded first, then faces and rectangles; the bands the clear fills whole are painted
    // in the game's buffer, the rest on the surface, and every byte of the surface, padding and all,
    // comes out as painting at once makes it.
    struct Case {
        const char* what;
        int w, h, padding;
        bool alphaChannel;
        int clearX0, clearX1, clearY0, clearY1;
        bool narrowerClip;
        bool apart;   // whether the bands within the clear's rows are painted apart
        int count = 500;   // paints after the clear: a few leave much of the clear to be seen
    };
    const Case cases[] = {
        {"a whole clear", 320, 240, 0, false, 0, 319, 0, 239, false, true},
        {"rows padded", 301, 173, 36, false, 0, 300, 0, 172, false, true},
        {"an alpha channel and odd padding", 250, 130, 4, true, 0, 249, 0, 129, false, true},
        {"a clear past every border", 320, 240, 0, false, -7, 400, -3, 260, false, true},
        {"a clear of some rows", 320, 240, 12, false, 0, 319, 37, 201, false, true},
        {"a clear one column short", 320, 240, 0, false, 1, 319, 0, 239, false, false},
        {"a clear short of the last column", 320, 240, 0, false, 0, 318, 0, 239, false, false},
        {"a narrower clip", 320, 240, 0, false, 0, 319, 0, 239, true, false},
        {"a sparse frame", 320, 240, 0, false, 0, 319, 0, 239, false, true, 40},
        {"a sparse frame on padded rows", 211, 97, 20, true, -1, 211, 0, 96, false, true, 25},
    };
    const int gameBandBytes = frameBands.bandBytes;
    const long gameApartFrameBytes = frameBands.apartFrameBytes;
    frameBands.apartFrameBytes = 0;   // the game paints only large frames apart; these are small
    for (const Case& c : cases) {
        PaddedSurface banded(c.w, c.h, c.padding, c.alphaChannel), atOnce(c.w, c.h, c.padding, c.alphaChannel);
        const SDL_Rect clip{37, 21, 201, 100};
        for (SDL_Surface* s : {banded.surface, atOnce.surface}) SDL_SetClipRect(s, c.narrowerClip ? &clip : nullptr);
        std::vector<Paint> paints = randomFrame(c.count, c.w, c.h, 29, Shape::Flat);
        Paint clear{};
        clear.rectangle = true;
        clear.colour = Rgba{40, 0, 0, 255};
        clear.q.xs[0] = static_cast<int16_t>(c.clearX0), clear.q.xs[1] = static_cast<int16_t>(c.clearX1);
        clear.q.ys[0] = static_cast<int16_t>(c.clearY0), clear.q.ys[1] = static_cast<int16_t>(c.clearY1);
        paints.insert(paints.begin(), clear);
        for (const int bandRows : {1, 4, 16, 64, 256}) {
            for (PaddedSurface* s : {&banded, &atOnce}) {
                for (std::size_t i = 0; i < s->memory.size(); ++i) s->memory[i] = static_cast<Uint8>(i * 37 ^ (i >> 7));
            }
            paintAll(atOnce.surface, paints);
            frameBands.bandBytes = bandRows * banded.surface->pitch;
            beginFrameBands(banded.surface);
            paintAll(banded.surface, paints);
            ASSERT_FALSE(frameBands.whole) << c.what;
            paintFrameBands();
            int within = 0;   // the bands that lie within the clear's rows
            for (int top = 0; top < c.h; top += bandRows) {
                if (top >= c.clearY0 && std::min(top + bandRows, c.h) - 1 <= c.clearY1) ++within;
            }
            EXPECT_EQ(frameBands.bufferedBands, c.apart ? within : 0) << c.what << ", bands of " << bandRows << " rows";
            EXPECT_TRUE(banded.memory == atOnce.memory) << c.what << ", bands of " << bandRows << " rows";
        }
    }
    frameBands.bandBytes = gameBandBytes;
    frameBands.apartFrameBytes = gameApartFrameBytes;
}

TEST(FrameBands, OnlyFramesOfMoreThanTheSizeSetArePaintedApart)
{
    PaddedSurface surface(64, 32, 0, false);
    const long frameBytes = 64L * 4 * 32;
    const long gameApartFrameBytes = frameBands.apartFrameBytes;
    const int gameBandBytes = frameBands.bandBytes;
    frameBands.bandBytes = 8 * 64 * 4;   // bands of 8 rows: 4 of them
    const Uint32 red = SDL_MapRGB(surface.surface->format, 255, 0, 0);
    for (const long limit : {frameBytes - 1, frameBytes}) {
        frameBands.apartFrameBytes = limit;
        std::fill(surface.memory.begin(), surface.memory.end(), Uint8{7});
        beginFrameBands(surface.surface);
        paintRectangle(surface.surface, 0, 63, 0, 31, red);
        paintFrameBands();
        EXPECT_EQ(frameBands.bufferedBands, limit < frameBytes ? 4 : 0) << limit;
        const auto* pixels = static_cast<const Uint32*>(surface.surface->pixels);
        EXPECT_TRUE(std::all_of(pixels, pixels + 64 * 32, [red](Uint32 p) { return p == red; })) << limit;
    }
    frameBands.bandBytes = gameBandBytes;
    frameBands.apartFrameBytes = gameApartFrameBytes;
}

TEST(FrameBands, AKeptFrameIsPaintedOverWhatTheLastOneLeftAsIfClearedWhole)
{
    // Frames in turn on a surface that keeps them, each against the same frame painted at once over
    // noise. The steps change what the record of the last frame must tell (with no paints before
    // them, only what they note shows what is to be cleared): paints after the bands noted, a clear
    // of another colour, a paint through the bands' calls between frames, memory made anew where
    // the surface was, a clear that leaves a column, a surface that does not keep its frames,
    // fronts whose edges cut tiles, moving, still or in part recoloured; and the last frame again,
    // whose tiles the faces paint are then not written, or with one thing of one paint changed.
    enum class Step {
        Frame, NotedAfter, OtherClear, PaintBetween, MemoryAnew, ClearShort, NotKept, Fronts, Recoloured,
        Again, AgainNoted, Overlaid, Nudged, FaceRecoloured, Swapped, Dropped
    };
    struct Case {
        Step step;
        int count;        // paints after the clear; of fronts, the columns they are shifted by
        bool overRecord;   // whether the frame is painted over the record of the last one
    };
    const Case steps[] = {
        {Step::Frame, 200, false},       {Step::Frame, 30, true},        {Step::Frame, 300, true},
        {Step::NotedAfter, 0, true},     {Step::Frame, 0, true},        {Step::OtherClear, 60, true},
        {Step::Frame, 0, true},          {Step::PaintBetween, 50, true}, {Step::Frame, 5, true},
        {Step::MemoryAnew, 0, false},    {Step::Frame, 80, true},        {Step::ClearShort, 70, false},
        {Step::Frame, 70, false},        {Step::Frame, 0, true},         {Step::NotKept, 90, false},
        {Step::Frame, 90, false},        {Step::Frame, 120, true},       {Step::Fronts, 0, true},
        {Step::Fronts, 0, true},         {Step::Fronts, 3, true},        {Step::Fronts, 4, true},
        {Step::Fronts, 21, true},        {Step::Recoloured, 21, true},   {Step::Fronts, 21, true},
        {Step::Frame, 40, true},         {Step::Overlaid, 0, true},      {Step::Again, 0, true},
        {Step::Again, 0, true},
        {Step::Nudged, 0, true},         {Step::FaceRecoloured, 0, true}, {Step::Swapped, 0, true},
        {Step::Dropped, 0, true},        {Step::AgainNoted, 0, true},    {Step::Again, 0, true},
    };
    const int gameBandBytes = frameBands.bandBytes;
    frameBands.unhashedAfterChange = 0;   // every frame hashed, as the steps count on
    // Both ways of writing the tiles: streamed past the cache, and with plain stores.
    for (const long plainBytes : {-1L, 1L << 30})
    for (const int bandRows : {1, 3, 4, 16, 64}) {
        frameBands.plainWriteBytes = plainBytes;
        PaddedSurface kept(211, 97, 20, false), atOnce(211, 97, 20, false);
        SDL_Surface* k = kept.surface;
        frameBands.bandBytes = bandRows * k->pitch;
        forgetFrames();
        Rgba clearColour{40, 0, 0, 255};
        std::vector<Paint> last;   // the last frame's paints after its clear
        for (std::size_t n = 0; n < std::size(steps); ++n) {
            const Case& c = steps[n];
            const std::string what = "step " + std::to_string(n) + ", bands of " + std::to_string(bandRows) + " rows" +
                                     (plainBytes < 0 ? ", streamed" : ", plain stores");
            frameBands.keepsFrames = c.step != Step::NotKept;
            if (c.step == Step::OtherClear) clearColour = Rgba{0, 90, 40, 255};
            // Painted between frames, it is painted over by the clear on both.
            if (c.step == Step::PaintBetween) paintRectangle(k, 100, 180, 20, 60, SDL_MapRGB(k->format, 9, 9, 9));
            if (c.step == Step::MemoryAnew) std::fill(kept.memory.begin(), kept.memory.end(), Uint8{0});
            const bool fronts = c.step == Step::Fronts || c.step == Step::Recoloured;
            const bool again = c.step >= Step::Again;
            std::vector<Paint> paints = again    ? last
                                        : fronts ? frontsFrame(211, 97, c.count, 5, c.step == Step::Recoloured)
                                                 : randomFrame(c.count, 211, 97, static_cast<unsigned>(31 + n), Shape::Flat);
            if (c.step == Step::Overlaid) {
                // Two faces over each other's middle, as later steps change them.
                Paint a{}, b{};
                a.colour = Rgba{200, 30, 30, 255}, b.colour = Rgba{30, 200, 30, 255};
                a.q = Quad{{40, 150, 140, 50}, {20, 25, 80, 70}};
                b.q = Quad{{60, 170, 160, 70}, {10, 30, 90, 60}};
                paints.push_back(a);
                paints.push_back(b);
            }
            // The last face's corner moved within the corners' box, so that only the shape tells.
            if (c.step == Step::Nudged) ++paints.back().q.ys[3];
            if (c.step == Step::FaceRecoloured) paints.back().colour.g ^= 1;
            if (c.step == Step::Swapped) std::swap(paints[paints.size() - 2], paints.back());
            if (c.step == Step::Dropped) paints.pop_back();
            last = paints;
            Paint clear{};
            clear.rectangle = true;
            clear.colour = clearColour;
            clear.q.xs[0] = static_cast<int16_t>(c.step == Step::ClearShort ? 1 : 0), clear.q.xs[1] = 210;
            clear.q.ys[0] = 0, clear.q.ys[1] = 96;
            paints.insert(paints.begin(), clear);
            noiseWithTwinPadding(atOnce, kept, 211, 97, 20);
            if (c.step == Step::ClearShort) {
                // What the clear leaves of the column is the same on both.
                for (int y = 0; y < 97; ++y) std::copy_n(kept.memory.begin() + y * k->pitch, 4, atOnce.memory.begin() + y * k->pitch);
            }
            paintAll(atOnce.surface, paints);
            beginFrameBands(k);
            paintAll(k, paints);
            ASSERT_FALSE(frameBands.whole) << what;
            paintFrameBands();
            if (c.step == Step::NotedAfter || c.step == Step::AgainNoted) {
                const Uint32 noted = SDL_MapRGB(k->format, 200, 200, 0);
                for (SDL_Surface* s : {k, atOnce.surface}) fillRectangle(s, 150, 230, 80, 120, noted);
                notePaint(k, 150, 230, 80, 120);
            }
            EXPECT_EQ(frameBands.keptBands > 0, c.overRecord) << what;
            int rows = 1;   // bands are a power of two rows high
            while (rows * 2 <= bandRows) rows *= 2;
            if (c.overRecord) {
                EXPECT_EQ(frameBands.keptBands, (97 + rows - 1) / rows) << what;
            }
            // The same frame again writes nothing but what was painted after the last one's bands; one
            // paint changed writes some of the 98 tiles, not all.
            if (again) {
                const bool same = c.step <= Step::AgainNoted && steps[n - 1].step != Step::AgainNoted &&
                                  steps[n - 1].step >= Step::Again;
                if (same) {
                    EXPECT_EQ(frameBands.writtenTiles, 0) << what;
                } else {
                    EXPECT_GT(frameBands.writtenTiles, 0) << what;
                }
                EXPECT_LT(frameBands.writtenTiles, 98) << what;
            }
            EXPECT_TRUE(kept.memory == atOnce.memory) << what;
        }
    }
    frameBands.bandBytes = gameBandBytes;
    frameBands.plainWriteBytes = FrameBands{}.plainWriteBytes;
    frameBands.unhashedAfterChange = FrameBands{}.unhashedAfterChange;
    frameBands.keepsFrames = false;
    forgetFrames();
}

TEST(FrameBands, AfterTwoFramesWhoseTilesAllChangedAFewArePaintedWithoutHashes)
{
    // Three frames of other faces, then the third again and again. The first change alone (a screen
    // changed) keeps the hashes; at the second in turn they rest for the game's few frames, which
    // write every tile that holds anything, then two frames are hashed, the first to have hashes to
    // compare with, and from the second on nothing is written.
    PaddedSurface kept(211, 97, 0, false), atOnce(211, 97, 0, false);
    frameBands.keepsFrames = true;
    forgetFrames();
    const int rest = frameBands.unhashedAfterChange;
    ASSERT_GT(rest, 0);
    for (int n = 0; n < rest + 6; ++n) {
        SCOPED_TRACE(n);
        std::vector<Paint> paints = randomFrame(60, 211, 97, static_cast<unsigned>(7 + std::min(n, 2)), Shape::Flat);
        Paint clear{};
        clear.rectangle = true;
        clear.colour = Rgba{40, 0, 0, 255};
        clear.q.xs[1] = 210, clear.q.ys[1] = 96;
        paints.insert(paints.begin(), clear);
        noise(atOnce.surface);
        paintAll(atOnce.surface, paints);
        beginFrameBands(kept.surface);
        paintAll(kept.surface, paints);
        paintFrameBands();
        EXPECT_TRUE(kept.memory == atOnce.memory);
        if (n == 0) continue;
        EXPECT_GT(frameBands.mixedTiles, 0);
        const bool changes = n <= 2, rests = n >= 3 && n < 3 + rest, probes = n == 3 + rest;
        if (changes) {
            EXPECT_LT(frameBands.repeatedTiles * 16, frameBands.mixedTiles);
        } else if (rests || probes) {
            EXPECT_EQ(frameBands.repeatedTiles, 0);
        } else {
            EXPECT_EQ(frameBands.repeatedTiles, frameBands.mixedTiles);
        }
        EXPECT_EQ(frameBands.writtenTiles == 0, !changes && !rests && !probes);
    }
    frameBands.keepsFrames = false;
    forgetFrames();
}

TEST(FrameBands, TilesThatFrontsCutComeOutAsTheFrontsPaintThemFrameAfterFrame)
{
    // Frames in turn of fronts, each painted over the last on a surface that keeps its frames and
    // compared with the same frame painted at once over noise. Each frame changes one thing of the
    // tiles that the fronts' edges cut, side by side or across their rows: the pixel either side of
    // the cut, where it falls, a third pixel in a tile, a front a column short of a tile's end, also
    // at the right border, where the last tile is 13 columns wide, and at the bottom, where the last
    // row of tiles is 8 rows high.
    struct Front {
        int x0, x1, y0, y1;
        int colour;   // of colours below
    };
    struct Case {
        const char* what;
        std::vector<Front> fronts;
    };
    constexpr int w = 61, h = 40;
    const Case frames[] = {
        {"three pixels in the second tile", {{0, 20, 0, h - 1, 0}, {21, 23, 0, h - 1, 1}, {24, 60, 0, h - 1, 2}}},
        {"two pixels cut at its 5th column", {{0, 20, 0, h - 1, 0}, {21, 60, 0, h - 1, 2}}},
        {"another pixel left of the cut", {{0, 20, 0, h - 1, 1}, {21, 60, 0, h - 1, 2}}},
        {"another pixel right of the cut", {{0, 20, 0, h - 1, 1}, {21, 60, 0, h - 1, 0}}},
        {"the cut a column on", {{0, 21, 0, h - 1, 1}, {22, 60, 0, h - 1, 0}}},
        {"the same again", {{0, 21, 0, h - 1, 1}, {22, 60, 0, h - 1, 0}}},
        {"a front a column short of a tile's end", {{0, 30, 0, h - 1, 0}}},
        {"a front to the tile's end", {{0, 31, 0, h - 1, 0}}},
        {"one column inside a tile", {{5, 5, 0, h - 1, 1}}},
        {"a column short of the border", {{0, 59, 0, h - 1, 2}}},
        {"painted over the cut with its pixel", {{0, 59, 0, h - 1, 2}, {20, 40, 0, h - 1, 2}}},
        {"a front inside another's tile", {{0, 59, 0, h - 1, 2}, {52, 55, 0, h - 1, 1}}},
        {"a top that cuts the tiles across their rows", {{0, 60, 5, h - 1, 0}}},
        {"another pixel below the cut", {{0, 60, 5, h - 1, 1}}},
        {"the cut a row lower", {{0, 60, 6, h - 1, 1}}},
        {"a cut across the rows cut again along the columns", {{0, 60, 6, h - 1, 1}, {20, 60, 0, h - 1, 2}}},
        {"the lower rows painted again with their pixel", {{0, 60, 6, h - 1, 1}, {0, 60, 10, h - 1, 1}}},
        {"a third pixel across the rows", {{0, 60, 6, h - 1, 1}, {0, 60, 10, h - 1, 2}}},
        {"a front of a few rows inside the tiles", {{0, 60, 3, 8, 2}}},
        {"a front a row short of a tile's end", {{0, 60, 0, 14, 2}}},
        {"a top and an edge in one tile", {{0, 20, 6, h - 1, 0}}},
        {"a cut in the short last row of tiles", {{0, 60, 36, h - 1, 1}}},
        {"a cut side by side over a cut across the rows", {{0, 60, 36, h - 1, 1}, {0, 40, 32, h - 1, 2}}},
        {"two pixels side by side", {{0, 20, 0, h - 1, 0}, {21, 60, 0, h - 1, 1}}},
        {"the same two one above the other, cut as far in", {{0, 60, 0, h - 1, 1}, {0, 60, 0, 20, 0}}},
        {"a column's boxes one on the other, its edge cutting the tiles", {{0, 36, 0, 24, 2}, {0, 36, 25, h - 1, 2}}},
    };
    const Rgba colours[3] = {{200, 120, 60, 255}, {230, 200, 80, 255}, {220, 100, 80, 255}};
    PaddedSurface kept(w, h, 12, false), atOnce(w, h, 12, false);
    const Uint32 clear = SDL_MapRGB(kept.surface->format, 40, 0, 0);
    forgetFrames();
    frameBands.keepsFrames = true;
    for (const Case& c : frames) {
        noiseWithTwinPadding(atOnce, kept, w, h, 12);
        const auto paint = [&](SDL_Surface* s) {
            paintRectangle(s, 0, w - 1, 0, h - 1, clear);
            for (const Front& f : c.fronts) {
                const Rgba colour = colours[f.colour];
                paintRectangle(s, f.x0, f.x1, f.y0, f.y1, SDL_MapRGB(s->format, colour.r, colour.g, colour.b));
            }
        };
        paint(atOnce.surface);
        beginFrameBands(kept.surface);
        paint(kept.surface);
        paintFrameBands();
        EXPECT_TRUE(kept.memory == atOnce.memory) << c.what;
    }
    EXPECT_GT(frameBands.keptBands, 0);
    frameBands.keepsFrames = false;
    forgetFrames();
}

TEST(FrameBands, TheTilesHandedOverHoldEveryPixelThatDiffersFromTheFramePaintedBefore)
{
    // Frames in turn on one surface, as on X11, and in turn on three, as the rotating buffers of a
    // Wayland window: whatever a frame changes from the one painted before it (on any surface),
    // paints noted after its bands included, lies in the tiles handed over, and the same frame again
    // hands over nothing. What cannot be known is handed over as not known.
    enum class Step { Frame, Again, OneFace, Noted, NotTaken, Forgotten, NotKept, Untaken, OtherSurface };
    struct Case {
        Step step;
        bool known;
    };
    const Case steps[] = {
        {Step::Frame, false},   {Step::Frame, true},     {Step::Again, true},       {Step::OneFace, true},
        {Step::Noted, true},    {Step::Again, true},     {Step::NotTaken, true},    {Step::Frame, true},
        {Step::Forgotten, false}, {Step::Frame, true},   {Step::NotKept, false},    {Step::Frame, false},
        {Step::Frame, true},    {Step::Untaken, false},  {Step::Frame, false},      {Step::Again, true},
        {Step::OtherSurface, false}, {Step::Frame, false}, {Step::Again, true},
    };
    constexpr int w = 211, h = 97, tw = KeptFrame::tileColumns, th = KeptFrame::tileRows;
    frameBands.unhashedAfterChange = 0;
    for (const int surfaceCount : {1, 3}) {
        std::vector<std::unique_ptr<PaddedSurface>> surfaces;
        for (int i = 0; i < surfaceCount; ++i) surfaces.push_back(std::make_unique<PaddedSurface>(w, h, 20, false));
        PaddedSurface other(w, h, 20, false);
        forgetFrames();
        frameBands.changedState = ChangedState::NonePainted;
        std::vector<Uint32> lastFrame;   // the pixels of the frame painted before, on whichever surface
        std::vector<Paint> last;
        ChangedTiles changed;
        int turn = 0;
        for (std::size_t n = 0; n < std::size(steps); ++n) {
            const Case& c = steps[n];
            const std::string what = "step " + std::to_string(n) + ", " + std::to_string(surfaceCount) + " surfaces";
            SDL_Surface* s = surfaces[turn++ % surfaceCount]->surface;
            frameBands.keepsFrames = c.step != Step::NotKept;
            if (c.step == Step::Forgotten) forgetFrames();
            std::vector<Paint> paints = c.step == Step::Frame ? randomFrame(40, w, h, static_cast<unsigned>(70 + n), Shape::Flat) : last;
            if (c.step == Step::OneFace) {
                Paint face{};
                face.colour = Rgba{30, 200, 30, 255};
                face.q = Quad{{60, 170, 160, 70}, {10, 30, 90, 60}};
                paints.push_back(face);
            }
            last = paints;
            Paint clear{};
            clear.rectangle = true;
            clear.colour = Rgba{40, 0, 0, 255};
            clear.q.xs[1] = w - 1, clear.q.ys[1] = h - 1;
            paints.insert(paints.begin(), clear);
            beginFrameBands(s);
            paintAll(s, paints);
            paintFrameBands();
            if (c.step == Step::Noted) {
                fillRectangle(s, 150, 190, 80, 90, SDL_MapRGB(s->format, 200, 200, 0));
                notePaint(s, 150, 190, 80, 90);
            }
            if (c.step == Step::NotTaken) continue;   // two frames' changes handed over together
            if (c.step == Step::Untaken) {
                // A frame drawn some other way hands over nothing known.
                ASSERT_TRUE(takeChangedTiles(s, changed)) << what;
                paintRectangle(s, 0, w - 1, 0, h - 1, 0);
            }
            std::vector<Uint32> frame(static_cast<std::size_t>(w) * h);
            for (int y = 0; y < h; ++y) std::memcpy(&frame[static_cast<std::size_t>(y) * w], static_cast<Uint8*>(s->pixels) + y * s->pitch, w * 4);
            // Handed over for another surface than the frame's, the tiles tell nothing.
            const bool known = takeChangedTiles(c.step == Step::OtherSurface ? other.surface : s, changed);
            EXPECT_EQ(known, c.known) << what;
            if (known) {
                ASSERT_EQ(changed.columns, (w + tw - 1) / tw) << what;
                ASSERT_EQ(changed.rows, (h + th - 1) / th) << what;
                int differing = 0, tiles = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y) * w + x;
                        if (frame[i] == lastFrame[i]) continue;
                        ++differing;
                        EXPECT_EQ(changed.tiles[static_cast<std::size_t>(y / th * changed.columns + x / tw)], 1)
                            << what << ": pixel " << x << "," << y;
                    }
                }
                for (const uint8_t t : changed.tiles) tiles += t;
                // The paint noted on the frame before is painted over again: its three tiles.
                if (c.step == Step::Again) {
                    EXPECT_EQ(tiles, steps[n - 1].step == Step::Noted ? 3 : 0) << what;
                }
                if (c.step == Step::OneFace || c.step == Step::Noted) {
                    EXPECT_GT(differing, 0) << what;
                    EXPECT_LT(tiles, changed.columns * changed.rows / 2) << what;
                }
            }
            lastFrame = frame;
        }
    }
    frameBands.unhashedAfterChange = FrameBands{}.unhashedAfterChange;
    frameBands.keepsFrames = false;
    forgetFrames();
}
