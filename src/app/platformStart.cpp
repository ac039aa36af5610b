#include "app/platformStart.hpp"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "app/displayLink.hpp"
#include "app/framePresent.hpp"
#include "app/runtimeDefaults.hpp"
#include "app/tickSchedule.hpp"
#include "base/display.hpp"
#include "base/tick.hpp"

namespace {

// Read and written only by the timer thread once the timer runs.
TickSchedule tickSchedule;

// With no display SDL 1.2 falls back to drawing in the terminal (aalib, libcaca), and sdl12-compat to
// drawing nowhere (offscreen; dummy likewise): unless the player chose that driver, it is no display.
bool onFallbackDriver()
{
    if (displayDefaults.playerChoseVideoDriver) return false;
    char name[32] = "";
    if (SDL_VideoDriverName(name, sizeof name) == nullptr) return false;
    for (const char* fallback : {"aalib", "caca", "dummy", "offscreen"}) {
        if (std::strcmp(name, fallback) == 0) return true;
    }
    return false;
}

[[noreturn]] void failNoDisplay()
{
    std::fputs("Nem sikerult megnyitni az ablakot!\n", stderr);
    std::exit(1);
}

}  // namespace

void openFullscreen()
{
    setDisplayDefaults();
    setRenderDefaults();
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    if (onFallbackDriver()) {
        SDL_Quit();   // gives the terminal back before the message
        failNoDisplay();
    }
    int width = 0;
    int height = 0;
    chooseVideoMode(width, height);
    display.screen = SDL_SetVideoMode(width, height, 0, SDL_FULLSCREEN);
    if (display.screen == nullptr) failNoDisplay();
    holdDisplay(display.screen);
    display.backgroundColour = SDL_MapRGB(display.screen->format, 40, 0, 0);
    openFramePresent(display.screen);
}

void chooseVideoMode(int& width, int& height)
{
    width = 1024;
    height = 768;
    // Without a started video driver SDL 1.2 crashes inside SDL_ListModes.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    const bool anySize = modes == reinterpret_cast<SDL_Rect**>(-1);
    if (modes != nullptr && !anySize && modes[0] != nullptr) {
        width = modes[0]->w;
        height = modes[0]->h;
        return;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info != nullptr && info->current_w > 0 && info->current_h > 0) {
        width = info->current_w;
        height = info->current_h;
    }
}

bool onSdl12Compat()
{
    const SDL_version* linked = SDL_Linked_Version();
    return timerDrifts(linked->major, linked->minor, linked->patch);
}

SDL_TimerID startTickTimer()
{
    // sdl12-compat's timer would drift to about 49.4 ticks a second; there the ticks keep a timetable.
    void* schedule = nullptr;
    if (onSdl12Compat()) {
        startTickSchedule(tickSchedule, tickMs, SDL_GetTicks());
        schedule = &tickSchedule;
    }
    return SDL_AddTimer(tickMs, onTimer, schedule);
}

Uint32 onTimer(Uint32 interval, void* schedule)
{
    // Runs on the timer thread: only posts the tick. On a timer that drifts, schedule is the
    // ticks' timetable, and the next wait keeps them on it.
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    if (schedule == nullptr) return interval;
    return nextTickWait(*static_cast<TickSchedule*>(schedule), SDL_GetTicks());
}
