/*
 * Steps the player through a 20 x 20 bordered world and checks running, friction, wall and head
 * collisions, falling, jumping and cube pickup. A test sets position, speed and held keys, calls
 * movePlayer through step, and compares the global player, camera, grid and score with values
 * worked out by hand. The default step is 20 ms. Positions are the lower-left corner of a box 0.4
 * wide and 0.9 high, and a box that is stopped keeps a gap of 0.0001.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/camera.hpp"
#include "testSupport.hpp"
#include "ui/text.hpp"
#include "world/grid.hpp"

namespace {

constexpr int keyD = 100, keyRight = 275, keyA = 97, keyLeft = 276;
constexpr int keyW = 119, keyUp = 273, keySpace = 32;

// A 20 x 20 world framed by Border, default gravity, the player at rest in the air.
class PlayerTest : public ::testing::Test {
protected:
    // Tests with a table of cases also call this to rebuild the world between cases. It does not
    // clear the keys, so those tests release their keys themselves.
    void SetUp() override
    {
        testing_support::openFontsOnce();   // pickups re-render the score text
        setWorldSize(20, 20);
        allocateWorldGrid();
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                cellAt(x, y) = (x == 0 || y == 0 || x == 19 || y == 19) ? CellCode::Border : CellCode::Empty;
        world.gravityPerMs2 = 4.5e-5f;
        player = PlayerState{};
        camera = Camera{};
        camera.viewRows = 10.0f;
        scoreState.score = 10;
    }
    void TearDown() override
    {
        freeWorldGrid();
        freeTextSurface();
    }
    // Leaves the speed alone; a y of 1.0001 puts the feet just above the Border row at the bottom.
    void standAt(float x, float y)
    {
        player.playerX = x;
        player.playerY = y;
        player.airborne = false;
    }
    void hold(std::initializer_list<int> codes)
    {
        for (int code : codes) keys[code] = 1;
    }
    void step(int dt = 20) { movePlayer(keys, dt); }
    uint8_t keys[512] = {};
};

}  // namespace

TEST_F(PlayerTest, RunSpeedRisesPastTheLimitThenFrictionStopsIt)
{
    standAt(5.0f, 1.0001f);
    hold({keyD});
    // A 20 ms step adds 0.001. A speed above the limit of 0.0045 is first cut back to it and then
    // gets its gain, so 0.005 becomes 0.0045 + 0.001 = 0.0055 and stays there.
    const double rising[] = {0.001, 0.002, 0.003, 0.004, 0.005, 0.0055, 0.0055};
    for (double expected : rising) {
        const float before = player.playerX;
        step();
        EXPECT_FLOAT_EQ(player.playerVX, float(expected));
        EXPECT_FLOAT_EQ(player.playerX, float(before + expected * 20));
    }
    keys[keyD] = 0;
    // Friction takes 0.001 a step without the cut to the limit. From 0.0005 it would change the
    // sign, so the speed becomes exactly 0 instead.
    for (double expected : {0.0045, 0.0035, 0.0025, 0.0015, 0.0005}) {
        step();
        EXPECT_FLOAT_EQ(player.playerVX, float(expected));
    }
    const float before = player.playerX;
    step();
    EXPECT_EQ(player.playerVX, 0.0f);
    EXPECT_EQ(player.playerX, before);   // no move in the step that reaches zero
    EXPECT_FLOAT_EQ(player.playerY, 1.0001f);
    EXPECT_FALSE(player.airborne);
    // The camera follows the centre of the box.
    EXPECT_FLOAT_EQ(camera.camX, player.playerX + 0.2f);
}

TEST_F(PlayerTest, DirectionKeys)
{
    struct Case {
        std::vector<int> held;
        float startSpeed;
        int dt;
        double expected;
    };
    // The slow tick shows the rule for the limit: 0.0055 is cut to 0.0045 and gains 6 * 0.00005,
    // giving 0.0048. The reversal gives 0.0045 - 0.001 = 0.0035.
    const Case cases[] = {
        {{keyRight}, 0.0f, 20, 0.001},
        {{keyA}, 0.0f, 20, -0.001},
        {{keyLeft}, -0.0055f, 20, -0.0055},
        {{keyD}, 0.0055f, 6, 0.0048},          // a slow tick settles lower
        {{keyA}, 0.0055f, 20, 0.0035},         // a reversal at full speed starts from the limit
        {{keyA, keyD}, 0.003f, 20, 0.002},     // both sides together act as none
        {{keyLeft, keyRight}, -0.0005f, 20, 0.0},
        {{115, 274}, 0.003f, 20, 0.002},      // S and Down do nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetUp();
        standAt(9.0f, 1.0001f);
        player.playerVX = c.startSpeed;
        for (int code : c.held) keys[code] = 1;
        step(c.dt);
        EXPECT_FLOAT_EQ(player.playerVX, float(c.expected));
        for (int code : c.held) keys[code] = 0;
    }
}

TEST_F(PlayerTest, WallsStopTheBoxWithASmallGap)
{
    // Walls in columns 3 and 10, rows 1 to 3; single cells at (14, 2) and (16, 1).
    struct Case {
        const char* what;
        float startX;
        float startY;
        float startSpeed;
        int key;
        double expectedX;
        double expectedSpeed;
    };
    // Running right, 9.55 + 0.0055 * 20 = 9.66 puts the right side at 10.06, inside column 10, so
    // x goes back to 10 - 0.4 - 0.0001. At y = 1.5 the box covers rows 1 and 2, but at 1.0001 its
    // head ends at 1.9001 and passes under the cell in row 2.
    const Case cases[] = {
        {"running right", 9.55f, 1.0001f, 0.0055f, keyD, 10 - 0.4001, 0.0},
        {"running left", 4.05f, 1.0001f, -0.0055f, keyA, 3 + 1.0001, 0.0},
        {"moving left, right side still in the wall", 9.75f, 1.0001f, -0.0055f, keyA, 10 - 0.4001, 0.0},
        {"at rest inside the wall: no test", 9.8f, 1.0001f, 0.0f, 0, 9.8, 0.0},
        {"a cell at head height", 13.55f, 1.5f, 0.0055f, keyD, 14 - 0.4001, 0.0},
        {"a cell at foot height", 15.55f, 1.5f, 0.0055f, keyD, 16 - 0.4001, 0.0},
        {"passing under a cell above the head", 13.55f, 1.0001f, 0.0055f, keyD, 13.66, 0.0055},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The walls have to follow SetUp, which rewrites the whole grid.
        for (int y = 1; y <= 3; ++y) cellAt(3, y) = cellAt(10, y) = CellCode::Block;
        cellAt(14, 2) = cellAt(16, 1) = CellCode::Block;
        standAt(c.startX, c.startY);
        player.playerVX = c.startSpeed;
        if (c.key != 0) keys[c.key] = 1;
        step();
        EXPECT_FLOAT_EQ(player.playerX, float(c.expectedX));
        EXPECT_FLOAT_EQ(player.playerVX, float(c.expectedSpeed));
        if (c.key != 0) keys[c.key] = 0;
    }
}

TEST_F(PlayerTest, LandsOnABlockItWasPlacedOn)
{
    // The top of this block is y = 5, where the player starts. The first step of gravity takes the
    // feet into the block, and the landing lifts them to 5.0001 and clears the fall speed.
    cellAt(5, 4) = CellCode::Block;
    player.playerX = 5.3f;
    player.playerY = 5.0f;
    ASSERT_TRUE(player.airborne);
    step();
    EXPECT_FLOAT_EQ(player.playerY, 5.0001f);
    EXPECT_EQ(player.playerVY, 0.0f);
    EXPECT_FALSE(player.airborne);
    step();   // standing: no change
    EXPECT_FLOAT_EQ(player.playerY, 5.0001f);
    EXPECT_FALSE(player.airborne);
}

TEST_F(PlayerTest, OffALedgeTheFallStartsOneStepLaterAndTheJumpIsIgnored)
{
    cellAt(5, 4) = CellCode::Block;
    standAt(6.05f, 5.0001f);   // wholly over column 6, which has nothing under it
    hold({keyW});
    // The step that finds no ground only marks the player as airborne. Gravity starts in the next
    // one: 4.5e-5 * 20 = 0.0009 of speed, then 0.0009 * 20 = 0.018 of distance.
    step();
    EXPECT_TRUE(player.airborne);
    EXPECT_EQ(player.playerVY, 0.0f);
    EXPECT_FLOAT_EQ(player.playerY, 5.0001f);
    step();
    EXPECT_FLOAT_EQ(player.playerVY, -0.0009f);
    EXPECT_FLOAT_EQ(player.playerY, float(5.0001 - 0.018));
}

TEST_F(PlayerTest, JumpRisesThirtyThreeStepsAndRepeatsWhileHeld)
{
    for (int code : {keyW, keyUp}) {
        SetUp();
        standAt(5.3f, 1.0001f);
        keys[code] = 1;
        step();
        EXPECT_FLOAT_EQ(player.playerVY, 0.03f) << code;
        keys[code] = 0;
    }
    SetUp();
    standAt(5.3f, 1.0001f);
    hold({keySpace});
    step();
    EXPECT_FLOAT_EQ(player.playerVY, 0.03f);
    EXPECT_TRUE(player.airborne);
    EXPECT_FLOAT_EQ(player.playerY, 1.0001f);   // the rise begins next step

    int risingSteps = 0;
    float top = player.playerY;
    while (player.airborne) {
        const float before = player.playerY;
        step();
        if (player.playerY > before) ++risingSteps;
        top = std::max(top, player.playerY);
        ASSERT_LT(risingSteps, 100);
    }
    // After n steps the speed is 0.03 - 0.0009n, still 0.0003 at n = 33 and negative at 34. The
    // height gained is 20 * (33 * 0.03 - 0.0009 * 561) = 9.702, where 561 is the sum of 1 to 33.
    EXPECT_EQ(risingSteps, 33);
    EXPECT_NEAR(top - 1.0001f, 9.702, 1e-3);
    EXPECT_FLOAT_EQ(player.playerY, 1.0001f);

    step();   // the first grounded step after the landing jumps again
    EXPECT_FLOAT_EQ(player.playerVY, 0.03f);
    EXPECT_TRUE(player.airborne);
}

TEST_F(PlayerTest, FallSpeedStopsGrowingOncePastTheLimit)
{
    player.playerX = 5.3f;
    player.playerY = 17.0f;
    // Gravity applies until the speed is past 0.03: 33 steps give 0.0297, and the 34th gives
    // 0.0306. The 36 steps fall about 11.93, so from 17 the player is still above the floor at the
    // end.
    for (int i = 0; i < 36; ++i) step();
    ASSERT_TRUE(player.airborne);
    // 34 steps of gravity take it from 0 to -0.0306; none after that.
    EXPECT_NEAR(player.playerVY, -0.0306, 1e-6);
}

TEST_F(PlayerTest, HeadHitBouncesDownAndStaysInTheAir)
{
    cellAt(5, 8) = CellCode::Block;
    player.playerX = 5.3f;
    player.playerY = 6.6f;
    player.playerVY = 0.03f;
    // Gravity cuts the speed to 0.0291, and the move of 0.582 puts the head at 8.082, inside row
    // 8. The box is set just below the cell, and a tenth of the speed comes back reversed:
    // -0.00291.
    step();
    EXPECT_FLOAT_EQ(player.playerY, float(8 - 0.9 - 0.0001));
    EXPECT_NEAR(player.playerVY, -0.00291, 1e-8);
    EXPECT_TRUE(player.airborne);
}

TEST_F(PlayerTest, CollectsOneBlueCubePerStepInSearchOrder)
{
    struct Case {
        float x, y;
        int firstX, firstY, secondX, secondY;
    };
    // The first box spans x from 5.8 to 6.2 and the second y from 1.5 to 2.4, so either touches
    // both of its cubes at once.
    const Case cases[] = {
        {5.8f, 1.0001f, 5, 1, 6, 1},   // two columns: the lower-numbered first
        {5.3f, 1.5f, 5, 1, 5, 2},      // one column: the lower row first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondX * 10 + c.secondY);
        SetUp();
        cellAt(c.firstX, c.firstY) = CellCode::BlueCube;
        cellAt(c.secondX, c.secondY) = CellCode::BlueCube;
        standAt(c.x, c.y);
        // Dropping the old text surface first means that a non-null pointer after the step proves
        // a new rendering.
        freeTextSurface();
        step();
        EXPECT_EQ(cellAt(c.firstX, c.firstY), CellCode::Empty);
        EXPECT_EQ(cellAt(c.secondX, c.secondY), CellCode::BlueCube);
        EXPECT_EQ(scoreState.score, 11);
        EXPECT_NE(text.textSurface, nullptr);   // the new score was rendered
        step();
        EXPECT_EQ(cellAt(c.secondX, c.secondY), CellCode::Empty);
        EXPECT_EQ(scoreState.score, 12);
        // With both cubes gone, a further step must leave the score alone.
        step();
        EXPECT_EQ(scoreState.score, 12);
    }
}

TEST_F(PlayerTest, PlacePlayerSetsPositionAndDepthOnly)
{
    // Unusual speeds and a grounded state, so the checks show that placePlayer keeps them.
    // Position 1000 lies outside this 20-wide world and is still stored as given.
    player.playerVX = 0.002f;
    player.playerVY = -0.01f;
    player.airborne = false;
    freeTextSurface();
    placePlayer(1000.0f, 37.0f);
    EXPECT_EQ(player.playerX, 1000.0f);
    EXPECT_EQ(player.playerY, 37.0f);
    EXPECT_EQ(player.playerZ, 0.375f);
    EXPECT_EQ(player.playerVX, 0.002f);
    EXPECT_EQ(player.playerVY, -0.01f);
    EXPECT_FALSE(player.airborne);
    EXPECT_NE(text.textSurface, nullptr);

    // The box takes its position from the player and its size and colours from fixed values.
    const Box box = playerBox();
    EXPECT_EQ(box.x, 1000.0f);
    EXPECT_EQ(box.y, 37.0f);
    EXPECT_EQ(box.z, 0.375f);
    EXPECT_EQ(box.sizeX, 0.4f);
    EXPECT_EQ(box.sizeY, 0.9f);
    EXPECT_EQ(box.sizeZ, 0.25f);
    EXPECT_EQ(box.top, (Rgba{229, 22, 22, 255}));
    EXPECT_EQ(box.front, (Rgba{200, 20, 20, 255}));
    EXPECT_EQ(box.side, (Rgba{168, 16, 16, 255}));
    EXPECT_TRUE(box.present);
    const MotionLimits limits = playerMotionLimits();
    EXPECT_EQ(limits.maxRunSpeed, 0.0045f);
    EXPECT_EQ(limits.jumpSpeed, 0.03f);
}
