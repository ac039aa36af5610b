#include "app/platformStart.hpp"
#include <SDL_thread.h>
#include <atomic>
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

// The thread that posts the ticks. Classic SDL's own timer thread wakes every millisecond, whether
// a timer is due or not, and cost more than drawing a menu frame; this one wakes once a tick.
struct Ticker {
    SDL_Thread* thread = nullptr;
    std::atomic<bool> running{false};
    TickSchedule schedule;   // read and written only by the thread once it runs
};
Ticker ticker;

// The thread's body: posts a tick every tickMs on the timetable until stopTicks.
int postTicks(void*)
{
    Uint32 wait = tickMs;
    for (;;) {
        SDL_Delay(wait);
        if (!ticker.running.load()) return 0;
        wait = onTimer(tickMs, &ticker.schedule);
    }
}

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
    // The ticks come from a thread of the game's own (startTicks), not SDL's timer.
    SDL_Init(SDL_INIT_VIDEO);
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

bool startTicks()
{
    if (ticker.thread != nullptr) return true;
    // A sleep counts from when the thread woke: the timetable keeps the ticks at 50 a second.
    startTickSchedule(ticker.schedule, tickMs, SDL_GetTicks());
    ticker.running = true;
    ticker.thread = SDL_CreateThread(postTicks, nullptr);
    if (ticker.thread == nullptr) ticker.running = false;
    return ticker.thread != nullptr;
}

void stopTicks()
{
    if (ticker.thread == nullptr) return;
    ticker.running = false;
    SDL_WaitThread(ticker.thread, nullptr);
    ticker.thread = nullptr;
}

Uint32 onTimer(Uint32 interval, void* schedule)
{
    // Runs on the ticks' thread: only posts the tick. With schedule, the ticks' timetable, the
    // next wait keeps them on it.
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
    if (schedule == nullptr) return interval;
    return nextTickWait(*static_cast<TickSchedule*>(schedule), SDL_GetTicks());
}
