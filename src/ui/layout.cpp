#include "ui/layout.hpp"
#include "app/shellState.hpp"

int percentToPixels(int percent, bool horizontal)
{
    if (shell.screen == nullptr) return 0;
    const int size = horizontal ? shell.screen->w : shell.screen->h;
    // Multiplying first keeps whole results whole (87 % of 800 is 696, not 695.99...).
    return static_cast<int>(static_cast<double>(percent) * size / 100.0);
}

bool hitTest(int cx, int cy, int hw, int hh)
{
    if (shell.screen == nullptr) return false;
    const double w = shell.screen->w;
    const double h = shell.screen->h;
    const double x = shell.mouseX;
    const double y = shell.mouseY;
    return x > (cx - hw) * w / 100.0 && x < (cx + hw) * w / 100.0 &&
           y > (cy - hh) * h / 100.0 && y < (cy + hh) * h / 100.0;
}
