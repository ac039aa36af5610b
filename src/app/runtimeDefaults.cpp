#include "app/runtimeDefaults.hpp"
#include <cstdlib>
#include <cstring>

DisplayDefaultsState displayDefaults;

void setRenderDefaults()
{
    // sdl12-compat otherwise presents every frame through OpenGL, which without a GPU costs
    // many times classic SDL's CPU; classic SDL ignores both.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);

    // The grab of a fullscreen game takes the keyboard too, as classic SDL's does: SDL 2 (and
    // sdl2-compat, which passes it on to SDL 3) grabs only the pointer without this hint.
    setenv("SDL_GRAB_KEYBOARD", "1", 0);
}

namespace {

bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// Whether SDL will open its Wayland driver: the player named it first, or chose nothing where only
// Wayland is there (SDL 3 also picks Wayland beside Xwayland, but then the defaults choose X11).
bool opensWayland(const DisplayEnvironment& environment)
{
    if (isSet(environment.videoDriver)) return std::strncmp(environment.videoDriver, "wayland", 7) == 0;
    return isSet(environment.waylandDisplay) && !isSet(environment.x11Display);
}

}  // namespace

DisplayDefaults chooseDisplayDefaults(const DisplayEnvironment& environment)
{
    DisplayDefaults defaults{nullptr, nullptr};
    // SDL's Wayland driver has no software window framebuffer: it opens a window only with one drawn
    // through OpenGL, whose place the game's own Wayland buffers then take (app/waylandBuffers).
    // Beside Xwayland the game stays on X11, whose software frames keep their 50 ticks there too.
    if (!isSet(environment.videoDriver) && isSet(environment.waylandDisplay) && isSet(environment.x11Display)) {
        defaults.videoDriver = "x11";
    }
    if (environment.framebufferAcceleration == nullptr && opensWayland(environment)) {
        defaults.framebufferAcceleration = "1";
    }
    return defaults;
}

void setDisplayDefaults()
{
    // SDL 3 reads its own name for the driver too; either is the player's choice.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr) driver = std::getenv("SDL_VIDEO_DRIVER");
    const DisplayEnvironment environment{driver, std::getenv("SDL_FRAMEBUFFER_ACCELERATION"), std::getenv("WAYLAND_DISPLAY"),
                                         std::getenv("DISPLAY")};
    displayDefaults.playerChoseVideoDriver = environment.videoDriver != nullptr;
    const DisplayDefaults defaults = chooseDisplayDefaults(environment);
    if (defaults.videoDriver != nullptr) setenv("SDL_VIDEODRIVER", defaults.videoDriver, 1);
    if (defaults.framebufferAcceleration != nullptr) setenv("SDL_FRAMEBUFFER_ACCELERATION", defaults.framebufferAcceleration, 1);
}
