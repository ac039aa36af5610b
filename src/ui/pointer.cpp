#include "ui/pointer.hpp"
#include <SDL_gfxPrimitives.h>
#include "app/shellState.hpp"

void drawPointer(bool slow)
{
    if (shell.screen == nullptr) return;
    const int x = shell.mouseX;
    const int y = shell.mouseY;
    const Uint32 colour = slow ? 0x7F7F7FFFu : 0xFFFF00FFu;
    boxColor(shell.screen, static_cast<Sint16>(x - 10), static_cast<Sint16>(y - 10),
             static_cast<Sint16>(x + 10), static_cast<Sint16>(y + 10), colour);
}
