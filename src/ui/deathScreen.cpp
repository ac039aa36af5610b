/*
 * Maps elapsed game time to the opacity of a black box over the whole screen; stepping advances
 * the clock and reports the end, drawing only reads it.
 */
#include "ui/deathScreen.hpp"
#include "ui/screenUnit.hpp"

#include <SDL.h>

#include "base/display.hpp"
#include "base/tick.hpp"
#include "render/gfxShapes.hpp"

DeathFade deathFade;

namespace {

constexpr int fadeMs = 1750;

}  // namespace

void startDeathFade()
{
    deathFade.elapsedMs = 0;
}

bool stepDeathFade()
{
    deathFade.elapsedMs += tickMs;
    return deathFade.elapsedMs > fadeMs - 1;
}

void drawDeathFade()
{
    // Widened before multiplying so a large clock cannot overflow; 875 ms gives 875 * 255 / 1750 =
    // 127.
    int64_t alpha = int64_t(deathFade.elapsedMs) * 255 / fadeMs;
    if (alpha > 255) alpha = 255;
    if (alpha < 0) alpha = 0;
    SDL_Surface* s = display.screen;
    // The colour is 0xRRGGBBAA, so alpha alone means black.
    paintBox(s, 0, 0, static_cast<Sint16>(s->w), static_cast<Sint16>(s->h), static_cast<Uint32>(alpha));
}

namespace {
constexpr ScreenEvent reports[] = {ScreenEvent::FadeOver};
}  // namespace

const ScreenUnit deathFadeUnit{
    .backdrop = Backdrop::FrozenScene,
    .step = [](const TickInput&) { return TickReport{stepDeathFade() ? ScreenEvent::FadeOver : ScreenEvent::None}; },
    .draw = [](const TickInput&) { drawDeathFade(); },
    .reports = reports,
};
