#include <benchmark/benchmark.h>
#include <SDL.h>
#include "app/shell.hpp"
#include "base/display.hpp"
#include "game/scene.hpp"
#include "render/box.hpp"
#include "render/camera.hpp"

namespace {

// A 1920x1080 off-screen screen with the play camera at distance 14.
struct PlayScreen {
    PlayScreen()
    {
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 1920, 1080, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        display.screen = surface;
        camera.camX = 100.0f;
        camera.camY = 50.0f;
        camera.camDistance = 14.0f;
        recomputeView();
    }
    ~PlayScreen()
    {
        display.screen = nullptr;
        SDL_FreeSurface(surface);
        freeViewCache();
    }
    SDL_Surface* surface;
};

Box terrainBox(float x, float y, float height)
{
    Box b;
    b.x = x;
    b.y = y;
    b.z = 0.0f;
    b.sizeX = 1.0f;
    b.sizeY = height;
    b.sizeZ = 1.0f;
    b.top = Rgba{234, 150, 112, 255};
    b.front = Rgba{229, 124, 76, 255};
    b.side = Rgba{224, 98, 40, 255};
    b.present = true;
    return b;
}

// Draws box again and again on the play screen.
void drawRepeatedly(benchmark::State& state, const Box& box)
{
    PlayScreen screen;
    for (auto _ : state) drawBox(box, BoxFaces{});
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// One terrain block below and right of the eye: left, top and front faces, about 49 pixels across.
static void BM_DrawBoxUnitBlock(benchmark::State& state) { drawRepeatedly(state, terrainBox(103.0f, 45.0f, 1.0f)); }
BENCHMARK(BM_DrawBoxUnitBlock);

// A merged stack of 20 blocks: a tall side face and front face.
static void BM_DrawBoxTallStack(benchmark::State& state) { drawRepeatedly(state, terrainBox(105.0f, 35.0f, 20.0f)); }
BENCHMARK(BM_DrawBoxTallStack);

// A box wholly right of the screen: its four columns are projected and found off it, nothing painted.
static void BM_DrawBoxOffScreen(benchmark::State& state) { drawRepeatedly(state, terrainBox(200.0f, 45.0f, 1.0f)); }
BENCHMARK(BM_DrawBoxOffScreen);
