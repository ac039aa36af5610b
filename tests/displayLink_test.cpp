#include "app/displayLink.hpp"
#include <gtest/gtest.h>

// SDL 2's window flags as sdl2-compat over SDL 3 reported them on sway: a window made anew for
// SDL's OpenGL framebuffer that never asked for fullscreen, and one that did.
TEST(DisplayLink, AFullscreenModeWhoseWindowIsNotFullscreenIsAskedAgain)
{
    const struct {
        bool videoFullscreen;
        uint32_t windowFlags;
        bool askAgain;
    } cases[] = {
        {true, 0x102106, true},    // shown, OpenGL, input and mouse focus, no fullscreen bit
        {true, 0x103107, false},   // the same, fullscreen on the desktop's size
        {true, 0x000001, false},   // fullscreen at a mode of its own
        {false, 0x102106, false},  // a window the game did not ask to be fullscreen
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fullscreenLost(c.videoFullscreen, c.windowFlags), c.askAgain) << std::hex << c.windowFlags;
    }
}
