// Linked only into the sanitized check's copy of the game: memory the game's own code loses as it
// starts, which the leak report at exit must name whatever the suppressions excuse: blocks of its
// own, and a surface SDL made for it that it never frees (SDL's frames above the game's own).
#include <SDL.h>
#include <cstdlib>

namespace {

void* volatile lastLost = nullptr;

struct PlantedLeak {
    PlantedLeak()
    {
        for (int i = 0; i < 4; ++i) lastLost = std::malloc(48);
        lastLost = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 16, 32, 0xff0000, 0xff00, 0xff, 0);
        lastLost = nullptr;
    }
};
PlantedLeak plantedLeak;

}  // namespace
