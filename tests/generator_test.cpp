#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/particles.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

namespace {

constexpr float runSpeed = 0.0045f;
constexpr float jumpUp = 0.03f;

float gravityOf(int setting) { return static_cast<float>(setting / 1e7); }

// An empty grid of the given size with the gravity of the setting, as newGame leaves it before generation.
void prepareWorld(int width, int height, int gravitySetting = 450)
{
    world.worldWidth = width;
    world.worldHeight = height;
    world.gravityPerMs2 = gravityOf(gravitySetting);
    world.cells.assign(static_cast<std::size_t>(width) * height, CellCode::Empty);
}

std::vector<PlacedPlatform> placed;
void recordPlatform(const PlacedPlatform& p) { placed.push_back(p); }

// Generates with the platform hook recording.
void generateRecorded(unsigned seed)
{
    placed.clear();
    generatorHooks.platformPlaced = recordPlatform;
    std::srand(seed);
    generateWorld(runSpeed, jumpUp);
    generatorHooks.platformPlaced = nullptr;
}

// The terrain tops of a world whose generation began with the given seed after skip draws.
std::vector<int> expectedTerrainTops(unsigned seed, int skip, int width, int height)
{
    std::srand(seed);
    for (int i = 0; i < skip; ++i) std::rand();
    const int base = 3 * height / 10;
    int h = base / 2;
    std::vector<int> tops;
    for (int x = 0; x < width; ++x) {
        h += std::rand() % 5 - 2;
        if (h > base) h = base;
        if (h < 1) h = 1;
        tops.push_back(base + h);
    }
    return tops;
}

void expectBorderRing()
{
    const int w = world.worldWidth, h = world.worldHeight;
    for (int x = 0; x < w; ++x) {
        ASSERT_EQ(cellAt(x, 0), CellCode::Border) << x;
        ASSERT_EQ(cellAt(x, h - 1), CellCode::Border) << x;
    }
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(cellAt(0, y), CellCode::Border) << y;
        ASSERT_EQ(cellAt(w - 1, y), CellCode::Border) << y;
    }
}

// FNV-1a over the grid's bytes: any cell that changes changes it.
uint64_t cellHash(const std::vector<CellCode>& cells)
{
    uint64_t h = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cells.data());
    for (std::size_t i = 0; i < cells.size() * sizeof(CellCode); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(Generator, ReachRowsAndColumnsForTheListedGravities)
{
    struct Row {
        int gravity, rows, cols;
    };
    const Row table[] = {{150, 30, 17}, {180, 24, 14}, {200, 22, 13}, {225, 19, 11}, {300, 15, 8},
                         {375, 11, 7},  {400, 11, 6},  {450, 9, 5},   {500, 9, 5},   {540, 8, 4},
                         {600, 7, 4},   {675, 6, 3},   {750, 5, 3},   {800, 5, 3}};
    for (const Row& row : table) {
        const ReachTable reach = computeReachTable(runSpeed, jumpUp, gravityOf(row.gravity));
        EXPECT_EQ(reach.reachRows, row.rows) << "gravity " << row.gravity;
        EXPECT_EQ(reach.reachCols, row.cols) << "gravity " << row.gravity;
        EXPECT_EQ(reach.reach.size(), static_cast<std::size_t>(row.rows)) << "gravity " << row.gravity;
    }
}

TEST(Generator, DefaultReachValuesAndFlags)
{
    const ReachTable reach = computeReachTable(runSpeed, jumpUp, gravityOf(450));
    EXPECT_FLOAT_EQ(reach.apexHeight, 9.99999905f);
    EXPECT_LT(reach.apexHeight, 10.0f);
    const float expected[] = {5.846f, 5.683f, 5.510f, 5.324f, 5.121f, 4.897f, 4.643f, 4.342f, 3.949f};
    ASSERT_EQ(reach.reach.size(), 9u);
    for (int j = 1; j <= 9; ++j) EXPECT_NEAR(reach.reach[j - 1], expected[j - 1], 0.0005f) << "height " << j;
    // Heights 1-5 reach 5 columns, 6-8 reach 4, 9 reaches 3.
    for (int j = 1; j <= 9; ++j) {
        const int farthest = j <= 5 ? 5 : (j <= 8 ? 4 : 3);
        for (int d = 1; d <= 5; ++d) EXPECT_EQ(reach.canReach(j, d), d <= farthest) << "height " << j << " distance " << d;
    }
}

TEST(Generator, LowWorldHasTerrainOnlyWithinItsBounds)
{
    // 20 rows: terrainBase 6, tops 7 to 12, and the margin of 20 always reaches the top.
    const int width = 300, height = 20;
    prepareWorld(width, height);
    generateRecorded(99);
    EXPECT_TRUE(placed.empty());
    expectBorderRing();
    const std::vector<int> tops = expectedTerrainTops(99, 0, width, height);
    for (int x = 1; x < width - 1; ++x) {
        ASSERT_GE(tops[x], 7);
        ASSERT_LE(tops[x], 12);
        for (int y = 1; y < height - 1; ++y) {
            ASSERT_EQ(cellAt(x, y), y <= tops[x] ? CellCode::Block : CellCode::Empty) << x << "," << y;
        }
        if (x > 1) {
            EXPECT_LE(std::abs(tops[x] - tops[x - 1]), 2) << x;
        }
    }
}

TEST(Generator, DefaultWorldChainsStayInTheirStrideAndWithinReach)
{
    const int width = 2000, height = 2000;
    prepareWorld(width, height);
    generateRecorded(4242);
    expectBorderRing();
    ASSERT_FALSE(placed.empty());
    const ReachTable reach = computeReachTable(runSpeed, jumpUp, world.gravityPerMs2);
    const int R = reach.reachRows, C = reach.reachCols, margin = 2 * (R + 1);
    ASSERT_EQ(margin, 20);

    // Terrain is laid first; every platform lies above row 600 + 1 + 3.
    for (int x = 1; x < width - 1; ++x) {
        for (int y = 1; y <= 601; ++y) ASSERT_EQ(cellAt(x, y), CellCode::Block) << x << "," << y;
    }
    int firstPlatforms = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedPlatform& p = placed[i];
        SCOPED_TRACE(testing::Message() << "platform " << i << " at " << p.column << "," << p.row);
        EXPECT_EQ(p.strideStart % 10, 0);
        EXPECT_EQ(p.strideEnd, std::min(p.strideStart + 10, width));
        // The landing block: within reach of the take-off, in the stride.
        const int rise = p.row - p.takeoffY;
        const int distance = std::abs(p.column - p.takeoffX);
        EXPECT_GE(distance, 1);
        EXPECT_LE(distance, C);
        EXPECT_GE(rise, 3);
        EXPECT_LE(rise, R - 1);
        EXPECT_TRUE(reach.canReach(rise, distance));
        EXPECT_GT(p.row, std::max(p.takeoffY + 2, p.previousLevel + R + 2));
        EXPECT_LT(p.takeoffY + margin, height);
        // The whole platform stays in the stride, 3 to 5 blocks unless cut at its edge.
        const int lastColumn = p.column + p.dir * (p.length - 1);
        EXPECT_GE(std::min(p.column, lastColumn), p.strideStart);
        EXPECT_LT(std::max(p.column, lastColumn), p.strideEnd);
        EXPECT_GE(p.length, 1);
        EXPECT_LE(p.length, 5);
        if (p.length < 3) {
            EXPECT_TRUE(lastColumn == p.strideStart || lastColumn == p.strideEnd - 1);
        }
        for (int m = 0; m < p.length; ++m) {
            const int c = p.column + m * p.dir;
            if (c == 0 || c == width - 1) continue;   // under the border
            const CellCode below = cellAt(c, p.row);
            const CellCode above = cellAt(c, p.row + 1);
            // A later platform of the same stride never lands one row higher, so the block survives.
            EXPECT_EQ(below, CellCode::Block);
            EXPECT_TRUE(above == CellCode::BlueCube || above == CellCode::Empty || above == CellCode::Block);
        }
        if (p.previousLevel == -100) {
            ++firstPlatforms;
            // The take-off of a chain is the first free row above the terrain of a column of its stride.
            EXPECT_GE(p.takeoffX, p.strideStart);
            EXPECT_LT(p.takeoffX, p.strideEnd);
            EXPECT_GE(p.takeoffY, 602);
            EXPECT_LE(p.takeoffY, 1201);
        } else {
            // The next take-off is a block of the previous platform of the chain.
            ASSERT_GT(i, 0u);
            const PlacedPlatform& q = placed[i - 1];
            EXPECT_EQ(q.strideStart, p.strideStart);
            EXPECT_EQ(p.takeoffY, q.row);
            EXPECT_EQ(p.previousLevel, q.takeoffY);
            const int offset = (p.takeoffX - q.column) * q.dir;
            EXPECT_GE(offset, 0);
            EXPECT_LT(offset, q.length);
            EXPECT_GE(p.row - q.row, 4);
        }
    }
    // 200 strides; with terrain tops at most 1200 every stride has room for a chain.
    EXPECT_EQ(firstPlatforms, 200);
    EXPECT_GT(placed.size(), 1000u);   // chains climb from the terrain to near the top
    int cubes = 0;
    for (int x = 1; x < width - 1; ++x) {
        for (int y = height - R - 2; y < height - 1; ++y) EXPECT_EQ(cellAt(x, y), CellCode::Empty) << x << "," << y;
        for (int y = 1; y < height - 1; ++y) cubes += cellAt(x, y) == CellCode::BlueCube;
    }
    EXPECT_GT(cubes, 0);
}

TEST(Generator, LeftSearchFromTheStrideEdgeTurnsRight)
{
    // A one-stride world: any leftward chain step from column 0 must have turned right.
    prepareWorld(10, 200);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::fill(world.cells.begin(), world.cells.end(), CellCode::Empty);
        generateRecorded(seed);
        for (const PlacedPlatform& p : placed) {
            if (p.takeoffX == p.strideStart) {
                EXPECT_EQ(p.dir, 1) << "seed " << seed;
            }
            if (p.takeoffX == p.strideEnd - 1) {
                EXPECT_EQ(p.dir, -1) << "seed " << seed;
            }
        }
    }
}

TEST(Generator, WorldsComeOutCellForCellAsTheyAlwaysHave)
{
    // Every cell and the draws the generation takes, from the weakest gravity (a jump reaches past
    // the stride) to the strongest (no platform at all), a one-stride world and a narrow last stride.
    const struct {
        int gravity, width, height;
        unsigned seed;
        uint64_t cells;
        int nextDraw;
    } worlds[] = {
        {50, 400, 600, 11, 4834890234453019223ull, 328220036},   {150, 400, 600, 12, 10882925689715471846ull, 534485548},
        {450, 400, 600, 13, 1344588981465280164ull, 676841719},  {800, 400, 600, 14, 17528367283457208646ull, 1988553024},
        {2000, 400, 600, 15, 1294898843346062741ull, 1200275312}, {225, 10, 200, 16, 6600431702055977558ull, 337459859},
        {450, 37, 900, 17, 8874870376872157878ull, 1136751325},  {100, 37, 900, 18, 9868914563730178996ull, 1340494857},
    };
    for (const auto& w : worlds) {
        prepareWorld(w.width, w.height, w.gravity);
        std::srand(w.seed);
        generateWorld(runSpeed, jumpUp);
        EXPECT_EQ(cellHash(world.cells), w.cells) << "gravity " << w.gravity << ", " << w.width << "x" << w.height;
        EXPECT_EQ(std::rand(), w.nextDraw) << "gravity " << w.gravity << ", " << w.width << "x" << w.height;
    }
}

TEST(Generator, SameSeedSameWorld)
{
    prepareWorld(400, 300);
    std::srand(31337);
    generateWorld(runSpeed, jumpUp);
    const std::vector<CellCode> first = world.cells;
    std::fill(world.cells.begin(), world.cells.end(), CellCode::Empty);
    std::srand(31337);
    generateWorld(runSpeed, jumpUp);
    EXPECT_TRUE(first == world.cells);
    std::srand(31338);
    generateWorld(runSpeed, jumpUp);
    EXPECT_FALSE(first == world.cells);
}

TEST(Generator, NewGameBuildsAFreshGame)
{
    GameSettings settings;
    settings.worldWidth = 120;
    settings.worldHeight = 20;   // no platforms: the terrain alone follows the palette draws
    player.playerX = player.playerY = 0.0f;
    scoreState.score = 0;
    spawnEnemy();
    std::srand(555);
    newGame(settings);
    EXPECT_EQ(world.worldWidth, 120);
    EXPECT_EQ(world.worldHeight, 20);
    EXPECT_FLOAT_EQ(world.gravityPerMs2, 4.5e-5f);
    EXPECT_EQ(palettes.columnPalettes.size(), 120u);
    EXPECT_EQ(scoreState.score, 10);
    EXPECT_EQ(mobileList.mobiles, nullptr);
    EXPECT_EQ(particleTable.particlesPerColumn, 0);   // 3 % of 20 rows truncates to 0
    expectBorderRing();
    // Palettes draw first, one value per column; the terrain follows.
    const std::vector<int> tops = expectedTerrainTops(555, 120, 120, 20);
    for (int x = 1; x < 119; ++x) EXPECT_EQ(groundHeight(x), tops[x] + 1) << x;
    EXPECT_FLOAT_EQ(player.playerX, 60.0f);
    EXPECT_FLOAT_EQ(player.playerY, static_cast<float>(tops[60] + 1));
    EXPECT_FLOAT_EQ(player.playerZ, 0.375f);
}

TEST(Generator, NewGameDefaultWorld)
{
    GameSettings settings;
    std::srand(2024);
    newGame(settings);
    EXPECT_EQ(world.worldWidth, 2000);
    EXPECT_EQ(world.cells.size(), 4000000u);
    EXPECT_EQ(particleTable.particlesPerColumn, 60);
    EXPECT_FLOAT_EQ(player.playerX, 1000.0f);
    EXPECT_FLOAT_EQ(player.playerY, static_cast<float>(groundHeight(1000)));
    EXPECT_GE(player.playerY, 602.0f);
    EXPECT_LE(player.playerY, 1201.0f);
    EXPECT_EQ(cellAt(1000, static_cast<int>(player.playerY) - 1), CellCode::Block);
}
