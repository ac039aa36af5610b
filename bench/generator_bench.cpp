// Building worlds: a new game at the default and at the largest settings, and the generator alone.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "benchSupport.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

void newGameFigure(benchmark::State& state, GameSettings settings)
{
    useScreen(fullHdWidth, fullHdHeight);
    timeEachIteration(state, [&settings] {
        std::srand(12345);
        newGame(settings);
    });
    prepareGame(settings);   // checks the world the timed calls built
}

const bool registered = [] {
    const GameSettings defaults;
    const GameSettings largest{3000, 3000, 50, defaults.gravity, defaults.enemyInterval};
    const struct {
        const char* name;
        GameSettings settings;
        double limitMs;
    } cases[] = {
        {"newGame/default", defaults, 50.0},
        {"newGame/3000x3000_density50", largest, 150.0},
    };
    for (const auto& c : cases) {
        figures().push_back(Figure{c.name, 0, 0, FigureKind::Once, c.limitMs});
        const GameSettings settings = c.settings;
        benchmark::RegisterBenchmark(c.name, [settings](benchmark::State& s) { newGameFigure(s, settings); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

// The generator on a grid already allocated: terrain, platforms, cubes and border.
static void generateDefaultWorld(benchmark::State& state)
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
