/*
 * Checks the decisions behind showing frames through Wayland shared-memory buffers: which pixel
 * masks have a format, whether a frame fits the window, which buffer is free, and how a frame is
 * split into cells with their damage. Those checks pass plain numbers and arrays, so no compositor
 * is needed. The last test calls the open, show and close functions themselves and expects them to
 * decline without a display.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <iterator>
#include <vector>
#include "app/waylandBuffers.hpp"

TEST(WaylandBuffers, OnlyTheTwoByteOrdersOfEightBitChannelsHaveAShmFormat)
{
    struct Case {
        const char* what;
        uint32_t r, g, b;
        // -1 means no format matches; 64 bits hold that beside any unsigned 32-bit format code.
        int64_t format;
    };
    const Case cases[] = {
        {"xRGB, as sdl12-compat's screen", 0x00FF0000, 0x0000FF00, 0x000000FF, 1},   // WL_SHM_FORMAT_XRGB8888
        {"xBGR", 0x000000FF, 0x0000FF00, 0x00FF0000, 0x34324258},                     // WL_SHM_FORMAT_XBGR8888
        {"RGBx: the channels a byte higher", 0xFF000000, 0x00FF0000, 0x0000FF00, -1},
        {"green out of the middle", 0x00FF0000, 0x000000FF, 0x0000FF00, -1},
        {"16-bit 565", 0xF800, 0x07E0, 0x001F, -1},
        {"no masks (a palette)", 0, 0, 0, -1},
        {"red and blue the same byte", 0x00FF0000, 0x0000FF00, 0x00FF0000, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(shmFormatFor(c.r, c.g, c.b), c.format) << c.what;
}

TEST(WaylandBuffers, BuffersTakeFramesOnlyOfTheWindowsOwnSize)
{
    struct Case {
        const char* what;
        int w, h, windowW, windowH;
        bool fits;
    };
    // Both sizes must match exactly and be non-empty. The last two rows test the pitch limit: at 4
    // bytes a pixel, 16383 pixels take 65532 bytes, within 65535, while 16384 take 65536.
    const Case cases[] = {
        {"the same size", 1920, 1080, 1920, 1080, true},
        {"a mode sdl12-compat scales up to the window", 1024, 576, 1920, 1080, false},
        {"a window twice as many pixels (a scaled output)", 1920, 1080, 3840, 2160, false},
        {"one row fewer", 1920, 1079, 1920, 1080, false},
        {"one column more", 1921, 1080, 1920, 1080, false},
        {"no window size yet", 1920, 1080, 0, 0, false},
        {"an empty video surface", 0, 0, 0, 0, false},
        {"the widest row a 16-bit pitch holds", 16383, 8, 16383, 8, true},
        {"a row past it", 16384, 8, 16384, 8, false},
    };
    for (const Case& c : cases) EXPECT_EQ(buffersFitWindow(c.w, c.h, c.windowW, c.windowH), c.fits) << c.what;
}

TEST(WaylandBuffers, TheNextFrameGoesIntoTheFirstBufferTheCompositorReleased)
{
    // True marks a buffer still in use. The answer is the lowest false index, or -1 if there is
    // none, as with a count of 0.
    const bool none[3] = {false, false, false};
    const bool first[3] = {true, false, false};
    const bool firstTwo[3] = {true, true, false};
    const bool middle[3] = {false, true, false};
    const bool all[3] = {true, true, true};
    EXPECT_EQ(freeBuffer(none, 3), 0);
    EXPECT_EQ(freeBuffer(first, 3), 1);
    EXPECT_EQ(freeBuffer(firstTwo, 3), 2);
    EXPECT_EQ(freeBuffer(middle, 3), 0);
    EXPECT_EQ(freeBuffer(all, 3), -1);
    EXPECT_EQ(freeBuffer(none, 0), -1);
}

// The rectangles of actual are those of expected, in order.
template <std::size_t N>
void expectRects(const std::vector<BufferRect>& actual, const BufferRect (&expected)[N])
{
    // A fatal check, so a length mismatch leaves this helper before the loop can index past the
    // end of actual.
    ASSERT_EQ(actual.size(), N);
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << i;
        EXPECT_EQ(actual[i].w, expected[i].w) << i;
        EXPECT_EQ(actual[i].h, expected[i].h) << i;
    }
}

TEST(WaylandBuffers, TheGridCoversTheFrameOnceWithCellsCutAtItsEdges)
{
    std::vector<BufferRect> cells;
    gridCells(600, 300, 256, cells);
    // Cells run row by row. 600 is 256 + 256 + 88 and 300 is 256 + 44, so the last column and row
    // are narrower.
    const BufferRect expected[] = {{0, 0, 256, 256}, {256, 0, 256, 256}, {512, 0, 88, 256},
                                   {0, 256, 256, 44}, {256, 256, 256, 44}, {512, 256, 88, 44}};
    expectRects(cells, expected);
    // The vector still holds six cells here; a size of 2 shows the call replaces them rather than
    // appending.
    gridCells(512, 256, 256, cells);
    EXPECT_EQ(cells.size(), 2u) << "a frame of whole cells has no sliver of a cell";
}

TEST(WaylandBuffers, ACellIsDamagedByItsOwnShareOfTheRectanglesInItsOwnCoordinates)
{
    const BufferRect cell{256, 256, 256, 44};
    const BufferRect rects[] = {
        {0, 0, 16, 16},          // in another cell: nothing
        {240, 250, 32, 16},      // over the cell's top left corner
        {300, 260, 16, 16},      // inside
        {500, 290, 100, 100},    // out past its bottom right corner
        {512, 256, 16, 16},      // just right of it: nothing
        {256, 300, 16, 16},      // just below it: nothing
    };
    std::vector<BufferRect> parts;
    cellDamage(rects, static_cast<int>(std::size(rects)), cell, parts);
    // The second rectangle spans x 240 to 272 and y 250 to 266; cut at the cell's corner (256,
    // 256) it leaves 16 by 10 at its origin. The fourth is cut at the exclusive edges 512 and 300,
    // leaving 12 by 10 at (244, 34).
    const BufferRect expected[] = {{0, 0, 16, 10}, {44, 4, 16, 16}, {244, 34, 12, 10}};
    expectRects(parts, expected);
    cellDamage(rects, 0, cell, parts);
    EXPECT_TRUE(parts.empty());
}

TEST(WaylandBuffers, WithoutACompositorNothingOpensAndNoFrameGoesThisWay)
{
    // The unit tests run on SDL's dummy driver: no Wayland display, and no buffer to show a frame in.
    EXPECT_FALSE(openWaylandBuffers(nullptr, nullptr, 1920, 1080, 1, true));
    const uint32_t frame[4] = {};
    EXPECT_FALSE(showWaylandFrame(frame, 8, nullptr, 0).whole);   // must not reach for a surface
    // Closing must be harmless even though opening failed, and showing a frame afterwards must
    // still report nothing shown.
    closeWaylandBuffers();
    const WaylandShown shown = showWaylandFrame(frame, 8, nullptr, 0);
    EXPECT_FALSE(shown.whole);
    EXPECT_EQ(shown.pixels, 0u);
}
