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
// at camera distance 14, stepped with their picks and drawn as the scene steps and draws them.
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
            stepParticleColumn(x, 20, camera.windowMinY, camera.windowMaxY);
            drawParticleColumn(x, camera.windowMinY, camera.windowMaxY);
        }
    }
    state.SetItemsProcessed(state.iterations() * (camera.windowMaxX - camera.windowMinX + 1) *
                            particleTable.particlesPerColumn);
    release(s);
}
BENCHMARK(BM_PlayParticleFrame)->Unit(benchmark::kMicrosecond);

// Building the particles of the largest world at the densest setting (3000 x 3000, 1500 a column),
// as a new game and a load do.
static void BM_InitLargestParticles(benchmark::State& state)
{
    setWorldSize(3000, 3000);
    setParticleCount(50, false);
    unsigned seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        initParticles();
        benchmark::DoNotOptimize(particleTable.particles.data());
    }
    freeParticles();
    setWorldSize(0, 0);
}
BENCHMARK(BM_InitLargestParticles)->Unit(benchmark::kMillisecond);

// The rand() calls alone that those particles take, four a particle: the least their building can
// cost on this machine, and the measure of how busy it is.
static void BM_LargestParticleDrawsAlone(benchmark::State& state)
{
    const long draws = 4L * 3000 * (50 * 3000 / 100);
    unsigned seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        unsigned sum = 0;
        for (long i = 0; i < draws; ++i) sum += static_cast<unsigned>(std::rand());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LargestParticleDrawsAlone)->Unit(benchmark::kMillisecond);
