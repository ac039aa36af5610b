#include "app/runtimeDefaults.hpp"
#include <cstdlib>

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
