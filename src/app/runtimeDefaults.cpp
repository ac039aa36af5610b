#include "app/runtimeDefaults.hpp"
#include <cstdlib>

void setRenderDefaults()
{
    // sdl12-compat otherwise presents every frame through OpenGL, which without a GPU costs
    // many times classic SDL's CPU; classic SDL ignores both.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
