/*
 * Paints an opaque box around the pointer's position and passes the same bounds to notePaint;
 * without a screen it does nothing.
 */
#include "ui/pointer.hpp"
#include <SDL_gfxPrimitives.h>
#include "base/display.hpp"
#include "render/frameBands.hpp"

void drawPointer(bool slow)
{
    if (display.screen == nullptr) return;
    const int x = display.mouseX;
    const int y = display.mouseY;
    // SDL_gfx reads these as RRGGBBAA, so the final FF is full opacity.
    const Uint32 colour = slow ? 0x7F7F7FFFu : 0xFFFF00FFu;
    boxColor(display.screen, static_cast<Sint16>(x - 10), static_cast<Sint16>(y - 10),
             static_cast<Sint16>(x + 10), static_cast<Sint16>(y + 10), colour);
    notePaint(display.screen, x - 10, x + 10, y - 10, y + 10);
}
