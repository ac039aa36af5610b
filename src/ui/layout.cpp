/*
 * Converts whole percents of the current screen into pixels and tests the pointer against percent
 * rectangles; without a screen they yield 0 and false.
 */
#include "ui/layout.hpp"
#include "base/display.hpp"

int percentToPixels(int percent, bool horizontal)
{
    if (display.screen == nullptr) return 0;
    const int size = horizontal ? display.screen->w : display.screen->h;
    // Multiplying first keeps whole results whole (87 % of 800 is 696, not 695.99...).
    return static_cast<int>(static_cast<double>(percent) * size / 100.0);
}

bool hitTest(int cx, int cy, int hw, int hh)
{
    if (display.screen == nullptr) return false;
    const double w = display.screen->w;
    const double h = display.screen->h;
    const double x = display.mouseX;
    const double y = display.mouseY;
    // On an 800-pixel width, centre 50 with half-width 15 accepts x from 281 to 519.
    return x > (cx - hw) * w / 100.0 && x < (cx + hw) * w / 100.0 &&
           y > (cy - hh) * h / 100.0 && y < (cy + hh) * h / 100.0;
}
