#include <gtest/gtest.h>
#include <SDL_gfxPrimitives.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "render/box.hpp"
#include "render/camera.hpp"
#include "render/frameBands.hpp"
#include "render/particles.hpp"
#include "game/scene.hpp"
#include "testSupport.hpp"
#include "world/grid.hpp"
#include "world/generator.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

namespace {

constexpr int worldSize = 40;
// With the eye at x 10.5 the front faces of columns 28 and beyond leave the 1000-pixel screen.
constexpr int lastOnScreen = 27;
constexpr Rgba particleColour{220, 220, 220, 255};
constexpr Rgba mobileFront{200, 20, 20, 255};

// One painted face and the cell clip in force when it was painted.
struct Painted {
    Face face;
    Rgba colour;
    float clipMinX;
    float clipMinY;
    bool clipped;
    int topPy;      // the face's highest and lowest pixel rows
    int bottomPy;
};
std::vector<Painted> painted;

void recordFace(Face face, const int16_t*, const int16_t* ys, Rgba colour)
{
    painted.push_back({face, colour, camera.cellClipMinX, camera.cellClipMinY, camera.clipToCell,
                       std::min({ys[0], ys[1], ys[2], ys[3]}), std::max({ys[0], ys[1], ys[2], ys[3]})});
}

// Front faces only: exactly one per drawn box.
std::vector<Painted> fronts()
{
    std::vector<Painted> out;
    for (const Painted& p : painted) {
        if (p.face == Face::Front) out.push_back(p);
    }
    return out;
}

// Column x's palette carries x in its red channel, so a painted terrain face tells its column.
bool isTerrain(const Painted& p) { return p.colour.g == 2 && p.colour.b == 0 && p.colour.r < worldSize; }

class Scene : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        world.worldWidth = worldSize;
        world.worldHeight = worldSize;
        world.cells.assign(worldSize * worldSize, CellCode::Empty);
        palettes.columnPalettes.clear();
        for (int x = 0; x < worldSize; ++x) {
            const uint8_t r = static_cast<uint8_t>(x);
            palettes.columnPalettes.push_back({{r, 1, 0, 255}, {r, 2, 0, 255}, {r, 3, 0, 255}});
        }
        particleTable.particlesPerColumn = 0;
        particleTable.columns = worldSize;
        particleTable.particles.clear();
        mobileList.mobiles = nullptr;
        player = PlayerState{};
        player.playerX = 35.0f;   // out of the way unless a test moves it
        player.playerY = 35.0f;
        player.playerZ = 0.375f;
        aimCamera(10.5f, 20.5f);
        painted.clear();
        boxDrawing.paintFace = recordFace;
    }
    void TearDown() override
    {
        boxDrawing.paintFace = nullptr;
        mobileList.mobiles = nullptr;
        camera.clipToCell = false;
        ScreenTest::TearDown();
    }
    // Camera at distance 14 looking at (x, y) on the 1000x800 screen.
    void aimCamera(float x, float y)
    {
        camera.camX = x;
        camera.camY = y;
        camera.camDistance = 14.0f;
        camera.projectionScale = 1000 * 0.5f / 0.07f;
        camera.viewCols = 2.0f * 14.0f * 0.07f / 0.05f;
        camera.viewRows = camera.viewCols * (800.0f / 1000.0f);
        camera.clipToCell = false;
        resizeViewCache(static_cast<int>(camera.viewCols) + 4, static_cast<int>(camera.viewRows) + 4);
    }
    void block(int x, int y) { cellAt(x, y) = CellCode::Block; }
};

}  // namespace

TEST_F(Scene, ColumnsArePaintedFromBothEdgesTowardTheEye)
{
    struct Case {
        float camX;
        int lastLeft;   // last column of the left pass; the right pass ends one further right
    };
    for (const Case c : {Case{10.5f, 9}, Case{10.0f, 9}, Case{9.9f, 8}}) {
        SCOPED_TRACE(c.camX);
        for (int x = 1; x <= lastOnScreen; ++x) block(x, 12);
        aimCamera(c.camX, 20.5f);
        painted.clear();
        renderWorld();
        ASSERT_LT(camera.windowMinX, 1);
        ASSERT_GT(camera.windowMaxX, 20);
        ASSERT_LT(camera.windowMaxX, worldSize - 1);
        std::vector<int> expected;
        for (int x = 1; x <= c.lastLeft; ++x) expected.push_back(x);
        for (int x = std::min(camera.windowMaxX, lastOnScreen); x > c.lastLeft; --x) expected.push_back(x);
        std::vector<int> order;
        for (const Painted& p : fronts()) {
            if (isTerrain(p)) order.push_back(p.colour.r);
        }
        EXPECT_EQ(order, expected);
        EXPECT_FALSE(camera.clipToCell);
    }
}

TEST_F(Scene, RowsArePaintedFromTheTopDownThenFromTheBottomUp)
{
    // Window rows 3..37 around camY 20.5; single blocks on the even rows of column 15 that are on screen.
    for (int y = 8; y <= 32; y += 2) block(15, y);
    renderWorld();
    ASSERT_EQ(camera.windowMinY, 3);
    ASSERT_EQ(camera.windowMaxY, 37);
    std::vector<int> rows;
    for (const Painted& p : fronts()) {
        if (isTerrain(p)) rows.push_back(static_cast<int>(p.clipMinY));
    }
    const std::vector<int> expected = {32, 30, 28, 26, 24, 22, 8, 10, 12, 14, 16, 18, 20};
    EXPECT_EQ(rows, expected);
}

TEST_F(Scene, MergedStacksStopAtTheEyeRow)
{
    // A free-standing column in rows 9 to 15 below the eye: bottom cell, middle stack, top cell.
    for (int y = 9; y <= 15; ++y) block(12, y);
    // An interior column (15 between 14 and 16) in rows 10 to 30 crossing the eye's row 20.
    for (int y = 10; y <= 30; ++y) {
        block(14, y);
        block(15, y);
        block(16, y);
    }
    renderWorld();
    // Each box as (first cell walked, lowest row, rows), the rows read from its front face's pixels.
    using Stack = std::vector<std::array<int, 3>>;
    auto stacksOf = [](int column) {
        Stack out;
        for (const Painted& p : fronts()) {
            if (!isTerrain(p) || p.colour.r != column) continue;
            int low = -1, high = -1;
            for (int y = 0; y < worldSize; ++y) {
                if (projectPoint(column + 0.5f, static_cast<float>(y), 1.0f).py == p.bottomPy) low = y;
                if (projectPoint(column + 0.5f, static_cast<float>(y), 1.0f).py == p.topPy) high = y;
            }
            out.push_back({static_cast<int>(p.clipMinY), low, high - low});
        }
        return out;
    };
    EXPECT_EQ(stacksOf(12), (Stack{{9, 9, 1}, {10, 10, 5}, {15, 15, 1}}));
    // Top pass: row 30, then rows 29 down to 21; bottom pass: row 10, then rows 11 up to 20.
    EXPECT_EQ(stacksOf(15), (Stack{{30, 30, 1}, {29, 21, 9}, {10, 10, 1}, {11, 11, 10}}));
}

TEST_F(Scene, BuildCellBoxMergesOnlyCellsOfTheSamePattern)
{
    // Free-standing rows 2 to 8: three boxes whichever way the column is walked.
    for (int y = 2; y <= 8; ++y) block(5, y);
    struct Walk {
        int start, step, limit;
        float boxY, sizeY;
        int endY;
        bool bottom, top;
    };
    const Walk walks[] = {
        {2, +1, 30, 2.0f, 1.0f, 2, true, false}, {3, +1, 30, 3.0f, 5.0f, 7, false, false},
        {8, +1, 30, 8.0f, 1.0f, 8, false, true}, {8, -1, 0, 8.0f, 1.0f, 8, false, true},
        {7, -1, 0, 3.0f, 5.0f, 3, false, false}, {3, +1, 5, 3.0f, 2.0f, 4, false, false},   // limit cuts the stack
        {7, -1, 4, 5.0f, 3.0f, 5, false, false},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(testing::Message() << "from " << w.start << " step " << w.step << " limit " << w.limit);
        int y = w.start;
        BoxFaces faces;
        const Box box = buildCellBox(5, y, w.step, w.limit, faces);
        ASSERT_TRUE(box.present);
        EXPECT_FLOAT_EQ(box.x, 5.0f);
        EXPECT_FLOAT_EQ(box.y, w.boxY);
        EXPECT_FLOAT_EQ(box.sizeY, w.sizeY);
        EXPECT_FLOAT_EQ(box.sizeX, 1.0f);
        EXPECT_FLOAT_EQ(box.sizeZ, 1.0f);
        EXPECT_EQ(y, w.endY);
        EXPECT_EQ(faces.bottom, w.bottom);
        EXPECT_TRUE(faces.left);
        EXPECT_TRUE(faces.right);
        EXPECT_EQ(faces.top, w.top);
        EXPECT_TRUE(faces.front);
        EXPECT_EQ(box.top, (Rgba{5, 1, 0, 255}));
        EXPECT_EQ(box.front, (Rgba{5, 2, 0, 255}));
        EXPECT_EQ(box.side, (Rgba{5, 3, 0, 255}));
    }
}

TEST_F(Scene, BuildCellBoxFacesAndEmptyCells)
{
    // Surrounded block: front only.
    for (int x = 19; x <= 21; ++x) {
        for (int y = 9; y <= 11; ++y) block(x, y);
    }
    int y = 10;
    BoxFaces faces;
    Box box = buildCellBox(20, y, +1, 11, faces);
    ASSERT_TRUE(box.present);
    EXPECT_FALSE(faces.bottom || faces.left || faces.right || faces.top);
    EXPECT_TRUE(faces.front);

    // A lone block shows every face entry.
    block(30, 30);
    y = 30;
    faces = BoxFaces{false, false, false, false, false};
    box = buildCellBox(30, y, -1, 0, faces);
    EXPECT_TRUE(faces.bottom && faces.left && faces.right && faces.top && faces.front);
    EXPECT_FLOAT_EQ(box.sizeY, 1.0f);

    // Blue cubes: a bottom face only over something that is not a Block.
    cellAt(25, 6) = CellCode::BlueCube;
    block(25, 5);
    cellAt(27, 6) = CellCode::BlueCube;
    for (const auto& [column, bottom] : {std::pair{25, false}, std::pair{27, true}}) {
        y = 6;
        faces = BoxFaces{};
        box = buildCellBox(column, y, +1, 30, faces);
        ASSERT_TRUE(box.present);
        EXPECT_EQ(faces.bottom, bottom) << column;
        EXPECT_TRUE(faces.left && faces.right && faces.top && faces.front);
        EXPECT_FLOAT_EQ(box.x, column + 0.25f);
        EXPECT_FLOAT_EQ(box.y, 6.0f);
        EXPECT_FLOAT_EQ(box.z, 0.375f);
        EXPECT_FLOAT_EQ(box.sizeX, 0.5f);
        EXPECT_FLOAT_EQ(box.sizeY, 0.5f);
        EXPECT_FLOAT_EQ(box.sizeZ, 0.25f);
        EXPECT_EQ(box.top, (Rgba{69, 82, 160, 255}));
        EXPECT_EQ(box.front, (Rgba{58, 69, 135, 255}));
        EXPECT_EQ(box.side, (Rgba{44, 53, 102, 255}));
        EXPECT_EQ(y, 6);
    }

    // Empty, Border, and cells in the last column or row or outside the world: nothing.
    cellAt(3, 3) = CellCode::Border;
    block(worldSize - 1, 8);
    block(8, worldSize - 1);
    const std::pair<int, int> nothing[] = {{4, 4}, {3, 3}, {worldSize - 1, 8}, {8, worldSize - 1}, {-1, 5}, {5, -1}};
    for (const auto& [cx, cy] : nothing) {
        y = cy;
        faces = BoxFaces{};
        EXPECT_FALSE(buildCellBox(cx, y, +1, 30, faces).present) << cx << "," << cy;
        EXPECT_EQ(y, cy);
    }
}

TEST_F(Scene, BlocksTouchingTheGridEdgeReadNoCellOutsideIt)
{
    // A loaded world need not have its Border ring: column 0 and row 0 blocks are exposed there.
    block(0, 0);
    block(0, 1);
    int y = 0;
    BoxFaces faces;
    const Box box = buildCellBox(0, y, +1, 30, faces);
    ASSERT_TRUE(box.present);
    EXPECT_TRUE(faces.bottom);
    EXPECT_TRUE(faces.left);
}

TEST_F(Scene, FillCellMobilesKeepsTheFirstNineInListOrder)
{
    Mobile nodes[12];
    for (int i = 0; i < 12; ++i) {
        nodes[i].x = 6.0f + 0.01f * i;
        nodes[i].y = 4.1f;
        nodes[i].size = 0.2f;
        nodes[i].next = i + 1 < 12 ? &nodes[i + 1] : nullptr;
    }
    mobileList.mobiles = &nodes[0];
    Box list[viewCacheDepth];
    for (Box& b : list) b.present = true;
    fillCellMobiles(6, 4, list);
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(list[i].present) << i;
        EXPECT_FLOAT_EQ(list[i].x, nodes[i].x);
        EXPECT_FLOAT_EQ(list[i].y, 4.1f);
        EXPECT_FLOAT_EQ(list[i].z, 0.5f);
        EXPECT_FLOAT_EQ(list[i].sizeX, 0.2f);
        EXPECT_FLOAT_EQ(list[i].sizeY, 0.2f);
        EXPECT_FLOAT_EQ(list[i].sizeZ, 0.1f);
        EXPECT_EQ(list[i].top, (Rgba{229, 22, 22, 255}));
        EXPECT_EQ(list[i].front, mobileFront);
        EXPECT_EQ(list[i].side, (Rgba{168, 16, 16, 255}));
    }
    EXPECT_FALSE(list[9].present);
    fillCellMobiles(7, 4, list);
    EXPECT_FALSE(list[0].present);
}

TEST_F(Scene, FillViewMobilesGivesEveryCellWhatFillCellMobilesGivesIt)
{
    // A crowd of every size around and across the window's edges, piled up to over nine per cell.
    std::vector<Mobile> nodes(90);
    std::srand(77);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].x = -2.0f + static_cast<float>(std::rand() % 3000) / 100.0f;
        nodes[i].y = 3.0f + static_cast<float>(std::rand() % 3500) / 100.0f;
        if (i % 3 == 0) nodes[i].x = 9.5f, nodes[i].y = 20.25f;   // a pile in one cell
        nodes[i].size = i % 2 == 0 ? 0.2f : 0.25f + static_cast<float>(std::rand() % 375) / 100.0f;
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    mobileList.mobiles = &nodes[0];
    computeViewWindow();
    ASSERT_GT(camera.windowMaxX - camera.windowMinX, 10);

    fillViewMobiles();
    const std::vector<Box> once = viewCache.records;
    int pieces = 0, fullCells = 0;
    for (int x = camera.windowMinX; x <= camera.windowMaxX; ++x) {
        for (int y = camera.windowMinY; y <= camera.windowMaxY; ++y) {
            Box* list = viewCacheCell(x - camera.windowMinX, y - camera.windowMinY);
            ASSERT_NE(list, nullptr);
            const std::size_t at = static_cast<std::size_t>(list - viewCache.records.data());
            fillCellMobiles(x, y, list);
            int n = 0;
            for (; n < viewCacheDepth && list[n].present; ++n) {
                ASSERT_TRUE(once[at + n].present) << x << ',' << y << " piece " << n;
                EXPECT_EQ(once[at + n].x, list[n].x) << x << ',' << y << " piece " << n;
                EXPECT_EQ(once[at + n].y, list[n].y) << x << ',' << y << " piece " << n;
                EXPECT_EQ(once[at + n].sizeX, list[n].sizeX) << x << ',' << y << " piece " << n;
            }
            EXPECT_FALSE(once[at + n].present) << x << ',' << y;
            pieces += n;
            if (n == viewCacheDepth - 1) ++fullCells;
        }
    }
    EXPECT_GT(pieces, 90);
    EXPECT_GE(fullCells, 1);
}

TEST_F(Scene, MobileAndPlayerPiecesAreClippedToTheirCellsAndHiddenByTerrain)
{
    Mobile enemy;
    enemy.x = 3.5f;
    enemy.y = 6.5f;
    enemy.size = 0.75f;
    mobileList.mobiles = &enemy;
    // Player over columns 20 and 21, rows 7 and 8; the cell (21, 8) is terrain, (20, 8) a blue cube.
    player.playerX = 20.8f;
    player.playerY = 7.5f;
    block(21, 8);
    cellAt(20, 8) = CellCode::BlueCube;
    renderWorld();
    std::set<std::pair<int, int>> enemyCells, playerCells;
    for (const Painted& p : fronts()) {
        if (!(p.colour == mobileFront)) continue;
        EXPECT_TRUE(p.clipped);
        const std::pair<int, int> cell{static_cast<int>(std::lround(p.clipMinX + 0.005f)), static_cast<int>(p.clipMinY)};
        EXPECT_FLOAT_EQ(p.clipMinX, cell.first - 0.005f);
        (cell.first < 10 ? enemyCells : playerCells).insert(cell);
    }
    EXPECT_EQ(enemyCells, (std::set<std::pair<int, int>>{{3, 6}, {4, 6}, {3, 7}, {4, 7}}));
    EXPECT_EQ(playerCells, (std::set<std::pair<int, int>>{{20, 7}, {21, 7}}));
    EXPECT_EQ(fronts().size(), 6u + 2u);   // plus the terrain block and the blue cube
}

TEST_F(Scene, ParticlesFollowTheCellsOfTheirColumnUnclipped)
{
    for (int x = 1; x <= lastOnScreen; ++x) block(x, 12);
    // Particles beyond the screen's columns sit above the window: they move but are not drawn.
    particleTable.particlesPerColumn = 1;
    for (int x = 0; x < worldSize; ++x) particleTable.particles.push_back({x <= lastOnScreen ? 14.0f : 39.5f, 1.0f, 0.1f, 0.002f});
    renderWorld();
    // Expected: each drawn column's block (if any), then its particle.
    std::vector<int> expected;
    auto visit = [&](int x) {
        if (x >= 1 && x <= lastOnScreen) expected.push_back(x);
        if (x >= 0 && x <= lastOnScreen) expected.push_back(-1);
    };
    for (int x = camera.windowMinX; x <= 9; ++x) visit(x);
    for (int x = camera.windowMaxX; x >= 10; --x) visit(x);
    std::vector<int> seen;
    for (const Painted& p : fronts()) {
        if (p.colour == particleColour) {
            EXPECT_FALSE(p.clipped);
            seen.push_back(-1);
        } else if (isTerrain(p)) {
            seen.push_back(p.colour.r);
        }
    }
    EXPECT_EQ(seen, expected);
    // A step of 0 moved nothing; a step of 20 moves the drawn columns only.
    for (int x = 0; x < worldSize; ++x) EXPECT_FLOAT_EQ(particleTable.particles[x].y, x <= lastOnScreen ? 14.0f : 39.5f);
    stepSceneParticles(20);
    renderWorld();
    for (int x = 0; x < worldSize; ++x) {
        const bool drawn = x >= camera.windowMinX && x <= camera.windowMaxX;
        const float start = x <= lastOnScreen ? 14.0f : 39.5f;
        EXPECT_FLOAT_EQ(particleTable.particles[x].y, drawn ? start - 0.04f : start) << x;
    }
}

TEST(SceneCache, ResizeClearsAndAddressesEveryCell)
{
    resizeViewCache(5, 6);
    ASSERT_EQ(viewCache.records.size(), 5u * 6u * viewCacheDepth);
    viewCacheCell(4, 5)[9].present = true;
    resizeViewCache(5, 6);
    for (const Box& b : viewCache.records) EXPECT_FALSE(b.present);
    EXPECT_EQ(viewCacheCell(4, 5) + viewCacheDepth, viewCache.records.data() + viewCache.records.size());
    EXPECT_EQ(viewCacheCell(1, 0), viewCacheCell(0, 0) + 6 * viewCacheDepth);
    EXPECT_EQ(viewCacheCell(5, 0), nullptr);
    EXPECT_EQ(viewCacheCell(0, 6), nullptr);
    EXPECT_EQ(viewCacheCell(-1, 0), nullptr);
    freeViewCache();
    EXPECT_TRUE(viewCache.records.empty());
    EXPECT_EQ(viewCacheCell(0, 0), nullptr);
}

namespace {

void paintWithSdlGfx(Face, const int16_t* xs, const int16_t* ys, Rgba c)
{
    filledPolygonRGBA(display.screen, xs, ys, 4, c.r, c.g, c.b, c.a);
    aapolygonRGBA(display.screen, xs, ys, 4, c.r, c.g, c.b, c.a);
}

}  // namespace

TEST(SceneLook, DefaultWorldLooksAsWithSdlGfxFacesAndAWholeClear)
{
    SDL_Surface* ours = testing_support::makeSurface(1000, 800);
    SDL_Surface* reference = testing_support::makeSurface(1000, 800);
    const Uint32 background = SDL_MapRGB(ours->format, 40, 0, 0);
    const Uint32 stale = SDL_MapRGB(ours->format, 1, 2, 3);   // what a skipped pixel would keep
    const int gameBandBytes = frameBands.bandBytes;
    struct View {
        float distance;
        int density;
        bool crowd;
        float eyeX;   // 0: over the player
        bool holes;
    };
    // The end of the intro zoom, its start, close enough that faces reach far off screen, the
    // world thick with particles or with a crowd, both ends of the world, and eaten terrain.
    const View views[] = {{14.0f, 3, false, 0.0f, false},  {40.0f, 3, false, 0.0f, false},
                          {2.5f, 3, false, 0.0f, false},   {25.0f, 50, false, 0.0f, false},
                          {14.0f, 50, false, 0.0f, false}, {14.0f, 3, true, 0.0f, false},
                          {14.0f, 3, false, 3.0f, false},  {25.0f, 3, false, 1996.0f, false},
                          {14.0f, 3, true, 0.0f, true}};
    std::vector<Mobile> crowd(60);
    int density = -1;
    for (const View& view : views) {
        display.screen = ours;   // the view is sized from the screen
        if (view.density != density) {
            std::srand(12345);
            GameSettings settings;
            settings.particleDensity = density = view.density;
            newGame(settings);
        }
        const Box player = playerBox();
        if (view.holes) {
            for (int n = 0; n < 400; ++n) {
                cellAt(static_cast<int>(player.x) - 12 + std::rand() % 25, static_cast<int>(player.y) - 12 + std::rand() % 20) =
                    CellCode::Empty;
            }
        }
        mobileList.mobiles = nullptr;
        if (view.crowd) {
            for (std::size_t i = 0; i < crowd.size(); ++i) {
                crowd[i].kind = i % 2 == 0 ? MobileKind::Enemy : MobileKind::Bullet;
                crowd[i].x = player.x - 8.0f + static_cast<float>(i % 10) * 1.7f;
                crowd[i].y = player.y - 3.0f + static_cast<float>(i / 10) * 1.3f;
                crowd[i].size = i % 2 == 0 ? 0.5f + 0.05f * static_cast<float>(i % 7) : 0.2f;
                crowd[i].next = i + 1 < crowd.size() ? &crowd[i + 1] : nullptr;
            }
            mobileList.mobiles = &crowd[0];
        }
        camera.camDistance = view.distance;
        recomputeView();
        const float eyeX = view.eyeX > 0.0f ? view.eyeX : player.x;
        followPlayer(eyeX, static_cast<float>(groundHeight(static_cast<int>(eyeX))), player.sizeX);
        const std::string name = std::to_string(view.distance) + " density " + std::to_string(view.density) +
                                 " at " + std::to_string(eyeX) + (view.crowd ? " crowd" : "") + (view.holes ? " holes" : "");

        // The reference: a whole clear, and every face filled and outlined by SDL_gfx.
        display.screen = reference;
        SDL_FillRect(reference, nullptr, background);
        boxDrawing.paintFace = paintWithSdlGfx;
        renderWorld();
        boxDrawing.paintFace = nullptr;

        // The fast fills and outlines painted at once over a whole clear.
        display.screen = ours;
        SDL_FillRect(ours, nullptr, background);
        renderWorld();
        EXPECT_EQ(testing_support::differingPixels(ours, reference), 0) << name << " painted at once";
        // The play's own: the clear and the scene band by band, in bands of the game's height and
        // of a few rows, over pixels that a missed write would leave showing; in place, and apart
        // as on a large screen.
        const long gameApartFrameBytes = frameBands.apartFrameBytes;
        for (const bool apart : {false, true}) {
            frameBands.apartFrameBytes = apart ? 0 : gameApartFrameBytes;
            for (const int bandRows : {0, 4}) {
                frameBands.bandBytes = bandRows == 0 ? gameBandBytes : bandRows * ours->pitch;
                SDL_FillRect(ours, nullptr, stale);
                beginFrameBands(ours);
                paintRectangle(ours, 0, ours->w - 1, 0, ours->h - 1, background);
                renderWorld();
                paintFrameBands();
                EXPECT_EQ(frameBands.bufferedBands > 0, apart) << name << " in bands of " << bandRows;
                EXPECT_EQ(testing_support::differingPixels(ours, reference), 0)
                    << name << " in bands of " << bandRows << (apart ? ", painted apart" : "");
            }
        }
        frameBands.apartFrameBytes = gameApartFrameBytes;
        frameBands.bandBytes = gameBandBytes;
    }
    mobileList.mobiles = nullptr;
    display.screen = nullptr;
    camera = Camera{};
    freeViewCache();
    SDL_FreeSurface(ours);
    SDL_FreeSurface(reference);
}
