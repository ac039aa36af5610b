// The play scene on large screens and the building of the default world.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>

#include "app/shell.hpp"
#include "game/player.hpp"
#include "render/camera.hpp"
#include "render/scene.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

// A default game seen from the end of the intro zoom, on an off-screen surface of the given size.
SDL_Surface* prepareDefaultGame(int width, int height)
{
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    shell.screen = surface;
    std::srand(12345);
    newGame(GameSettings{});
    camera.camDistance = 14.0f;
    recomputeView();
    const Box box = playerBox();
    followPlayer(box.x, box.y, box.sizeX);
    return surface;
}

void renderDefaultWorld(benchmark::State& state)
{
    SDL_Surface* surface = prepareDefaultGame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) renderWorld(20);   // the painting cost does not depend on what lies beneath
    shell.screen = nullptr;
    SDL_FreeSurface(surface);
}
BENCHMARK(renderDefaultWorld)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void generateDefaultWorld(benchmark::State& state)
{
    const GameSettings settings;
    setWorldSize(settings.worldWidth, settings.worldHeight);
    world.gravityPerMs2 = gravityFromSetting(settings.gravity);
    allocateWorldGrid();
    const MotionLimits limits = playerMotionLimits();
    unsigned seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        generateWorld(limits.maxRunSpeed, limits.jumpSpeed);
        benchmark::DoNotOptimize(world.cells.data());
    }
}
BENCHMARK(generateDefaultWorld)->Unit(benchmark::kMillisecond);

}  // namespace
