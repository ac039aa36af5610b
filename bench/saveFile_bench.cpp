// Saving and loading the largest world the settings allow (3000 x 3000), generated and worst case, and
// loading it at the densest particles, which the load builds anew.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "benchSupport.hpp"
#include "game/player.hpp"
#include "persist/saveFile.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

// Both world dimensions. A square of this side holds 9,000,000 cells, and the ring at indices 0
// and side - 1 is its border.
constexpr int side = 3000;

// The order matters: the encode and parse benchmarks cast their arguments 0 and 1 straight to this
// type.
enum class WorldKind { Generated, WorstCase };

constexpr int usualDensity = 3, densest = 50;

// The braces fill the settings by position: width, height, particle density, gravity, enemy
// interval. Only the density varies between the benchmarks here.
GameSettings largeSettings(int density = usualDensity) { return GameSettings{side, side, density, 450, 6000}; }

const char* kindName(WorldKind kind) { return kind == WorldKind::Generated ? "generated" : "worstCase"; }

// Generated: runs of sky and ground. Worst case: every cell differs from its neighbour's code at random
// inside the Border ring, the longest text a save can take.
void prepareWorld(WorldKind kind, int density = usualDensity)
{
    makeSaveDirectory();
    // With every slot emptied, the next save lands in slot 0, the one the callers measure, load
    // and delete.
    for (int n = 0; n < saveSlotCount; ++n) deleteSave(n);
    useScreen(fullHdWidth, fullHdHeight);
    // This must come before the worst case below, which overwrites the cells of the world built
    // here.
    prepareGame(largeSettings(density));
    if (kind == WorldKind::WorstCase) {
        // A fixed seed gives the same worst-case world on each run, so its timings and sizes can
        // be compared.
        std::mt19937 rng(7);
        // The bounds leave the border ring as generated, since a save is accepted only with that
        // ring whole. Inside it about one cell in four becomes code 3 and the others follow a
        // checkerboard of 0 and 1: without a 3, (1,1) gets 0 and (1,2) gets 1.
        for (int x = 1; x < side - 1; ++x)
            for (int y = 1; y < side - 1; ++y) cellAt(x, y) = CellCode(rng() % 4 == 0 ? 3 : (x + y) % 2);
    }
}

// Finds the size by seeking to the end; a file that cannot be opened gives -1, which would then
// show up in the benchmark's label.
long fileBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    std::fseek(f, 0, SEEK_END);
    const long bytes = std::ftell(f);
    std::fclose(f);
    return bytes;
}

void saveLargeWorld(benchmark::State& state, WorldKind kind)
{
    prepareWorld(kind);
    const GameSettings s = largeSettings();
    bool saved = true;
    long bytes = 0;
    // Every iteration writes slot 0 anew, as the first save of a game does.
    timeEachIteration(
        state, [&] { saved = saveGame(s) && saved; },
        [&] {
            // The size is taken before the slot is deleted, as the file is gone afterwards.
            bytes = fileBytes(slotPath(0));
            deleteSave(0);
        });
    require(saved, "saving a 3000x3000 world failed");
    state.SetLabel(std::string(kindName(kind)) + ", " + std::to_string(bytes) + " bytes");
}

void loadLargeWorld(benchmark::State& state, WorldKind kind, int density = usualDensity)
{
    prepareWorld(kind, density);
    GameSettings s = largeSettings(density);
    require(saveGame(s), "saving a 3000x3000 world failed");
    const long bytes = fileBytes(slotPath(0));
    // A cell just inside the border, remembered before loading to compare with the loaded world.
    const CellCode corner = cellAt(1, 1);
    bool loaded = true;
    timeEachIteration(state, [&] { loaded = loadGame(s, 0) && loaded; });
    // The particle count is the columns times density * side / 100: density 3 gives 90 a column
    // and 270,000 in all, density 50 gives 1500 a column and 4,500,000.
    require(loaded && world.worldWidth == side && world.worldHeight == side && cellAt(1, 1) == corner &&
                s.particleDensity == density &&
                particleTable.particles.size() == std::size_t(side) * (std::size_t(density) * side / 100),
            "loading a 3000x3000 world failed");
    deleteSave(0);
    state.SetLabel(std::string(kindName(kind)) + ", " + std::to_string(bytes) + " bytes");
}

// Initialising this constant runs the lambda before main, so the figures and benchmarks are
// registered by then.
const bool registered = [] {
    const std::string largest = std::to_string(side) + "x" + std::to_string(side);
    const std::string saveName = "saveGame/" + largest;
    const std::string loadName = "loadGame/" + largest;
    const std::string densestLoadName = loadName + "_density" + std::to_string(densest);
    // Only the generated worlds get a figure with a limit; the two worst-case runs below are timed
    // without one.
    figures().push_back(Figure{saveName, 0, 0, FigureKind::Once, 300.0});
    figures().push_back(Figure{loadName, 0, 0, FigureKind::Once, 300.0});
    figures().push_back(Figure{densestLoadName, 0, 0, FigureKind::Once, 150.0});
    benchmark::RegisterBenchmark(saveName.c_str(), [](benchmark::State& s) { saveLargeWorld(s, WorldKind::Generated); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(loadName.c_str(), [](benchmark::State& s) { loadLargeWorld(s, WorldKind::Generated); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(densestLoadName.c_str(),
                                 [](benchmark::State& s) { loadLargeWorld(s, WorldKind::Generated, densest); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((saveName + "_worstCase").c_str(),
                                 [](benchmark::State& s) { saveLargeWorld(s, WorldKind::WorstCase); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((loadName + "_worstCase").c_str(),
                                 [](benchmark::State& s) { loadLargeWorld(s, WorldKind::WorstCase); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

// The format alone, without the file system.
void encodeLargeWorld(benchmark::State& state)
{
    const WorldKind kind = static_cast<WorldKind>(state.range(0));
    prepareWorld(kind);
    std::string text;
    for (auto _ : state) {
        // The encoder appends, so without clearing, the text would grow by a whole world each
        // iteration.
        text.clear();
        encodeSaveCells(world.cells.data(), side, side, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(kindName(kind));
}
BENCHMARK(encodeLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void parseLargeWorld(benchmark::State& state)
{
    const WorldKind kind = static_cast<WorldKind>(state.range(0));
    prepareWorld(kind);
    SaveHeader h;
    h.settings = largeSettings();
    // Positions are saved as whole tenths with the rest cut off: 12.37 becomes 123.
    h.playerX10 = int32_t(10 * player.playerX);
    h.playerY10 = int32_t(10 * player.playerY);
    h.score = 10;
    std::string text;
    // The header goes first and its width and height must match the cells appended after it.
    encodeSaveHeader(h, text);
    encodeSaveCells(world.cells.data(), side, side, text);
    SaveRecord record;
    for (auto _ : state) {
        if (!parseSave(text, record)) state.SkipWithError("parse failed");
    }
    state.SetLabel(kindName(kind));
}
BENCHMARK(parseLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
