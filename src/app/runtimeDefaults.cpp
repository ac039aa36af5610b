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

// Whether the session names GNOME among its desktops ("GNOME", "ubuntu:GNOME").
bool onGnome(const DisplayEnvironment& environment)
{
    if (!isSet(environment.currentDesktop)) return false;
    const char* name = environment.currentDesktop;
    while (true) {
        const char* end = std::strchr(name, ':');
        const size_t length = end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
        if (length == 5 && std::strncmp(name, "GNOME", 5) == 0) return true;
        if (end == nullptr) return false;
        name = end + 1;
    }
}

// Whether SDL will open its Wayland driver given the driver the defaults choose (nullptr: none): the
// player named it first, the defaults chose it, or nothing was chosen where only Wayland is there.
bool opensWayland(const DisplayEnvironment& environment, const char* defaultDriver)
{
    if (isSet(environment.videoDriver)) return std::strncmp(environment.videoDriver, "wayland", 7) == 0;
    if (defaultDriver != nullptr) return std::strcmp(defaultDriver, "wayland") == 0;
    return isSet(environment.waylandDisplay) && !isSet(environment.x11Display);
}

}  // namespace

DisplayDefaults chooseDisplayDefaults(const DisplayEnvironment& environment)
{
    DisplayDefaults defaults{nullptr, nullptr};
    // SDL's Wayland driver has no software window framebuffer: it opens a window only with one drawn
    // through OpenGL, whose place the game's own Wayland buffers then take (app/waylandBuffers).
    // Beside Xwayland the desktop as a whole pays least with the game on X11 under weston and KWin,
    // whose Xwayland passes on only the rectangles a frame changed; mutter pays more for Xwayland's
    // frames than for the game's own buffers, so on GNOME the game takes Wayland itself.
    if (!isSet(environment.videoDriver) && isSet(environment.waylandDisplay) && isSet(environment.x11Display)) {
        defaults.videoDriver = onGnome(environment) ? "wayland" : "x11";
    }
    if (environment.framebufferAcceleration == nullptr && opensWayland(environment, defaults.videoDriver)) {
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
                                         std::getenv("DISPLAY"), std::getenv("XDG_CURRENT_DESKTOP")};
    displayDefaults.playerChoseVideoDriver = environment.videoDriver != nullptr;
    const DisplayDefaults defaults = chooseDisplayDefaults(environment);
    if (defaults.videoDriver != nullptr) setenv("SDL_VIDEODRIVER", defaults.videoDriver, 1);
    if (defaults.framebufferAcceleration != nullptr) setenv("SDL_FRAMEBUFFER_ACCELERATION", defaults.framebufferAcceleration, 1);
}
