/*
 * Paints the pointer as a box reaching 10 pixels to each side of the mouse position, or nothing
 * while there is no screen.
 */
#include "ui/pointer.hpp"
#include "base/display.hpp"
#include "render/gfxShapes.hpp"

void drawPointer(bool slow)
{
    if (display.screen == nullptr) return;
    const int x = display.mouseX;
    const int y = display.mouseY;
    const Uint32 colour = slow ? 0x7F7F7FFFu : 0xFFFF00FFu;
    paintBox(display.screen, static_cast<Sint16>(x - 10), static_cast<Sint16>(y - 10), static_cast<Sint16>(x + 10),
             static_cast<Sint16>(y + 10), colour);
}
