// The floor program: what a frame of the game costs before anything is drawn on it. It opens the
// game's fullscreen mode, and on every one of the game's ticks clears the screen to the background
// colour and shows it as the game shows its frames on this SDL. Escape or a stop signal (SDL's own
// SDL_QUIT) ends it with status 0. With TARKONYA_TICK_COUNT set it prints every 50th tick with its
// time and the pixels sent to the display so far, as the game does for its screens; with TARKONYA_FRAME_COUNT, at exit, which way the frames
// took. bench/wholeGame.sh sets the game against it.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include "app/framePresent.hpp"
#include "app/platformStart.hpp"
#include "base/display.hpp"

int main(int, char**)
{
    openFullscreen();
    startTicks();
    const bool printTicks = std::getenv("TARKONYA_TICK_COUNT") != nullptr;
    unsigned ticks = 0;
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT &&
           !(event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
        if (event.type != SDL_USEREVENT) continue;
        if (printTicks && ++ticks % 50 == 0) {
            std::printf("floor tick %u at %u ms, sent %llu pixels\n", ticks, static_cast<unsigned>(SDL_GetTicks()), sentPixels());
            std::fflush(stdout);
        }
        SDL_Surface* const video = display.screen;
        SDL_FillRect(beginFrame(video), nullptr, display.backgroundColour);
        presentFrame(video);
    }
    stopTicks();
    closeFramePresent();
    SDL_Quit();
    return 0;
}
