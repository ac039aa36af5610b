#include "ui/pauseMenu.hpp"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>

#include "app/shellState.hpp"
#include "ui/text.hpp"

PauseMenu pauseMenu;

void drawPauseMenu(bool justSaved, bool saveFailed)
{
    SDL_Surface* s = shell.screen;
    const double w = s->w;
    const double h = s->h;
    boxRGBA(s, static_cast<Sint16>(0.3 * w), static_cast<Sint16>(0.3 * h), static_cast<Sint16>(0.7 * w),
            static_cast<Sint16>(0.7 * h), 0, 0, 0, 200);
    for (int k = 0; pauseItems[k][0] != 0; ++k) {
        const char16_t* item = pauseItems[k];
        if (k == 1 && saveFailed)
            item = saveFailedText;   // a failed save must not read as saved
        else if (k == 1 && justSaved)
            item = pauseItems[5];
        drawMenuItem(item, pauseMenuTargets[k]);
    }
}
