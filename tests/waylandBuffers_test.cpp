#include <gtest/gtest.h>
#include <cstdint>
#include "app/waylandBuffers.hpp"

TEST(WaylandBuffers, OnlyTheTwoByteOrdersOfEightBitChannelsHaveAShmFormat)
{
    struct Case {
        const char* what;
        uint32_t r, g, b;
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

TEST(WaylandBuffers, WithoutACompositorNothingOpensAndNoFrameGoesThisWay)
{
    // The unit tests run on SDL's dummy driver: no Wayland display, and no buffer to draw into.
    EXPECT_FALSE(openWaylandBuffers(nullptr, nullptr, 1920, 1080, 1, true));
    int pitch = -1;
    EXPECT_EQ(nextWaylandBuffer(pitch), nullptr);
    EXPECT_EQ(pitch, -1);
    showWaylandBuffer();   // nothing to attach: must not reach for a surface
    closeWaylandBuffers();
    EXPECT_EQ(nextWaylandBuffer(pitch), nullptr);
}
