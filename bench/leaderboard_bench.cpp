// Showing the leaderboard: the "Ranglista" choice reads the file before the screen's first frame.
// A file of games up to the read cap is the most the reading takes; a 2 GiB sparse file, of which
// the same cap is read, must take no longer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "benchSupport.hpp"
#include "persist/leaderboard.hpp"
#include "persist/saveFile.hpp"

namespace {

constexpr long long sparseBytes = 2LL << 30;

std::string boardPath(const char* stem)
{
    makeSaveDirectory();
    return std::string(saveSlots.saveDirectory) + "/" + stem + ".lst";
}

// Games up to the cap: names of every length the entry allows, some with escapes, and their scores.
void writeFullBoard(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string line;
    std::size_t size = 0;
    for (unsigned i = 0;; ++i) {
        line.assign(1 + i % 23, char('a' + i % 26));
        if (i % 5 == 0) line += "&#337;";
        line += ',';
        line += std::to_string((i * 2654435761u) % 100000);
        line += '\n';
        if (size + line.size() > leaderboardReadCap) break;
        out << line;
        size += line.size();
    }
}

void writeSparseBoard(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    require(fd >= 0 && ::ftruncate(fd, sparseBytes) == 0, "cannot make a sparse leaderboard file");
    ::close(fd);
}

void readBoard(benchmark::State& state, const char* stem, void (*write)(const std::string&), int shown)
{
    const std::string path = boardPath(stem);
    write(path);
    leaderboard = Leaderboard{};
    leaderboard.path = path.c_str();
    timeEachIteration(state, [] { readLeaderboard(); });
    require(leaderboard.leaderboardCount == shown, std::string("the leaderboard of ") + stem + " read wrong");
    leaderboard = Leaderboard{};
    std::remove(path.c_str());
}

const bool registered = [] {
    figures().push_back(Figure{"readLeaderboard/atCap", 0, 0, FigureKind::Once, 40.0});
    figures().push_back(Figure{"readLeaderboard/sparse2GiB", 0, 0, FigureKind::Once, 40.0});
    benchmark::RegisterBenchmark("readLeaderboard/atCap", [](benchmark::State& s) { readBoard(s, "atCap", writeFullBoard, 7); })
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("readLeaderboard/sparse2GiB",
                                 [](benchmark::State& s) { readBoard(s, "sparse2GiB", writeSparseBoard, 0); })
        ->Iterations(10)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
