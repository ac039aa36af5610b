#include <benchmark/benchmark.h>
#include <SDL.h>
#include <cstdlib>
#include "app/shell.hpp"
#include "base/display.hpp"
#include "game/scene.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"

namespace {

SDL_Surface* makeScreen()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1920, 1080, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    display.screen = s;
    return s;
}

void release(SDL_Surface* s)
{
    freeParticles();
    freeViewCache();
    setWorldSize(0, 0);
    display.screen = nullptr;
    SDL_FreeSurface(s);
}

}  // namespace

// One menu frame: the 70-column backdrop with two particles per column.
static void BM_MenuParticleFrame(benchmark::State& state)
{
    SDL_Surface* s = makeScreen();
    int cols = 0, rows = 0;
    setMenuCamera(cols, rows);
    setWorldSize(cols, rows);
    setParticleCount(2, true);
    std::srand(1);
    initParticles();
    for (auto _ : state) {
        stepMenuParticles(20);
        drawMenuParticles();
    }
    state.SetItemsProcessed(state.iterations() * particleTable.particles.size());
    release(s);
}
BENCHMARK(BM_MenuParticleFrame)->Unit(benchmark::kMicrosecond);

// The particles of one play frame: the view window's columns of a default world (60 per column)
// at camera distance 14, as the scene draws them.
static void BM_PlayParticleFrame(benchmark::State& state)
{
    SDL_Surface* s = makeScreen();
    setWorldSize(2000, 2000);
    setParticleCount(3, false);
    std::srand(1);
    initParticles();
    camera.camX = 1000.0f;
    camera.camY = 1000.0f;
    camera.camDistance = 14.0f;
    recomputeView();
    computeViewWindow();
    for (auto _ : state) {
        for (int x = camera.windowMinX; x <= camera.windowMaxX; ++x) {
            stepParticleColumn(x, 20);
            drawParticleColumn(x, camera.windowMinY, camera.windowMaxY);
        }
    }
    state.SetItemsProcessed(state.iterations() * (camera.windowMaxX - camera.windowMinX + 1) *
                            particleTable.particlesPerColumn);
    release(s);
}
BENCHMARK(BM_PlayParticleFrame)->Unit(benchmark::kMicrosecond);
