// Whole frames at 1920x1080 and 3840x2160 (presenting an off-screen surface costs nothing): the bare
// clear that every frame pays, play in a default world, a crowd of enemies and bullets, play running
// on a screen that keeps its frames as the game's does, and the main menu, also as the game paints it,
// each frame over the last, as the settings screen too.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/framePresent.hpp"
#include "app/menuBackdrop.hpp"
#include "app/shell.hpp"
#include "ui/screens.hpp"
#include "base/display.hpp"
#include "base/tick.hpp"
#include "benchSupport.hpp"
#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"
#include "world/settings.hpp"

namespace {

constexpr int crowdEnemies = 30;
constexpr int crowdBullets = 30;

// A run's frames pan the camera by the player's top running speed a tick, this many ticks one way
// and as many back.
constexpr int runTicks = 200;

struct PlayScene {
    const char* name;
    float distance;   // 25 is the first frame of the intro zoom, 14 the play camera
    int density;
    bool crowd;
    bool running;     // each frame painted over the last, the camera panning as the player runs
};

constexpr PlayScene playScenes[] = {
    {"play_d14_density3", 14.0f, 3, false, false},
    {"play_d25_density3", 25.0f, 3, false, false},
    {"play_d14_density50", 14.0f, 50, false, false},
    {"play_d25_density50", 25.0f, 50, false, false},
    {"crowd_d14_density3", 14.0f, 3, true, false},
    {"run_d14_density3", 14.0f, 3, false, true},
};

// With TARKONYA_BENCH_FRAMES set to a directory, the last frame of each figure is written there as a
// BMP, so that one can see the scenes are the ones named.
void keepLastFrame(const std::string& figure)
{
    const char* dir = std::getenv("TARKONYA_BENCH_FRAMES");
    if (dir == nullptr || *dir == '\0') return;
    std::string file = figure;
    for (char& c : file) {
        if (c == '/') c = '_';
    }
    SDL_SaveBMP(display.screen, (std::string(dir) + "/" + file + ".bmp").c_str());
}

// Flushes the surface's pixels out of every cache, as a display that reads each frame on another
// core leaves them: not held by the core that paints the next.
void leaveTheCache(const SDL_Surface* surface)
{
#if defined(__SSE2__)
    const auto* p = static_cast<const Uint8*>(surface->pixels);
    const std::size_t bytes = static_cast<std::size_t>(surface->h) * static_cast<std::size_t>(surface->pitch);
    for (std::size_t i = 0; i < bytes; i += 64) _mm_clflush(p + i);
    _mm_mfence();
#else
    (void)surface;
#endif
}

void floorFrame(benchmark::State& state, int width, int height)
{
    useScreen(width, height);
    timeEachIteration(state, [] { SDL_FillRect(display.screen, nullptr, display.backgroundColour); });
    keepLastFrame(frameFigureName("floor", width, height));
}

void playSceneFrame(benchmark::State& state, int width, int height, PlayScene scene)
{
    useScreen(width, height);
    GameSettings settings;
    settings.particleDensity = scene.density;
    prepareGame(settings);
    aimCamera(scene.distance);
    const int records = scene.crowd ? crowdEnemies + crowdBullets : 0;
    if (scene.crowd) {
        placeCrowd(crowdEnemies, crowdBullets);
        computeViewWindow();
        for (const Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) {
            require(m->x > camera.windowMinX && m->x + m->size < camera.windowMaxX && m->y > camera.windowMinY &&
                        m->y + m->size < camera.windowMaxY,
                    "a crowd record lies outside the view");
        }
    }
    require(mobileCount() == records, "the scene does not hold its " + std::to_string(records) + " records");
    if (scene.running) {
        frameBands.keepsFrames = true;
        forgetFrames();
        const float startX = camera.camX;
        const float step = maxRunSpeed * static_cast<float>(tickMs);
        int tick = 0;
        timeEachIteration(
            state,
            [&] {
                const int t = tick++ % (2 * runTicks);
                camera.camX = startX + step * static_cast<float>(t < runTicks ? t : 2 * runTicks - t);
                playFrame();
            },
            [] { leaveTheCache(display.screen); });
        frameBands.keepsFrames = false;
        forgetFrames();
    } else {
        // Drawing must leave the list alone, or later frames would show a thinner crowd.
        timeEachIteration(state, playFrame, [records] {
            if (mobileCount() != records) setupFailed("a play frame changed the enemy and bullet list");
        });
    }
    keepLastFrame(frameFigureName(scene.name, width, height));
    freeMobiles();
}

// A menu screen's frames: with kept, painted each over the last on a screen that keeps its frames
// as the game's does, the surface out of the cache between frames as the display leaves it, and the
// changed tiles handed over and merged into the rectangles the display is sent.
void menuFrame(benchmark::State& state, int width, int height, const char* figure, ScreenId screen, bool kept)
{
    useScreen(width, height);
    std::srand(12345);
    resetMenuBackdrop();
    shell.currentScreen = screen;
    SDL_Event tick;
    std::memset(&tick, 0, sizeof tick);
    tick.type = SDL_USEREVENT;
    if (kept) {
        frameBands.keepsFrames = true;
        forgetFrames();
        ChangedTiles changed;
        std::vector<SDL_Rect> rects;
        timeEachIteration(
            state,
            [&] {
                routeEvent(tick);
                if (takeChangedTiles(display.screen, changed)) mergeTiles(changed, width, height, 1, 128, rects);
            },
            [] { leaveTheCache(display.screen); });
        frameBands.keepsFrames = false;
        forgetFrames();
    } else {
        timeEachIteration(state, [&tick] { routeEvent(tick); });
    }
    keepLastFrame(frameFigureName(figure, width, height));
    require(shell.currentScreen == screen, std::string("a tick left the screen of ") + figure);
}

void addFrameFigure(const std::string& name, int width, int height, FigureKind kind)
{
    figures().push_back(Figure{name, width, height, kind, 0.0});
}

const bool registered = [] {
    const int sizes[2][2] = {{fullHdWidth, fullHdHeight}, {uhdWidth, uhdHeight}};
    for (const auto& size : sizes) {
        const int w = size[0];
        const int h = size[1];
        std::string name = frameFigureName("floor", w, h);
        addFrameFigure(name, w, h, FigureKind::Floor);
        benchmark::RegisterBenchmark(name.c_str(), [w, h](benchmark::State& s) { floorFrame(s, w, h); })
            ->Unit(benchmark::kMillisecond);
        for (const PlayScene& scene : playScenes) {
            name = frameFigureName(scene.name, w, h);
            addFrameFigure(name, w, h, FigureKind::Frame);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [w, h, scene](benchmark::State& s) { playSceneFrame(s, w, h, scene); })
                ->Unit(benchmark::kMillisecond);
        }
        struct Menu {
            const char* name;
            ScreenId screen;
            bool kept;
        };
        for (const Menu& menu : {Menu{"main_menu", ScreenId::MainMenu, false}, Menu{"main_menu_kept", ScreenId::MainMenu, true},
                                 Menu{"settings_kept", ScreenId::SettingsMenu, true}}) {
            name = frameFigureName(menu.name, w, h);
            addFrameFigure(name, w, h, FigureKind::Frame);
            benchmark::RegisterBenchmark(name.c_str(), [w, h, menu](benchmark::State& s) {
                menuFrame(s, w, h, menu.name, menu.screen, menu.kept);
            })->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
