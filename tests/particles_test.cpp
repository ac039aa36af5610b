#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "render/box.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "game/scene.hpp"
#include "pageAdvice.hpp"
#include "testSupport.hpp"
#include "world/grid.hpp"

namespace {

using testing_support::PaintedFace;
std::vector<PaintedFace>& painted = testing_support::paintedFaces;
constexpr auto recordFace = &testing_support::recordPaintedFace;

// Every particle box on screen paints its front face exactly once.
int particlesDrawn()
{
    int n = 0;
    for (const PaintedFace& f : painted) n += f.face == Face::Front;
    return n;
}

// The menu backdrop on a 1000x800 screen: a 70x56 world, the camera at (35, 28), two particles per column.
class ParticleScene {
public:
    ParticleScene()
    {
        surface_ = testing_support::makeSurface(1000, 800);
        display.screen = surface_;
        int cols = 0, rows = 0;
        setMenuCamera(cols, rows);
        setWorldSize(cols, rows);
        // An eye far back puts every particle on screen, so each drawn one shows its front face.
        camera.camDistance = 2000.0f;
        setParticleCount(2, true);
        std::srand(99);
        initParticles();
        painted.clear();
        boxDrawing.paintFace = recordFace;
    }
    ~ParticleScene()
    {
        boxDrawing.paintFace = nullptr;
        freeParticles();
        setParticleCount(0, true);
        setWorldSize(0, 0);
        camera = Camera{};
        freeViewCache();
        display.screen = nullptr;
        SDL_FreeSurface(surface_);
    }
    static Particle& at(int column, int i) { return particleTable.particles[column * particleTable.particlesPerColumn + i]; }

private:
    SDL_Surface* surface_;
};

}  // namespace

TEST(Particles, CountIsAbsoluteOrAPercentOfTheWorldHeight)
{
    struct Case {
        int value;
        bool absolute;
        int height;
        int expected;
    } cases[] = {{3, false, 2000, 60}, {3, false, 33, 0}, {50, false, 39, 19}, {2, true, 39, 2}, {0, false, 2000, 0}};
    for (const Case& c : cases) {
        setWorldSize(70, c.height);
        setParticleCount(c.value, c.absolute);
        EXPECT_EQ(particleTable.particlesPerColumn, c.expected) << c.value << " of " << c.height;
    }
    setParticleCount(0, true);
    setWorldSize(0, 0);
}

TEST(Particles, InitDrawsHeightDepthSizeSpeedInOrder)
{
    setWorldSize(3, 40);
    setParticleCount(2, true);
    std::srand(5);
    std::vector<int> draws(4 * 6 + 1);
    for (int& d : draws) d = std::rand();
    std::srand(5);
    initParticles();
    ASSERT_EQ(particleTable.particles.size(), 6u);
    EXPECT_EQ(particleTable.columns, 3);
    for (int i = 0; i < 6; ++i) {
        const Particle& p = particleTable.particles[i];
        const int* d = &draws[4 * i];
        EXPECT_EQ(p.y, static_cast<float>(d[0] % 39)) << i;
        EXPECT_EQ(p.z, static_cast<float>(d[1] % 13 + 1)) << i;
        EXPECT_FLOAT_EQ(p.size, 0.08f + (d[2] % 1001 - 500) / 10000.0f) << i;
        EXPECT_FLOAT_EQ(p.speed, 0.0025f + (d[3] % 21 - 10) / 10000.0f) << i;
        EXPECT_GE(p.size, 0.03f - 1e-7f);
        EXPECT_LE(p.size, 0.13f + 1e-7f);
        EXPECT_GE(p.speed, 0.0015f - 1e-8f);
        EXPECT_LE(p.speed, 0.0035f + 1e-8f);
    }
    EXPECT_EQ(std::rand(), draws.back());

    // A new world size gets a new table.
    setWorldSize(5, 40);
    initParticles();
    EXPECT_EQ(particleTable.particles.size(), 10u);
    EXPECT_EQ(particleTable.columns, 5);
    freeParticles();
    EXPECT_TRUE(particleTable.particles.empty());
    freeParticles();
    setParticleCount(0, true);
    setWorldSize(0, 0);
}

TEST(Particles, ALargeTableIsAskedForInLargePagesAndKeptForTheSameSize)
{
    if (!page_advice::kernelHasLargePages()) GTEST_SKIP() << "no large pages in this kernel";
    // 1000 columns of 600, 9.6 MB: every particle drawn anew into a block advised for large pages,
    // which the next table of the same size keeps.
    setWorldSize(1000, 1200);
    setParticleCount(50, false);
    std::srand(77);
    initParticles();
    ASSERT_EQ(particleTable.particles.size(), 600000u);
    EXPECT_EQ(particleTable.particles.capacity(), 600000u);
    const Particle* block = particleTable.particles.data();
    EXPECT_TRUE(page_advice::advisedForLargePages(block + 300000));
    const Particle first = particleTable.particles.front();
    std::srand(77);
    initParticles();
    EXPECT_EQ(particleTable.particles.data(), block);
    EXPECT_EQ(particleTable.particles.front().y, first.y);
    EXPECT_EQ(particleTable.particles.front().speed, first.speed);
    freeParticles();
    setParticleCount(0, true);
    setWorldSize(0, 0);
}

TEST(Particles, AWorldTooLowForTheFirstHeightGetsNoParticles)
{
    setWorldSize(4, 1);
    setParticleCount(2, true);
    initParticles();   // rand() % 0 would trap
    EXPECT_TRUE(particleTable.particles.empty());
    stepParticleColumn(0, 20);
    drawParticleColumn(0, 0, 10);
    setParticleCount(0, true);
    setWorldSize(0, 0);
}

TEST(Particles, AParticleReachingTheBottomStartsAgainAtTheTopInTheSameStep)
{
    ParticleScene scene;
    ParticleScene::at(3, 0) = Particle{0.05f, 4.0f, 0.05f, 0.0035f};
    ParticleScene::at(3, 1) = Particle{20.0f, 2.0f, 0.1f, 0.0025f};
    const int seed = 321;
    std::srand(seed);
    const int dz = std::rand(), ds = std::rand(), dv = std::rand();
    std::srand(seed);

    stepParticleColumn(3, 20);
    drawParticleColumn(3, 0, 70);
    const Particle& p = ParticleScene::at(3, 0);
    EXPECT_EQ(p.y, 56.0f);   // the world height
    EXPECT_EQ(p.z, static_cast<float>(dz % 13 + 1));
    EXPECT_FLOAT_EQ(p.size, 0.08f + (ds % 1001 - 500) / 10000.0f);
    EXPECT_FLOAT_EQ(p.speed, 0.0025f + (dv % 21 - 10) / 10000.0f);
    EXPECT_FLOAT_EQ(ParticleScene::at(3, 1).y, 19.95f);

    // Both drawn, the new one first, as light-grey boxes at the column's left edge.
    ASSERT_EQ(particlesDrawn(), 2);
    // Above and left of the eye it shows its bottom, right and front faces.
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(painted[0].face, Face::Bottom);
    EXPECT_EQ(painted[1].face, Face::Right);
    const PaintedFace& front = painted[2];
    ASSERT_EQ(front.face, Face::Front);
    const float z1 = p.z + p.size * 0.5f;
    const PixelPoint lowLeft = projectPoint(3.0f, 56.0f, z1);
    const PixelPoint upRight = projectPoint(3.0f + p.size, 56.0f + p.size, z1);
    EXPECT_EQ(front.xs[0], lowLeft.px);
    EXPECT_EQ(front.ys[0], lowLeft.py);
    EXPECT_EQ(front.xs[2], upRight.px);
    EXPECT_EQ(front.ys[2], upRight.py);
    for (const PaintedFace& f : painted) EXPECT_EQ(f.colour, (Rgba{220, 220, 220, 255}));

    // Below the new height the top of the band hides it, but it has still been drawn anew.
    painted.clear();
    ParticleScene::at(3, 0) = Particle{0.05f, 4.0f, 0.05f, 0.0035f};
    stepParticleColumn(3, 20);
    drawParticleColumn(3, 0, 56);
    EXPECT_EQ(ParticleScene::at(3, 0).y, 56.0f);
    EXPECT_EQ(particlesDrawn(), 1);
}

TEST(Particles, BoundsAreStrictButParticlesOnThemStillMove)
{
    ParticleScene scene;
    struct Case {
        float y;       // before the step of 8 ms at 1/16 cell per ms
        int lowY, highY;
        bool drawn;
    } cases[] = {{5.5f, 5, 10, false}, {5.5f, 4, 5, false}, {5.5f, 4, 6, true}, {10.5f, 0, 10, false},
                 {10.25f, 0, 10, true}};
    for (const Case& c : cases) {
        painted.clear();
        ParticleScene::at(7, 0) = Particle{c.y, 3.0f, 0.1f, 0.0625f};
        ParticleScene::at(7, 1) = Particle{100.0f, 3.0f, 0.1f, 0.0f};   // never in the band
        stepParticleColumn(7, 8);
        drawParticleColumn(7, c.lowY, c.highY);
        EXPECT_EQ(ParticleScene::at(7, 0).y, c.y - 0.5f) << c.y;
        EXPECT_EQ(particlesDrawn(), c.drawn ? 1 : 0) << c.y << " in " << c.lowY << ".." << c.highY;
    }
}

TEST(Particles, DrawingMovesNothingAndAStepOfZeroOnlyLiftsWhatLiesOnTheGround)
{
    ParticleScene scene;
    const std::vector<Particle> before = particleTable.particles;
    drawParticleColumn(10, 0, 70);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particleTable.particles[i].y, before[i].y) << i;
    EXPECT_GT(particlesDrawn(), 0);
    stepParticleColumn(10, 0);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particleTable.particles[i].y, before[i].y) << i;

    // A new particle may start on the ground (height 0); even a step of no time lifts it to the top.
    ParticleScene::at(10, 0).y = 0.0f;
    stepParticleColumn(10, 0);
    EXPECT_EQ(ParticleScene::at(10, 0).y, 56.0f);
}

TEST(Particles, ColumnsOutsideTheWorldOrTheTableAreIgnored)
{
    ParticleScene scene;
    const std::vector<Particle> before = particleTable.particles;
    stepParticleColumn(-1, 20);
    drawParticleColumn(-1, 0, 70);
    stepParticleColumn(70, 20);
    drawParticleColumn(70, 0, 70);
    // The world grew since the table was built: the new columns have no particles yet.
    setWorldSize(100, 56);
    stepParticleColumn(70, 20);
    drawParticleColumn(70, 0, 70);
    stepParticleColumn(99, 20);
    drawParticleColumn(99, 0, 70);
    // A count changed without a rebuild must not read past the table.
    setWorldSize(70, 56);
    setParticleCount(5, true);
    stepParticleColumn(69, 20);
    drawParticleColumn(69, 0, 70);
    EXPECT_TRUE(painted.empty());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particleTable.particles[i].y, before[i].y) << i;

    // No particles at all: nothing happens.
    setParticleCount(0, true);
    stepParticleColumn(5, 20);
    drawParticleColumn(5, 0, 70);
    EXPECT_TRUE(painted.empty());
}

TEST(Particles, MenuFrameMovesAndDrawsEveryColumn)
{
    ParticleScene scene;
    ASSERT_EQ(particleTable.particles.size(), 140u);
    const std::vector<Particle> before = particleTable.particles;
    stepMenuParticles(20);
    drawMenuParticles();
    int expectedDrawn = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Particle& now = particleTable.particles[i];
        const float fallen = before[i].y - before[i].speed * 20.0f;
        if (fallen <= 0.0f) {
            EXPECT_EQ(now.y, 56.0f) << i;
        } else {
            EXPECT_EQ(now.y, fallen) << i;
        }
        expectedDrawn += now.y > 0.0f && now.y < 70.0f;
    }
    EXPECT_EQ(particlesDrawn(), expectedDrawn);
    EXPECT_EQ(expectedDrawn, 140);
}

// A step that picks the particles for the next draw leaves that draw as a draw that looks at every
// particle would be: the same boxes in the same order, the same particles and the same new looks.
// Picks made for other rows, or before the table was built anew or stepped without picking, are not used.
TEST(Particles, AStepThatPicksLeavesTheNextDrawAsTheWholeColumnWouldDrawIt)
{
    ParticleScene scene;
    setParticleCount(200, true);
    std::srand(5);
    initParticles();
    struct Case {
        const char* name;
        int stepLow, stepHigh;   // the rows the step picks for
        int drawLow, drawHigh;   // the rows drawn
        bool stepAgainPlainly;   // a step without picking comes between
        bool buildAnew;          // the table is built again between
    };
    const Case cases[] = {
        {"the rows picked for", 10, 40, 10, 40, false, false},
        {"the whole height", 0, 56, 0, 56, false, false},
        {"past the top, where those that reached the ground start again", 30, 60, 30, 60, false, false},
        {"other rows", 10, 40, 12, 40, false, false},
        {"after a plain step", 10, 40, 10, 40, true, false},
        {"after a new table", 10, 40, 10, 40, false, true},
    };
    auto sameFaces = [](const std::vector<PaintedFace>& a, const std::vector<PaintedFace>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].face != b[i].face || !std::equal(a[i].xs, a[i].xs + 4, b[i].xs) ||
                !std::equal(a[i].ys, a[i].ys + 4, b[i].ys)) {
                return false;
            }
        }
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Particle> start = particleTable.particles;
        auto run = [&](bool picking) {
            particleTable.particles = start;
            for (ColumnPicks& p : particleTable.picks) p.valid = false;
            std::srand(77);
            // Long steps, so that some particles reach the ground and draw new looks.
            for (int column = 20; column < 30; ++column) {
                if (picking) {
                    stepParticleColumn(column, 400, c.stepLow, c.stepHigh);
                } else {
                    stepParticleColumn(column, 400);
                }
            }
            if (c.stepAgainPlainly) {
                for (int column = 20; column < 30; ++column) stepParticleColumn(column, 400);
            }
            if (c.buildAnew) {
                std::srand(78);
                initParticles();
            }
            painted.clear();
            for (int column = 20; column < 30; ++column) drawParticleColumn(column, c.drawLow, c.drawHigh);
            return std::make_pair(painted, std::rand());
        };
        const auto [scanned, scannedNext] = run(false);
        const std::vector<Particle> scannedTable = particleTable.particles;
        const auto [picked, pickedNext] = run(true);
        EXPECT_GT(particlesDrawn(), 20);
        EXPECT_TRUE(sameFaces(picked, scanned));
        EXPECT_EQ(pickedNext, scannedNext);   // the same draws of std::rand
        ASSERT_EQ(particleTable.particles.size(), scannedTable.size());
        for (std::size_t i = 0; i < scannedTable.size(); ++i) {
            const Particle& a = particleTable.particles[i];
            const Particle& b = scannedTable[i];
            ASSERT_TRUE(a.y == b.y && a.z == b.z && a.size == b.size && a.speed == b.speed) << i;
        }
        particleTable.particles = start;
    }
}
