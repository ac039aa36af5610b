#include "app/displayLink.hpp"
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t sdl2WindowFullscreen = 0x00000001;
constexpr uint32_t sdl2WindowFullscreenDesktop = 0x00001001;   // what sdl12-compat asks for SDL_FULLSCREEN

// What SDL 2's SDL_GetWindowWMInfo fills in (SDL_SysWMinfo, version 2.0.15 on), declared by hand:
// SDL 2's headers cannot be included next to SDL 1.2's.
struct Sdl2WmInfo {
    Uint8 version[3];
    int subsystem;
    union {
        struct {
            void* display;
            void* surface;
        } wayland;
        Uint8 dummy[64];
    } info;
};
constexpr int sdl2SyswmWayland = 6;

struct DisplayLink {
    void* wayland = nullptr;   // libwayland-client, loaded by SDL, while its display is watched
    int (*getError)(void*) = nullptr;   // wl_display_get_error
    void* waylandDisplay = nullptr;
};
DisplayLink link;

template <typename F>
F symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(dlsym(library, name));
}

// Xlib calls this once the connection to the X server is gone; it must not return.
extern "C" int onXConnectionLost(void*)
{
    endWithLostDisplay();
}

// Without a handler of the game's, Xlib prints its own message and exits; classic SDL's handler
// only gives the mode back first. libX11 is found in the process, where SDL has loaded it.
void watchX11()
{
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using Handler = int (*)(void*);
    if (const auto setHandler = symbol<Handler (*)(Handler)>(x11, "XSetIOErrorHandler")) setHandler(onXConnectionLost);
    dlclose(x11);   // SDL keeps it loaded
}

// Only sdl12-compat has an SDL 2 window under the video surface; classic SDL has neither.
void* sdl2Window(void*& sdl2)
{
    const auto getWindow = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    sdl2 = getWindow != nullptr ? dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    void* window = sdl2 != nullptr ? getWindow() : nullptr;
    if (window == nullptr && sdl2 != nullptr) {
        dlclose(sdl2);
        sdl2 = nullptr;
    }
    return window;
}

void keepFullscreen(void* sdl2, void* window, const SDL_Surface* videoSurface)
{
    const auto getFlags = symbol<Uint32 (*)(void*)>(sdl2, "SDL_GetWindowFlags");
    const auto setFullscreen = symbol<int (*)(void*, Uint32)>(sdl2, "SDL_SetWindowFullscreen");
    if (getFlags == nullptr || setFullscreen == nullptr) return;
    // The compositor's answers so far, which SDL's flags follow.
    SDL_PumpEvents();
    if (fullscreenLost((videoSurface->flags & SDL_FULLSCREEN) != 0, getFlags(window))) {
        setFullscreen(window, sdl2WindowFullscreenDesktop);
    }
}

void watchWayland(void* sdl2, void* window)
{
    void* display = nullptr;
    void* surface = nullptr;
    if (!waylandWindowParts(sdl2, window, display, surface)) return;
    link.wayland = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (link.wayland == nullptr) return;
    link.getError = symbol<int (*)(void*)>(link.wayland, "wl_display_get_error");
    if (link.getError == nullptr) {
        dlclose(link.wayland);
        link = DisplayLink{};
        return;
    }
    link.waylandDisplay = display;
}

}  // namespace

bool fullscreenLost(bool videoFullscreen, uint32_t windowFlags)
{
    return videoFullscreen && (windowFlags & sdl2WindowFullscreen) == 0;
}

bool waylandWindowParts(void* sdl2, void* window, void*& display, void*& surface)
{
    const auto getWmInfo = symbol<int (*)(void*, Sdl2WmInfo*)>(sdl2, "SDL_GetWindowWMInfo");
    if (getWmInfo == nullptr || window == nullptr) return false;
    Sdl2WmInfo info{};
    info.version[0] = 2;
    info.version[1] = 0;
    info.version[2] = 15;
    if (getWmInfo(window, &info) == 0 || info.subsystem != sdl2SyswmWayland) return false;
    display = info.info.wayland.display;
    surface = info.info.wayland.surface;
    return display != nullptr && surface != nullptr;
}

void holdDisplay(SDL_Surface* videoSurface)
{
    watchX11();
    void* sdl2 = nullptr;
    void* window = sdl2Window(sdl2);
    if (window == nullptr || videoSurface == nullptr) return;
    keepFullscreen(sdl2, window, videoSurface);
    watchWayland(sdl2, window);
    dlclose(sdl2);   // sdl12-compat keeps it loaded
}

bool displayLost()
{
    return link.waylandDisplay != nullptr && link.getError(link.waylandDisplay) != 0;
}

void endWithLostDisplay()
{
    std::fputs("Megszakadt a kapcsolat a kijelzovel!\n", stderr);
    std::fflush(nullptr);
    // Every save is written whole in the event loop before the next event is read, so none is half
    // done here; SDL's teardown would talk to the display that is gone. Nor may exit's clean-up run:
    // SDL's timer thread goes on while it does, and sdl12-compat's library destructor empties its
    // table of SDL 2 functions and unloads SDL 2 under it (at times a crash, status 139).
    std::_Exit(1);
}
