// The benchmark program: pins itself to one core, measures peak memory at the largest settings in a
// child process, runs every benchmark, and ends with one table that sets each frame against the clear
// of its resolution and each figure against its budget. A missed budget shows as OVER; the exit status
// stays 0, since this is a report.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "benchSupport.hpp"
#include "game/mobiles.hpp"
#include "persist/saveFile.hpp"
#include "render/particles.hpp"
#include "world/grid.hpp"
#include "world/settings.hpp"

namespace {

constexpr double memoryRatioLimit = 1.25;
constexpr int memoryProbeFrames = 5;

// Pins the process to the first CPU it may run on; that CPU, or -1 when pinning failed.
int pinToFirstCpu()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
    }
    return -1;
}

// A "Vm...:  N kB" line of /proc/self/status in bytes; -1 when absent.
long long statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::atoll(line.c_str() + keyLength + 1) * 1024;
    }
    return -1;
}

struct MemoryFigure {
    bool measured = false;
    long long baseline = 0;   // resident bytes before the game was built
    long long peak = 0;       // high-water mark minus baseline
    long long grid = 0;       // bytes of the cell grid
    long long particles = 0;  // bytes of the particle array
};

// In the child: baseline, the largest new game, a few play frames at 3840x2160, a save and a load.
MemoryFigure probeMemoryInChild()
{
    MemoryFigure m;
    m.baseline = statusBytes("VmRSS");
    // Start the high-water mark afresh at the current size (it would already be no lower than that).
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    useScreen(uhdWidth, uhdHeight);
    const GameSettings largest{3000, 3000, 50, 450, 6000};
    prepareGame(largest);
    aimCamera(14.0f);
    for (int i = 0; i < memoryProbeFrames; ++i) playFrame();
    require(saveGame(largest), "saving the largest world failed");
    GameSettings loaded = largest;
    require(loadGame(loaded, 0), "loading the largest world failed");
    deleteSave(0);
    for (int i = 0; i < memoryProbeFrames; ++i) playFrame();
    const long long hwm = statusBytes("VmHWM");
    m.peak = hwm - m.baseline;
    m.grid = static_cast<long long>(world.cells.size() * sizeof(CellCode));
    m.particles = static_cast<long long>(particleTable.particles.size() * sizeof(Particle));
    m.measured = m.baseline > 0 && hwm > 0;
    return m;
}

// Forks so that nothing the parent allocated and freed can be reused unseen by the probe.
MemoryFigure probeMemory()
{
    MemoryFigure m;
    int fds[2];
    if (pipe(fds) != 0) return m;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return m;
    }
    if (child == 0) {
        close(fds[0]);
        const MemoryFigure measured = probeMemoryInChild();
        const ssize_t written = write(fds[1], &measured, sizeof measured);
        _exit(written == static_cast<ssize_t>(sizeof measured) ? 0 : 1);
    }
    close(fds[1]);
    MemoryFigure received;
    const ssize_t got = read(fds[0], &received, sizeof received);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got == static_cast<ssize_t>(sizeof received) && WIFEXITED(status) && WEXITSTATUS(status) == 0) m = received;
    else setupFailed("the memory probe did not finish (status " + std::to_string(status) + ")");
    return m;
}

// Why a run has no figure, or nullptr when it has one. Google Benchmark 1.8 renamed the fields:
// error_occurred and error_message became skipped and skip_message.
template <typename R>
const char* failure(const R& run)
{
    if constexpr (requires { run.skipped; run.skip_message; }) {
        return static_cast<unsigned>(run.skipped) != 0 ? run.skip_message.c_str() : nullptr;
    } else {
        return run.error_occurred ? run.error_message.c_str() : nullptr;
    }
}

// Passes everything to the console and keeps each figure's medians for the table.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, std::vector<double>> medians;
    std::map<std::string, std::string> errors;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string& name = run.run_name.function_name;
            if (const char* message = failure(run)) {
                errors[name] = message;
                continue;
            }
            const auto counter = run.counters.find("median_ms");
            if (counter != run.counters.end()) medians[name].push_back(counter->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a figure's runs (one unless repetitions were asked for); negative when it did not run.
    double figureMs(const std::string& name) const
    {
        const auto it = medians.find(name);
        if (it == medians.end() || it->second.empty()) return -1.0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

std::string resolution(const Figure& f)
{
    return f.width > 0 ? std::to_string(f.width) + "x" + std::to_string(f.height) : "-";
}

void printTable(const SummaryReporter& reporter, const MemoryFigure& memory, int pinnedCpu)
{
    std::vector<Figure> rows = figures();
    // Full HD frames, then 4K frames, then the one-off steps; registration order within each group.
    std::stable_sort(rows.begin(), rows.end(), [](const Figure& a, const Figure& b) {
        const auto group = [](const Figure& f) { return f.kind == FigureKind::Once ? 1 << 30 : f.width * f.height; };
        return group(a) < group(b);
    });
    const auto floorMs = [&](const Figure& f) {
        for (const Figure& g : rows) {
            if (g.kind == FigureKind::Floor && g.width == f.width && g.height == f.height) return reporter.figureMs(g.name);
        }
        return -1.0;
    };

    const std::string pinned = pinnedCpu >= 0 ? "pinned to CPU " + std::to_string(pinnedCpu) : "not pinned";
    std::printf("\n=== Frame budget summary: one run, %s; the machine has %u cores ===\n", pinned.c_str(),
                std::thread::hardware_concurrency());
    std::printf("%-34s %-10s %11s %9s  %-30s %s\n", "figure", "screen", "median", "x floor", "target", "status");
    int over = 0;
    for (const Figure& f : rows) {
        const double ms = reporter.figureMs(f.name);
        if (ms < 0.0) {
            const auto e = reporter.errors.find(f.name);
            std::printf("%-34s %-10s %11s %9s  %-30s %s\n", f.name.c_str(), resolution(f).c_str(), "-", "-", "-",
                        e != reporter.errors.end() ? ("failed: " + e->second).c_str() : "not run");
            continue;
        }
        const bool uhd = f.width == uhdWidth && f.height == uhdHeight;
        const double floor = floorMs(f);
        const double ratio = f.kind == FigureKind::Once || floor <= 0.0 ? -1.0 : ms / floor;
        std::string target;
        bool ok = true;
        char buffer[64];
        if (f.kind == FigureKind::Once) {
            std::snprintf(buffer, sizeof buffer, "< %.0f ms", f.limitMs);
            target = buffer;
            ok = ms < f.limitMs;
        } else {
            if (f.kind == FigureKind::Frame) {
                std::snprintf(buffer, sizeof buffer, "<= %.1f x floor", frameRatio);
                target = buffer;
                ok = ratio >= 0.0 && ratio <= frameRatio;
            }
            if (uhd) {
                std::snprintf(buffer, sizeof buffer, "%s< %.0f ms", target.empty() ? "" : ", ", frameBudgetMs);
                target += buffer;
                ok = ok && ms < frameBudgetMs;
            }
        }
        const bool judged = !target.empty();
        if (judged && !ok) ++over;
        char ratioText[16] = "-";
        if (ratio >= 0.0) std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
        char msText[24];
        std::snprintf(msText, sizeof msText, "%.2f ms", ms);
        std::printf("%-34s %-10s %11s %9s  %-30s %s\n", f.name.c_str(), resolution(f).c_str(), msText, ratioText,
                    judged ? target.c_str() : "-", judged ? (ok ? "ok" : "OVER") : "-");
    }
    if (memory.measured) {
        const double reference = static_cast<double>(memory.grid + memory.particles);
        const double ratio = reference > 0.0 ? static_cast<double>(memory.peak) / reference : -1.0;
        const bool ok = ratio >= 0.0 && ratio <= memoryRatioLimit;
        if (!ok) ++over;
        char value[32];
        std::snprintf(value, sizeof value, "%.1f MiB", static_cast<double>(memory.peak) / (1024.0 * 1024.0));
        char target[64];
        std::snprintf(target, sizeof target, "<= %.2f x grid+particles", memoryRatioLimit);
        std::printf("%-34s %-10s %11s %9.3f  %-30s %s\n", "peak memory/3000x3000_density50", "3840x2160", value, ratio,
                    target, ok ? "ok" : "OVER");
        std::printf("  (grid %.1f MiB + particles %.1f MiB = %.1f MiB; resident before the game %.1f MiB)\n",
                    static_cast<double>(memory.grid) / (1024.0 * 1024.0),
                    static_cast<double>(memory.particles) / (1024.0 * 1024.0), reference / (1024.0 * 1024.0),
                    static_cast<double>(memory.baseline) / (1024.0 * 1024.0));
    } else {
        std::printf("%-34s %-10s %11s %9s  %-30s %s\n", "peak memory/3000x3000_density50", "3840x2160", "-", "-", "-",
                    "not measured");
    }
    std::printf("%d target(s) missed\n", over);
}

}  // namespace

int main(int argc, char** argv)
{
    const int pinnedCpu = pinToFirstCpu();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    startBenchPlatform();
    makeSaveDirectory();
    allocateScreens();
    const MemoryFigure memory = probeMemory();
    allocateScreens();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printTable(reporter, memory, pinnedCpu);

    freeMobiles();
    removeSaveDirectory();
    benchmark::Shutdown();
    return 0;
}
