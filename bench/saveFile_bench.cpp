// Saving and loading the largest world the settings allow (3000 x 3000), generated and worst case.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "game/player.hpp"
#include "persist/saveFile.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

constexpr int side = 3000;

// A directory of its own for the slots, removed at exit.
struct BenchDirectory {
    std::string path;
    BenchDirectory()
    {
        path = (std::filesystem::temp_directory_path() / ("tarkonya_save_bench_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(path);
        saveSlots.saveDirectory = path.c_str();
    }
    ~BenchDirectory() { std::filesystem::remove_all(path); }
};
BenchDirectory& benchDirectory()
{
    static BenchDirectory dir;
    return dir;
}

GameSettings largeSettings() { return GameSettings{side, side, 3, 450, 6000}; }

// kind 0: a generated world (runs of sky and ground); kind 1: every cell differs from its neighbour's
// code at random inside the Border ring, the longest text a save can take.
void prepareWorld(int kind)
{
    benchDirectory();
    std::srand(12345);
    const GameSettings s = largeSettings();
    newGame(s);
    if (kind == 1) {
        std::mt19937 rng(7);
        for (int x = 1; x < side - 1; ++x)
            for (int y = 1; y < side - 1; ++y) cellAt(x, y) = CellCode(rng() % 4 == 0 ? 3 : (x + y) % 2);
    }
}

const char* kindName(int kind) { return kind == 0 ? "generated" : "worstCase"; }

void saveLargeWorld(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    prepareWorld(kind);
    const GameSettings s = largeSettings();
    for (auto _ : state) {
        if (!saveGame(s)) state.SkipWithError("save failed");
        state.PauseTiming();
        deleteSave(0);
        state.ResumeTiming();
    }
    state.SetLabel(kindName(kind));
}
BENCHMARK(saveLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void loadLargeWorld(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    prepareWorld(kind);
    GameSettings s = largeSettings();
    for (int n = 0; n < saveSlotCount; ++n) deleteSave(n);
    if (!saveGame(s)) state.SkipWithError("save failed");
    std::FILE* f = std::fopen(slotPath(0).c_str(), "rb");
    long bytes = 0;
    if (f != nullptr) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    for (auto _ : state) {
        if (!loadGame(s, 0)) state.SkipWithError("load failed");
    }
    deleteSave(0);
    state.SetLabel(std::string(kindName(kind)) + ", " + std::to_string(bytes) + " bytes");
}
BENCHMARK(loadLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The format alone, without the file system.
void encodeLargeWorld(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    prepareWorld(kind);
    std::string text;
    for (auto _ : state) {
        text.clear();
        encodeSaveCells(world.cells.data(), side, side, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetLabel(kindName(kind));
}
BENCHMARK(encodeLargeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void parseLargeWorld(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    prepareWorld(kind);
    SaveHeader h;
    h.settings = largeSettings();
    h.playerX10 = int32_t(10 * player.playerX);
    h.playerY10 = int32_t(10 * player.playerY);
    h.score = 10;
    std::string text;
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
