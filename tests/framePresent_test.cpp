/*
 * Checks the decisions behind putting a finished frame on the screen, using plain values and no
 * open window. framebufferFits decides whether a framebuffer can take frames directly,
 * wrapperOutdated whether the surface laid over it must be rebuilt, and mergeTiles which
 * rectangles to send. The first and last are driven by tables whose rows carry a name that is
 * printed on failure. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "app/framePresent.hpp"

namespace {

// A 1920x1080 screen of 32-bit xRGB pixels, rows packed.
FrameShape screenShape()
{
    // The pitch is 1920 * 4 = 7680 bytes, the least that holds a row; cases that lengthen it add
    // padding.
    return {1920, 1080, 1920 * 4, 32, 4, 0x00FF0000, 0x0000FF00, 0x000000FF};
}

}  // namespace

TEST(FramePresent, AFramebufferTakesFramesOnlyWhenItHoldsTheVideoSurfacesPixels)
{
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas in the table capture nothing; a
        // capturing one would not convert.
        void (*change)(FrameShape& frame, FrameShape& video);
        bool fits;
    };
    // The pitch limit is tested from both sides: 16383 pixels take 65532 bytes, which fit under
    // 0xFFFF (65535), while 16384 take 65536, one more than 16 bits can hold.
    const Case cases[] = {
        {"the same shape", [](FrameShape&, FrameShape&) {}, true},
        {"a wider framebuffer", [](FrameShape& f, FrameShape&) { f.w += 1; }, false},
        {"a narrower framebuffer", [](FrameShape& f, FrameShape&) { f.w -= 1; }, false},
        {"a shorter framebuffer", [](FrameShape& f, FrameShape&) { f.h -= 1; }, false},
        {"a taller framebuffer", [](FrameShape& f, FrameShape&) { f.h += 1; }, false},
        {"padded rows", [](FrameShape& f, FrameShape&) { f.pitch += 64; }, true},
        {"the longest row a 16-bit pitch holds", [](FrameShape& f, FrameShape& v) { f.w = v.w = 16383; f.pitch = 0xFFFF; }, true},
        {"a row past a 16-bit pitch", [](FrameShape& f, FrameShape& v) { f.w = v.w = 16384; f.pitch = 0x10000; }, false},
        {"a video surface of other bytes per pixel", [](FrameShape&, FrameShape& v) { v.bytesPerPixel = 3; }, false},
        {"a framebuffer of other bytes per pixel", [](FrameShape& f, FrameShape&) { f.bytesPerPixel = 3; }, false},
        {"16-bit pixels on both", [](FrameShape& f, FrameShape& v) {
             // Both sides agree on size, depth and masks here, yet the answer is no: matching each
             // other is not enough when the pixels are 16-bit.
             f.bitsPerPixel = v.bitsPerPixel = 16;
             f.bytesPerPixel = v.bytesPerPixel = 2;
             f.pitch = f.w * 2;
             f.rMask = v.rMask = 0xF800;
             f.gMask = v.gMask = 0x07E0;
             f.bMask = v.bMask = 0x001F;
         }, false},
        {"other bits per pixel", [](FrameShape& f, FrameShape&) { f.bitsPerPixel = 24; }, false},
        {"red and blue swapped", [](FrameShape& f, FrameShape&) { f.rMask = 0x000000FF; f.bMask = 0x00FF0000; }, false},
        {"another red mask", [](FrameShape& f, FrameShape&) { f.rMask = 0xFF000000; }, false},
        {"another green mask", [](FrameShape& f, FrameShape&) { f.gMask = 0xFF000000; }, false},
        {"another blue mask", [](FrameShape& f, FrameShape&) { f.bMask = 0xFF000000; }, false},
        {"another video pitch", [](FrameShape&, FrameShape& v) { v.pitch += 4; }, true},   // the frame is drawn whole
    };
    for (const Case& c : cases) {
        // Both shapes start afresh and equal in each pass, so a refusal comes from that case's
        // change alone.
        FrameShape frame = screenShape();
        FrameShape video = screenShape();
        c.change(frame, video);
        EXPECT_EQ(framebufferFits(frame, video), c.fits) << c.what;
    }
}

TEST(FramePresent, TheSurfaceOverTheFramebufferIsMadeAnewWhenItsPixelsOrPitchChange)
{
    // Two elements are enough to give two different addresses; no real rows are needed.
    uint32_t pixels[2] = {};
    EXPECT_FALSE(wrapperOutdated(&pixels[0], 7680, &pixels[0], 7680));
    EXPECT_TRUE(wrapperOutdated(&pixels[0], 7680, &pixels[1], 7680));   // a new framebuffer
    EXPECT_TRUE(wrapperOutdated(&pixels[0], 7680, &pixels[0], 7744));   // the same memory, rows of another length
    // A null first pointer counts as outdated even though the pitches agree.
    EXPECT_TRUE(wrapperOutdated(nullptr, 7680, &pixels[0], 7680));
}

TEST(FramePresent, ChangedTilesAreSentInFewRectanglesThatCoverThemAll)
{
    // A 100x40 frame: 7 x 3 tiles, the last column 4 pixels wide, the last row 8 rows high. Each
    // case lists the changed tiles as rows of '#', the gap joined, the most rectangles, and the
    // rectangles expected.
    struct Case {
        const char* what;
        const char* tiles[3];
        // A gap of 1 turns "#.#" into one run 48 pixels wide, but leaves "#..#" as two.
        int gap, most;
        std::vector<SDL_Rect> rects;
    };
    // Tiles are 16 pixels square, so column 6 starts at 96 and keeps 4 of the 100 pixels. In the
    // last case three runs exceed the limit of 2, and so do three whole rows; the box over columns
    // 0 to 4 is 5 * 16 = 80 wide.
    const std::vector<Case> cases = {
        {"nothing changed", {".......", ".......", "......."}, 1, 8, {}},
        {"one tile", {".......", "..#....", "......."}, 1, 8, {{32, 16, 16, 16}}},
        {"the corner tile, cut short", {".......", ".......", "......#"}, 1, 8, {{96, 32, 4, 8}}},
        {"a gap of one joined", {"#.#....", ".......", "......."}, 1, 8, {{0, 0, 48, 16}}},
        {"a gap of two not", {"#..#...", ".......", "......."}, 1, 8, {{0, 0, 16, 16}, {48, 0, 16, 16}}},
        {"runs alike one under another", {".##....", ".##....", ".##...."}, 1, 8, {{16, 0, 32, 40}}},
        {"runs unlike", {".##....", "..##...", "......."}, 0, 8, {{16, 0, 32, 16}, {32, 16, 32, 16}}},
        {"too many: rows whole", {"#.#.#.#", ".......", "#.....#"}, 0, 3, {{0, 0, 100, 16}, {0, 32, 100, 8}}},
        {"still too many: the bounding box", {"..#....", "#......", "....#.."}, 0, 2, {{0, 0, 80, 40}}},
    };
    for (const Case& c : cases) {
        ChangedTiles changed;
        changed.columns = 7;
        changed.rows = 3;
        for (const char* row : c.tiles) {
            // Tiles are appended row by row, so the tile at column t of row r has index r * 7 + t.
            for (int t = 0; t < 7; ++t) changed.tiles.push_back(row[t] == '#');
        }
        std::vector<SDL_Rect> rects;
        mergeTiles(changed, 100, 40, c.gap, c.most, rects);
        // The sizes must agree before the loop indexes both lists; a mismatch ends the test,
        // leaving later cases unrun.
        ASSERT_EQ(rects.size(), c.rects.size()) << c.what;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Rectangles are compared by position, so their order, top to bottom and then left to
            // right, is part of what is expected.
            EXPECT_EQ(rects[i].x, c.rects[i].x) << c.what << ", rectangle " << i;
            EXPECT_EQ(rects[i].y, c.rects[i].y) << c.what << ", rectangle " << i;
            EXPECT_EQ(rects[i].w, c.rects[i].w) << c.what << ", rectangle " << i;
            EXPECT_EQ(rects[i].h, c.rects[i].h) << c.what << ", rectangle " << i;
        }
    }
}
