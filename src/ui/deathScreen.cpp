#include "ui/deathScreen.hpp"

#include <SDL.h>
#include <SDL_gfxPrimitives.h>
#include <cstdint>

#include "app/shellState.hpp"
#include "game/play.hpp"
#include "render/scene.hpp"
#include "ui/nameEntry.hpp"

namespace {

constexpr int fadeMs = 1750;

}  // namespace

void drawDeathFade()
{
    renderWorld(0);
    playState.playTimer += 20;
    const int64_t d = int64_t(playState.playTimer) - nameEntry.deathTime;
    if (d > fadeMs - 1) shell.currentScreen = ScreenId::NameEntry;
    int64_t alpha = d * 255 / fadeMs;
    if (alpha > 255) alpha = 255;
    if (alpha < 0) alpha = 0;
    SDL_Surface* s = shell.screen;
    boxRGBA(s, 0, 0, static_cast<Sint16>(s->w), static_cast<Sint16>(s->h), 0, 0, 0, static_cast<Uint8>(alpha));
}
