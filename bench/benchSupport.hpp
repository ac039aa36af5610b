#pragma once
// What the benchmarks share: the off-screen screens, the play scenes, the slot directory and the
// figures that go into the summary table at the end of a run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

struct GameSettings;

inline constexpr int fullHdWidth = 1920, fullHdHeight = 1080;
inline constexpr int uhdWidth = 3840, uhdHeight = 2160;

// How a figure is judged in the table.
enum class FigureKind {
    Floor,   // clearing the screen: the yardstick of its resolution
    Frame,   // at most frameRatio times the floor, and under frameBudgetMs at 3840x2160
    Once,    // a one-off step under its own limit
};

inline constexpr double frameRatio = 1.5;
inline constexpr double frameBudgetMs = 12.0;

struct Figure {
    std::string name;       // the benchmark's name, and the row's
    int width = 0;          // screen size; 0 when the figure has none
    int height = 0;
    FigureKind kind = FigureKind::Once;
    double limitMs = 0.0;   // Once only
};

// Every figure of the table, in the order the table lists them.
std::vector<Figure>& figures();
// Name of a frame figure at a resolution, e.g. "frame/floor/1920x1080".
std::string frameFigureName(const char* what, int width, int height);

// Prints what is wrong with the benchmark's own set-up, removes the slot directory and aborts.
[[noreturn]] void setupFailed(const std::string& what);
// Aborts through setupFailed unless ok.
inline void require(bool ok, const std::string& what)
{
    if (!ok) setupFailed(what);
}

// Starts the dummy video driver and opens the fonts; aborts when a font is missing.
void startBenchPlatform();
// Creates both screens (once) and writes every pixel, so that no figure pays for first writes.
void allocateScreens();
// Makes the kept screen of that size the game's screen, with no keys held and the pointer at its centre.
void useScreen(int width, int height);
// Creates the slot directory and points the save slots at it.
void makeSaveDirectory();
// Removes the slot directory and everything in it.
void removeSaveDirectory();

// Builds a seeded new game and checks that the player stands on the ground of the middle column.
void prepareGame(const GameSettings& settings);
// Puts the camera at distance from the player, as the play tick leaves it.
void aimCamera(float distance);
// Adds enemies and bullets in free cells around (not on) the player; aborts if the world has no room.
void placeCrowd(int enemies, int bullets);
// Records in the enemy and bullet list.
int mobileCount();
// One play frame without movement: clear, scene, score, pointer.
void playFrame();

// No untimed step after each timed call.
struct NoStep {
    void operator()() const {}
};

// Runs frame once per iteration, timing each call, then runs after untimed; reports the median of the
// calls as the counter "median_ms". The medians, not the means, go into the table: a shared machine
// now and then steals a frame.
template <class Frame, class After = NoStep>
void timeEachIteration(benchmark::State& state, Frame&& frame, After&& after = NoStep{})
{
    using Clock = std::chrono::steady_clock;
    constexpr bool hasAfter = !std::is_same_v<std::decay_t<After>, NoStep>;
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if constexpr (hasAfter) {
            state.PauseTiming();
            after();
            state.ResumeTiming();
        }
    }
    double median = 0.0;
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        const std::size_t n = ms.size();
        median = n % 2 == 1 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
    }
    state.counters["median_ms"] = median;
}
