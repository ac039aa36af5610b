// Whole frames as the event loop runs them (clear, the screen's tick, the pointer; presenting
// an off-screen surface costs nothing): the main menu with its text and particles, and play
// in a default world.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>
#include <cstring>

#include "app/shell.hpp"
#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/score.hpp"
#include "ui/text.hpp"
#include "world/generator.hpp"
#include "world/settings.hpp"

namespace {

Uint8 noKeys[SDLK_LAST];

// An off-screen screen of the given size with the fonts open and the menu backdrop in place.
SDL_Surface* prepareScreen(int width, int height)
{
    static const bool ready = [] {
        // Presenting needs a started video driver; the dummy one shows nothing.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO);
        const char* failed = nullptr;
        return initFonts(&failed);
    }();
    (void)ready;
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    shell.screen = surface;
    shell.keyState = noKeys;
    shell.backgroundColour = SDL_MapRGB(surface->format, 40, 0, 0);
    std::srand(12345);
    resetMenuBackdrop();
    return surface;
}

SDL_Event tickEvent()
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    return event;
}

void finish(SDL_Surface* surface)
{
    freeMobiles();
    freeTextSurface();
    shell.screen = nullptr;
    SDL_FreeSurface(surface);
}

void mainMenuFrame(benchmark::State& state)
{
    SDL_Surface* surface = prepareScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const SDL_Event tick = tickEvent();
    shell.currentScreen = ScreenId::MainMenu;
    for (auto _ : state) routeEvent(tick);
    finish(surface);
}
BENCHMARK(mainMenuFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void playingFrame(benchmark::State& state)
{
    SDL_Surface* surface = prepareScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const SDL_Event tick = tickEvent();
    newGame(gameSettings);
    startPlay();
    // Past the intro zoom, so that every measured frame shows the play camera.
    for (int i = 0; i < 200; ++i) routeEvent(tick);
    for (auto _ : state) {
        if (shell.currentScreen != ScreenId::Playing) {   // an enemy reached the player: play on
            scoreState.playerHit = false;
            freeMobiles();
            shell.currentScreen = ScreenId::Playing;
        }
        routeEvent(tick);
    }
    finish(surface);
}
BENCHMARK(playingFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
