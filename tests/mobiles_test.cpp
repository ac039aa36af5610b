#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/camera.hpp"
#include "testSupport.hpp"
#include "world/grid.hpp"

namespace {

// A 40 x 30 world framed by Border, default gravity, the player far up to the right,
// and a camera at distance 14 on the 1000 x 800 screen.
class MobilesTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        freeMobiles();
        setWorldSize(40, 30);
        allocateWorldGrid();
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y)
                cellAt(x, y) = (x == 0 || y == 0 || x == 39 || y == 29) ? CellCode::Border : CellCode::Empty;
        world.gravityPerMs2 = 4.5e-5f;
        player = PlayerState{};
        player.playerX = 35.3f;
        player.playerY = 25.0001f;
        scoreState.playerHit = false;
        scoreState.score = 10;
        camera = Camera{};
        camera.camDistance = 14.0f;
        camera.projectionScale = 500.0f / 0.07f;
    }
    void TearDown() override
    {
        freeMobiles();
        freeWorldGrid();
        ScreenTest::TearDown();
    }
    static Mobile* add(MobileKind kind, float x, float y, float size, float vx = 0.0f, float vy = 0.0f)
    {
        Mobile* m = new Mobile;
        m->kind = kind;
        m->x = x;
        m->y = y;
        m->size = size;
        m->vx = vx;
        m->vy = vy;
        m->next = mobileList.mobiles;
        mobileList.mobiles = m;
        return m;
    }
    static Mobile* enemy(float x, float y, float size = 0.75f) { return add(MobileKind::Enemy, x, y, size); }
    static Mobile* bullet(float x, float y, float vx = 0.0f, float vy = 0.0f)
    {
        return add(MobileKind::Bullet, x, y, 0.2f, vx, vy);
    }
    static std::vector<Mobile*> listed()
    {
        std::vector<Mobile*> all;
        for (Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) all.push_back(m);
        return all;
    }
    static double distance(float x0, float y0, const Mobile* m) { return std::hypot(double(m->x) - x0, double(m->y) - y0); }
};

}  // namespace

TEST(Mobiles, CornerInsideNeedsACornerOfTheFirstStrictlyInsideTheSecond)
{
    struct Case {
        const char* what;
        float a[4];
        float b[4];
        bool expected;
    };
    const Case cases[] = {
        {"upper-right corner inside", {0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}, true},
        {"only the last corner inside", {1.5f, 0.5f, 1, 1}, {2, 0, 1, 1}, true},
        {"wholly inside", {0.25f, 0.25f, 0.5f, 0.5f}, {0, 0, 1, 1}, true},
        {"second inside the first", {0, 0, 4, 4}, {1, 1, 1, 1}, false},
        {"crossing bars", {0, 1, 3, 1}, {1, 0, 1, 3}, false},
        {"corners on the edges", {1, 0, 1, 1}, {0, 0, 1, 1}, false},
        {"corner on the right edge only", {1, 0.25f, 1, 0.5f}, {0, 0, 1, 1}, false},
        {"corner on the top edge only", {0.25f, 1, 0.5f, 1}, {0, 0, 1, 1}, false},
        {"the same rectangle", {0, 0, 1, 1}, {0, 0, 1, 1}, false},
        {"apart", {0, 0, 1, 1}, {3, 3, 1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cornerInside(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.expected) << c.what;
    }
}

TEST_F(MobilesTest, SpawnBulletAimsFromTheBoxCentreAndPushesTheShooterBack)
{
    struct Case {
        float svx, svy;
        int pointerDX, pointerDY;   // pixels from the start point, screen y down
        double vx, vy, recoilVX, recoilVY;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0, 100, 0.0, -0.03, 0.0, 0.0075},                   // straight down
        {0.0f, 0.0f, 30, -40, 0.018, 0.024, -0.0045, -0.006},            // up and right, 3-4-5
        {0.0055f, 0.0f, 100, 0, 0.0355, 0.0, -0.003375, 0.0},            // the shooter's speed is added
        {0.002f, -0.01f, 0, 0, 0.002, -0.01, 0.0015, -0.0075},           // pointer on the start point
    };
    camera.camX = 10.5f;
    camera.camY = 7.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerDX * 1000 + c.pointerDY);
        Mobile* older = bullet(1.5f, 1.5f);
        const float startX = 10.3f + 0.2f, startY = 6.0001f + 0.45f;
        const PixelPoint start = projectPoint(startX, startY, 0.0f);
        float svx = c.svx, svy = c.svy;
        spawnBullet(10.3f, 6.0001f, 0.4f, 0.9f, svx, svy, start.px + c.pointerDX, start.py + c.pointerDY);
        Mobile* b = mobileList.mobiles;
        ASSERT_NE(b, older);
        EXPECT_EQ(b->next, older);
        EXPECT_EQ(b->kind, MobileKind::Bullet);
        EXPECT_EQ(b->size, 0.2f);
        EXPECT_EQ(b->x, startX);
        EXPECT_EQ(b->y, startY);
        EXPECT_NEAR(b->vx, c.vx, 1e-8);
        EXPECT_NEAR(b->vy, c.vy, 1e-8);
        EXPECT_NEAR(svx, c.recoilVX, 1e-8);
        EXPECT_NEAR(svy, c.recoilVY, 1e-8);
        freeMobiles();
    }

    // Before the camera has first followed the player (the tick that starts play), the start
    // point can project tens of thousands of pixels from the pointer: the squares must not overflow.
    const PixelPoint start = projectPoint(10.5f, 6.4501f, 0.0f);
    float svx = 0.0f, svy = 0.0f;
    spawnBullet(10.3f, 6.0001f, 0.4f, 0.9f, svx, svy, start.px + 50000, start.py - 50000);
    EXPECT_NEAR(mobileList.mobiles->vx, 0.03 / std::sqrt(2.0), 1e-8);
    EXPECT_NEAR(mobileList.mobiles->vy, 0.03 / std::sqrt(2.0), 1e-8);
}

TEST_F(MobilesTest, ShotStraightDownDestroysTheBlockUnderThePlayer)
{
    for (int x = 1; x < 39; ++x) cellAt(x, 5) = CellCode::Block;
    player.playerX = 10.3f;
    player.playerY = 6.0001f;
    player.airborne = false;
    camera.camX = 10.5f;
    camera.camY = 7.0f;
    const PixelPoint start = projectPoint(10.5f, 6.4501f, 0.0f);
    spawnBullet(player.playerX, player.playerY, 0.4f, 0.9f, player.playerVX, player.playerVY, start.px, start.py + 200);
    EXPECT_FLOAT_EQ(player.playerVY, 0.0075f);
    EXPECT_EQ(player.playerVX, 0.0f);

    updateMobiles(20);
    EXPECT_EQ(cellAt(10, 5), CellCode::Empty);
    EXPECT_EQ(cellAt(9, 5), CellCode::Block);
    EXPECT_EQ(cellAt(11, 5), CellCode::Block);
    EXPECT_EQ(mobileList.mobiles, nullptr);
}

TEST_F(MobilesTest, BulletsFlyThroughTheBorderUntilTheyLeaveTheWorld)
{
    struct Case {
        const char* edge;
        float x, y, vx, vy;
        int ticksInside;
    };
    const Case cases[] = {
        {"right", 38.5f, 15.0f, 0.03f, 0.0f, 2},   // 39.1, 39.7 (far edge 39.9) inside, then 40.3
        {"left", 1.0f, 15.0f, -0.03f, 0.0f, 1},    // 0.4, then -0.2
        {"top", 20.0f, 28.5f, 0.0f, 0.03f, 2},
        {"bottom", 20.0f, 1.0f, 0.0f, -0.03f, 1},
    };
    world.gravityPerMs2 = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        bullet(c.x, c.y, c.vx, c.vy);
        for (int tick = 0; tick < c.ticksInside; ++tick) {
            updateMobiles(20);
            ASSERT_NE(mobileList.mobiles, nullptr) << tick;
        }
        updateMobiles(20);
        EXPECT_EQ(mobileList.mobiles, nullptr);
    }
    EXPECT_EQ(cellAt(39, 15), CellCode::Border);
    EXPECT_EQ(cellAt(0, 15), CellCode::Border);
    EXPECT_EQ(cellAt(20, 29), CellCode::Border);
    EXPECT_EQ(cellAt(20, 0), CellCode::Border);
}

TEST_F(MobilesTest, BulletFallSpeedIsClampedAndBulletsIgnoreEachOther)
{
    Mobile* lower = bullet(20.0f, 15.0f);
    Mobile* falling = bullet(20.1f, 15.8f, 0.0f, -0.0345f);   // ends with a corner inside the other bullet
    updateMobiles(20);
    ASSERT_EQ(listed(), (std::vector<Mobile*>{falling, lower}));
    EXPECT_EQ(falling->vy, -0.035f);
    EXPECT_FLOAT_EQ(falling->y, 15.1f);
    EXPECT_EQ(lower->size, 0.2f);
}

TEST_F(MobilesTest, BulletDestroysOneCellBlocksBeforeBlueCubesForNoPoint)
{
    world.gravityPerMs2 = 0.0f;
    cellAt(4, 5) = CellCode::BlueCube;
    cellAt(5, 5) = CellCode::Block;
    bullet(4.9f, 5.4f);   // over both: the cube comes first in the search, the Block goes first
    updateMobiles(20);
    EXPECT_EQ(cellAt(5, 5), CellCode::Empty);
    EXPECT_EQ(cellAt(4, 5), CellCode::BlueCube);
    EXPECT_EQ(mobileList.mobiles, nullptr);

    bullet(4.9f, 5.4f);
    updateMobiles(20);
    EXPECT_EQ(cellAt(4, 5), CellCode::Empty);
    EXPECT_EQ(mobileList.mobiles, nullptr);
    EXPECT_EQ(scoreState.score, 10);
}

TEST_F(MobilesTest, HitsShrinkEnemiesAndMergesGrowThem)
{
    // One bullet kills a new enemy (0.5625 - 0.30059 leaves about 0.5118).
    enemy(10.0f, 10.0f);
    bullet(10.3f, 10.4f);
    updateMobiles(20);
    EXPECT_EQ(mobileList.mobiles, nullptr);

    // Two new enemies: the one whose turn it is goes, the other grows to about 1.0607.
    Mobile* older = enemy(10.0f, 10.0f);
    enemy(10.3f, 10.3f);
    updateMobiles(20);
    ASSERT_EQ(listed(), std::vector<Mobile*>{older});
    EXPECT_NEAR(older->size, 1.0607, 5e-5);
    EXPECT_FLOAT_EQ(older->size, float(std::sqrt(1.125)));

    bullet(older->x + 0.4f, older->y + 0.5f);
    updateMobiles(20);
    ASSERT_EQ(listed(), std::vector<Mobile*>{older});
    EXPECT_NEAR(older->size, 0.9080, 5e-5);

    bullet(older->x + 0.4f, older->y + 0.5f);   // about 0.7238, below 0.7875
    updateMobiles(20);
    EXPECT_EQ(mobileList.mobiles, nullptr);
}

TEST_F(MobilesTest, MergesStopGrowingAtFour)
{
    Mobile* big = enemy(5.0f, 5.0f);
    for (int merged = 2; merged <= 30; ++merged) {
        enemy(big->x + 0.1f, big->y + 0.1f);
        updateMobiles(20);
        ASSERT_EQ(listed(), std::vector<Mobile*>{big}) << merged;
        if (merged == 3) {
            EXPECT_NEAR(big->size, 1.2990, 5e-5);
        } else if (merged == 28) {
            EXPECT_NEAR(big->size, 3.9686, 5e-5);
        } else if (merged >= 29) {
            EXPECT_EQ(big->size, 4.0f) << merged;
        }
    }
}

TEST_F(MobilesTest, EnemyRunningIntoABulletAbsorbsIt)
{
    player.playerY = 10.0f;   // straight to the right: the enemy keeps its y
    bullet(10.05f, 9.9f);
    Mobile* e = enemy(10.0f, 10.0f);
    updateMobiles(20);
    ASSERT_EQ(listed(), std::vector<Mobile*>{e});
    EXPECT_NEAR(e->x, 10.12, 1e-5);
    EXPECT_NEAR(e->size, 0.7762, 5e-5);
}

TEST_F(MobilesTest, BulletInTwoEnemiesHurtsTheOneNearerTheHead)
{
    world.gravityPerMs2 = 0.0f;
    // The bullet's lower-left corner lies in p, its upper-right one in q; p and q do not touch.
    for (bool pNewer : {false, true}) {
        SCOPED_TRACE(pNewer);
        Mobile* p = nullptr;
        Mobile* q = nullptr;
        if (pNewer) {
            q = enemy(11.05f, 11.05f, 1.0f);
            p = enemy(10.0f, 10.0f, 1.0f);
        } else {
            p = enemy(10.0f, 10.0f, 1.0f);
            q = enemy(11.05f, 11.05f, 1.0f);
        }
        bullet(10.9f, 10.9f);
        updateMobiles(20);
        ASSERT_EQ(listed().size(), 2u);
        const float hurt = float(std::sqrt(1.0 - 0.3005859375));
        EXPECT_FLOAT_EQ(p->size, pNewer ? hurt : 1.0f);
        EXPECT_FLOAT_EQ(q->size, pNewer ? 1.0f : hurt);
        freeMobiles();
    }
}

TEST_F(MobilesTest, RecordsRemovedDuringThePassAreSkippedAndTheRestMoveOnce)
{
    // Head to tail: x, e, b, f. The bullet's turn removes itself and e, the record before it.
    Mobile* f = enemy(20.0f, 5.0f);
    bullet(10.3f, 10.3f);
    enemy(10.0f, 10.0f);
    Mobile* x = enemy(3.0f, 3.0f);
    updateMobiles(20);
    ASSERT_EQ(listed(), (std::vector<Mobile*>{x, f}));
    EXPECT_NEAR(distance(3.0f, 3.0f, x), 0.12, 1e-5);
    EXPECT_NEAR(distance(20.0f, 5.0f, f), 0.12, 1e-5);
    EXPECT_FALSE(scoreState.playerHit);
}

TEST_F(MobilesTest, ContactNeedsACornerOfThePlayerInsideTheEnemy)
{
    struct Case {
        const char* what;
        double endDX, endDY;   // where the enemy ends the tick, from the player's corner
        bool hit;
    };
    const Case cases[] = {
        {"across the box's whole width", -0.1, 0.05, false},
        {"holding the upper-right corner", 0.2, 0.5, true},
        {"holding the lower-left corner", -0.5, -0.5, true},
        {"just right of the box", 0.45, 0.0, false},
    };
    player.playerX = 20.3f;
    player.playerY = 10.0001f;
    const double px = player.playerX, py = player.playerY;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scoreState.playerHit = false;
        // Start one step (0.12) further out on the same line, so that the homing step ends there.
        const double length = std::hypot(c.endDX, c.endDY);
        const double back = (length + 0.12) / length;
        Mobile* e = enemy(float(px + c.endDX * back), float(py + c.endDY * back));
        updateMobiles(20);
        EXPECT_NEAR(e->x, px + c.endDX, 1e-5);
        EXPECT_NEAR(e->y, py + c.endDY, 1e-5);
        EXPECT_EQ(scoreState.playerHit, c.hit);
        freeMobiles();
    }

    // On the player's own corner: no move, and no corner strictly inside.
    scoreState.playerHit = false;
    Mobile* e = enemy(player.playerX, player.playerY);
    updateMobiles(20);
    EXPECT_EQ(e->x, player.playerX);
    EXPECT_EQ(e->y, player.playerY);
    EXPECT_FALSE(scoreState.playerHit);
}

TEST_F(MobilesTest, EnemyEatsOneCellPerTickBlocksFirstAndIsSlowed)
{
    player.playerX = 30.0f;
    player.playerY = 5.0f;   // straight to the right: the enemy keeps its y
    cellAt(4, 5) = CellCode::BlueCube;
    cellAt(5, 5) = CellCode::Block;
    Mobile* e = enemy(4.5f, 5.0f);

    updateMobiles(20);
    EXPECT_NEAR(e->x, 4.62, 1e-5);
    EXPECT_EQ(cellAt(5, 5), CellCode::Empty);
    EXPECT_EQ(cellAt(4, 5), CellCode::BlueCube);
    EXPECT_EQ(e->stunTimer, 2000.0f);

    updateMobiles(20);   // slowed; eats the cube and is stunned afresh
    EXPECT_NEAR(e->x, 4.638, 1e-5);
    EXPECT_EQ(cellAt(4, 5), CellCode::Empty);
    EXPECT_EQ(e->stunTimer, 2000.0f);

    updateMobiles(20);   // nothing left to eat
    EXPECT_NEAR(e->x, 4.656, 1e-5);
    EXPECT_EQ(e->stunTimer, 1980.0f);
    EXPECT_EQ(scoreState.score, 10);
    freeMobiles();

    // A square reaching out of the world eats nothing.
    cellAt(1, 5) = CellCode::Block;
    Mobile* outside = enemy(-0.42f, 5.0f, 2.0f);
    updateMobiles(20);
    EXPECT_NEAR(outside->x, -0.30, 1e-5);
    EXPECT_EQ(cellAt(1, 5), CellCode::Block);
    EXPECT_EQ(outside->stunTimer, 0.0f);
}

TEST_F(MobilesTest, SpawnEnemyDrawsThreeValuesForItsFirstSpot)
{
    setWorldSize(2000, 2000);
    player.playerX = 1000.3f;
    player.playerY = 500.0001f;
    const unsigned seed = 1234;
    std::srand(seed);
    spawnEnemy();
    const int following = std::rand();

    std::srand(seed);
    const int sideDraw = std::rand(), xDraw = std::rand(), yDraw = std::rand();
    EXPECT_EQ(following, std::rand());
    const int sign = sideDraw % 2 != 0 ? 1 : -1;
    Mobile* e = mobileList.mobiles;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, MobileKind::Enemy);
    EXPECT_EQ(e->x, 1000.3f + float(sign * (50 + xDraw % 41 - 20)));
    EXPECT_EQ(e->y, 500.0001f + float(50 + yDraw % 31 - 25));
    EXPECT_EQ(e->size, 0.75f);
    EXPECT_EQ(e->vx, 0.0f);
    EXPECT_EQ(e->vy, 0.0f);
    EXPECT_EQ(e->stunTimer, 0.0f);
    EXPECT_EQ(e->next, nullptr);

    spawnEnemy();   // newest first
    ASSERT_NE(mobileList.mobiles, e);
    EXPECT_EQ(mobileList.mobiles->next, e);
}

namespace {

// One release replayed from a seed: three draws per attempt, the radius one less after each.
struct Release {
    bool placed = false;
    float x = 0.0f, y = 0.0f;
    int radius = 0;   // c of the attempt that placed it
    int draws = 0;
};

Release replayRelease(unsigned seed, float px, float py)
{
    std::srand(seed);
    Release r;
    for (int c = 50; r.draws < 3 * 1000 && py + float(c + 5) >= 0.0f; --c) {
        const int sign = std::rand() % 2 != 0 ? 1 : -1;
        r.x = px + float(sign * (c + std::rand() % 41 - 20));
        r.y = py + float(c + std::rand() % 31 - 25);
        r.draws += 3;
        if (inWorld(r.x, r.y, 0.75f, 0.75f)) {
            r.placed = true;
            r.radius = c;
            return r;
        }
    }
    return r;
}

}  // namespace

TEST_F(MobilesTest, SpawnEnemyInATenColumnWorldComesCloserUntilItFits)
{
    setWorldSize(10, 20);
    player.playerX = 4.3f;
    player.playerY = 2.0001f;
    int belowZero = 0, givenUp = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE(seed);
        freeMobiles();
        std::srand(seed);
        spawnEnemy();
        const int following = std::rand();
        const Release r = replayRelease(seed, player.playerX, player.playerY);
        EXPECT_EQ(following, std::rand());
        Mobile* e = mobileList.mobiles;
        if (!r.placed) {
            EXPECT_EQ(e, nullptr);
            ++givenUp;
            continue;
        }
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->next, nullptr);
        EXPECT_EQ(e->x, r.x);
        EXPECT_EQ(e->y, r.y);
        belowZero += r.radius < 0;
    }
    // The radius goes on falling past 0: some releases land only there, a few find no spot at all.
    EXPECT_GT(belowZero, 0);
    EXPECT_GT(givenUp, 0);

    // Seed 558 finds its spot at the 52nd attempt, with c = -1: one cell right of the player, two above.
    freeMobiles();
    ASSERT_EQ(replayRelease(558, player.playerX, player.playerY).radius, -1);
    std::srand(558);
    spawnEnemy();
    ASSERT_NE(mobileList.mobiles, nullptr);
    EXPECT_EQ(mobileList.mobiles->x, 5.3f);
    EXPECT_EQ(mobileList.mobiles->y, 4.0001f);
}

TEST_F(MobilesTest, SpawnEnemyGivesUpWhenNoSpotExists)
{
    setWorldSize(10, 1);   // no 0.75 square at a whole-cell offset from y 0.5 fits
    player.playerX = 4.3f;
    player.playerY = 0.5f;
    Mobile* b = bullet(2.0f, 0.5f);
    const unsigned seed = 99;
    std::srand(seed);
    spawnEnemy();
    const int following = std::rand();
    EXPECT_EQ(listed(), std::vector<Mobile*>{b});

    // Attempts from c = 50 down to c = -5; at c = -6 every spot lies below the world.
    std::srand(seed);
    for (int i = 0; i < 3 * 56; ++i) std::rand();
    EXPECT_EQ(following, std::rand());
}

TEST_F(MobilesTest, SpawnEnemyStopsAtTheAttemptBoundInATallNarrowWorld)
{
    setWorldSize(1, 3000);   // x = 0.3 + whole cells never holds a 0.75 square in one column
    player.playerX = 0.3f;
    player.playerY = 2000.0f;
    std::srand(7);
    spawnEnemy();
    const int following = std::rand();
    EXPECT_EQ(mobileList.mobiles, nullptr);
    std::srand(7);
    for (int i = 0; i < 3 * 1000; ++i) std::rand();
    EXPECT_EQ(following, std::rand());
}

TEST_F(MobilesTest, FreeMobilesEmptiesTheList)
{
    enemy(1.0f, 1.0f);
    bullet(2.0f, 2.0f);
    enemy(3.0f, 3.0f);
    freeMobiles();
    EXPECT_EQ(mobileList.mobiles, nullptr);
    freeMobiles();
    EXPECT_EQ(mobileList.mobiles, nullptr);
}
