#include "world/generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "world/grid.hpp"

GeneratorHooks generatorHooks;

namespace {

constexpr int strideWidth = 10;

// A uniform draw in 0 .. n - 1.
int draw(int n) { return std::rand() % n; }

struct Candidate {
    int column;
    int row;
};

// One platform search: the landing cells reachable from a level, counted without being listed. They
// are in order column by column from the left, each column from its lowest row, and a draw picks one
// by its place in that order.
struct PlatformSearch {
    const ReachTable* table;
    int strideStart;
    int strideEnd;     // one past the stride's last column
    int x = 0, y = 0;
    int first = 0, last = 0;   // the columns searched
    int lowest = 0;            // the first rise a landing may have
    int found = 0;
    // landings[d * (reachRows + 1) + j]: the rises from j to reachRows - 1 that reach d columns.
    std::vector<int> landings;

    PlatformSearch(const ReachTable& reach, int widest) : table(&reach), strideStart(0), strideEnd(0)
    {
        const int rows = std::max(reach.reachRows, 0);
        const int cols = std::min(std::max(reach.reachCols, 0), widest);
        landings.assign(static_cast<std::size_t>(cols + 1) * (rows + 1), 0);
        for (int d = 1; d <= cols; ++d) {
            int* counts = &landings[static_cast<std::size_t>(d) * (rows + 1)];
            for (int j = rows - 1; j >= 1; --j) counts[j] = counts[j + 1] + (reach.canReach(j, d) ? 1 : 0);
        }
    }

    // The landings d columns away with a rise from j up.
    int landingsFrom(int d, int j) const
    {
        const int rows = table->reachRows;
        return j < rows ? landings[static_cast<std::size_t>(d) * (rows + 1) + j] : 0;
    }

    // Counts the landing cells reachable from column x at level y in direction dir, rows above low.
    int run(int fromX, int fromY, int dir, int low)
    {
        x = fromX;
        y = fromY;
        first = dir > 0 ? x + 1 : std::max(strideStart, x - table->reachCols);
        last = dir > 0 ? std::min(x + table->reachCols, strideEnd - 1) : x - 1;
        lowest = low + 1 - y;
        found = 0;
        for (int c = first; c <= last; ++c) found += landingsFrom(c > x ? c - x : x - c, lowest);
        return found;
    }

    // The landing cell at place k (0 .. found - 1) of the last search.
    Candidate pick(int k) const
    {
        for (int c = first;; ++c) {
            const int d = c > x ? c - x : x - c;
            const int here = landingsFrom(d, lowest);
            if (k >= here) {
                k -= here;
                continue;
            }
            for (int j = lowest;; ++j) {
                if (!table->canReach(j, d)) continue;
                if (k-- == 0) return {c, y + j};
            }
        }
    }
};

// Cells to be set, in the order they were chosen; a later one over the same cell wins, as if each
// had been set at once.
struct PendingCells {
    struct Cell {
        int x;
        int y;
        CellCode code;
    };
    std::vector<Cell> cells;

    // Asks for the cell's line at once, so that it has come by the time the cell is laid.
    void add(int x, int y, CellCode code)
    {
        __builtin_prefetch(&cellAt(x, y), 1);
        cells.push_back({x, y, code});
    }
    // Sets the pending cells in order and forgets them.
    void lay()
    {
        for (const Cell& c : cells) cellAt(c.x, c.y) = c.code;
        cells.clear();
    }
};

}  // namespace

ReachTable computeReachTable(float a, float b, float g)
{
    ReachTable table;
    // Wider intermediates, single-precision results: the reach figures depend on this rounding.
    table.apexHeight = static_cast<float>(static_cast<double>(b) * b / (2.0 * g));
    table.reachRows = static_cast<int>(std::floor(table.apexHeight));
    table.reachCols = static_cast<int>(std::floor(2.0 * a * static_cast<double>(b) / g));
    const float rise = static_cast<float>(static_cast<double>(b) / g);
    table.reach.resize(static_cast<std::size_t>(std::max(table.reachRows, 0)));
    for (int j = 1; j <= table.reachRows; ++j) {
        const float fall = static_cast<float>(std::sqrt(2.0 * (static_cast<double>(table.apexHeight) - j) / g));
        table.reach[static_cast<std::size_t>(j - 1)] =
            static_cast<float>(static_cast<double>(a) * (static_cast<double>(rise) + fall));
    }
    return table;
}

void generateWorld(float a, float b)
{
    const int width = world.worldWidth;
    const int height = world.worldHeight;
    if (width <= 0 || height <= 0) return;
    if (world.cells.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;

    // Terrain: a random walk of the ground top, at most two rows between neighbours. The walk is
    // drawn first and laid after: rand() takes a lock, which waits until every store before it has
    // left for the cache, so draws between the stores of a large grid wait on memory column by column.
    const int terrainBase = 3 * height / 10;
    std::vector<int> tops(static_cast<std::size_t>(width));
    int h = terrainBase / 2;
    for (int x = 0; x < width; ++x) {
        const int t = h + draw(5) - 2;
        h = std::max(std::min(t, terrainBase), 1);
        tops[static_cast<std::size_t>(x)] = std::min(terrainBase + h, height - 1);
    }
    // Each column written once, ground and sky: every cell of the grid is set here.
    for (int x = 0; x < width; ++x) {
        CellCode* column = &cellAt(x, 0);
        const int ground = tops[static_cast<std::size_t>(x)] + 1;
        std::fill(column, column + ground, CellCode::Block);
        std::fill(column + ground, column + height, CellCode::Empty);
    }
    std::fill(world.cells.begin() + std::ptrdiff_t(width) * height, world.cells.end(), CellCode::Empty);

    // Platforms: chains that climb within one stride, each platform within a jump of the last.
    const ReachTable table = computeReachTable(a, b, world.gravityPerMs2);
    const int reachRows = table.reachRows;
    const int margin = 2 * (reachRows + 1);
    PlatformSearch search(table, strideWidth - 1);
    // A chain's cells are laid when the chain ends, for the same reason as the terrain's: nothing
    // of the chain reads them, and the next chain starts in columns of its own.
    PendingCells pending;
    for (int s = 0; s < width; s += strideWidth) {
        pending.lay();
        const int end = std::min(s + strideWidth, width);
        search.strideStart = s;
        search.strideEnd = end;
        int x = std::min(width - 1, s + draw(10));
        // Only the terrain lies in the stride yet: its ground height, as groundHeight reads it.
        int y = std::max(1, std::min(tops[static_cast<std::size_t>(x)] + 1, height - 1));
        if (y + margin >= height) continue;
        int prev = -100;
        for (;;) {
            int dir = (std::rand() & 1) ? 1 : -1;
            const int low = std::max(y + 2, prev + reachRows + 2);
            if (search.run(x, y, dir, low) == 0) {
                dir = -dir;
                if (search.run(x, y, dir, low) == 0) break;
            }
            const Candidate pick = search.pick(draw(search.found));
            int len = 3 + draw(3);
            len = dir > 0 ? std::min(len, end - pick.column) : std::min(len, pick.column - s + 1);
            len = std::max(len, 1);
            for (int m = 0; m < len; ++m) {
                const int c = pick.column + m * dir;
                pending.add(c, pick.row, CellCode::Block);
                if (draw(3) == 0) pending.add(c, pick.row + 1, CellCode::BlueCube);
            }
            if (generatorHooks.platformPlaced != nullptr) {
                pending.lay();
                generatorHooks.platformPlaced({s, end, x, y, prev, pick.column, pick.row, len, dir});
            }
            x = pick.column + dir * draw(len);
            if (pick.row + margin >= height) break;
            prev = y;
            y = pick.row;
        }
    }

    pending.lay();

    // The invisible frame, over whatever lies there.
    for (int x = 0; x < width; ++x) {
        cellAt(x, 0) = CellCode::Border;
        cellAt(x, height - 1) = CellCode::Border;
    }
    for (int y = 0; y < height; ++y) {
        cellAt(0, y) = CellCode::Border;
        cellAt(width - 1, y) = CellCode::Border;
    }
}
