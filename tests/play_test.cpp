/*
 * Drives the playing state tick by tick and checks the slow motion, the opening zoom, the enemy
 * schedule, shooting, and the way a hit ends play. Nearly everything lives in globals (player,
 * camera, scoreState, playState, mobileList), so the Play fixture rebuilds them before each of its
 * tests and calls startPlay last, while the plain tests reset by hand what they touch. A test sets
 * up keys and state, calls playTick, and reads the globals afterwards. A normal tick is worth 20
 * ms and a slow one 6 ms, and most of the expected numbers follow from that.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <vector>

#include "app/shell.hpp"
#include "ui/screens.hpp"
#include "game/mobiles.hpp"
#include "game/play.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/box.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "game/scene.hpp"
#include "testSupport.hpp"
#include "ui/deathScreen.hpp"
#include "ui/nameEntry.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

namespace {

constexpr int side = 300;
constexpr int floorTop = 9;   // solid rows 0..9, the player stands on row 10

struct PaintMoment {
    float camX;
    float camDistance;
};
std::vector<PaintMoment> paintMoments;
// Stands in for the face painter and notes the camera as it was at each painted face, which lets a
// test tell what playTick did before drawing and what after.
void recordPaint(Face, const int16_t*, const int16_t*, Rgba) { paintMoments.push_back({camera.camX, camera.camDistance}); }

int mobileCount(MobileKind kind)
{
    int n = 0;
    for (const Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) n += m->kind == kind;
    return n;
}

// A flat world with a Border ring and the player standing in its middle, ready for startPlay.
class Play : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        freeMobiles();
        world.worldWidth = side;
        world.worldHeight = side;
        world.gravityPerMs2 = 4.5e-5f;
        world.cells.assign(side * side, CellCode::Empty);
        for (int x = 0; x < side; ++x) {
            for (int y = 0; y <= floorTop; ++y) cellAt(x, y) = CellCode::Block;
            // Comes after the floor loop, since row 0 was just filled with Block and has to end up
            // as Border.
            cellAt(x, 0) = cellAt(x, side - 1) = CellCode::Border;
        }
        for (int y = 0; y < side; ++y) cellAt(0, y) = cellAt(side - 1, y) = CellCode::Border;
        palettes.columnPalettes.assign(side, ColumnPalette{{234, 132, 112, 255}, {229, 102, 76, 255}, {224, 71, 40, 255}});
        particleTable.particlesPerColumn = 0;
        particleTable.particles.clear();
        player = PlayerState{};
        player.playerX = 150.0f;
        // At 10.0001 the player is just above the top of row 9, so the box overlaps no solid cell.
        player.playerY = floorTop + 1.0001f;
        player.playerZ = 0.375f;
        player.airborne = false;
        camera.camX = 150.2f;   // where the player's box is centred
        camera.camY = 11.0f;
        scoreState = ScoreState{};
        scoreState.score = 10;
        playState = PlayState{};
        gameSettings = GameSettings{};
        // One entry for each key code, so that any SDLK_ constant can be used as an index.
        keys.assign(SDLK_LAST, 0);
        // Has to come last: it takes the enemy interval from gameSettings and sets the timer and
        // zoom in playState, which the lines above have just reset.
        startPlay();
    }
    void TearDown() override
    {
        // The globals outlive the test, so a painter, mobile or hit left here would carry over
        // into the next one.
        boxDrawing.paintFace = nullptr;
        freeMobiles();
        scoreState = ScoreState{};
        ScreenTest::TearDown();
    }
    bool tick(bool right = false) { return playTick(right, keys.data()).slow; }
    PlayTickResult fullTick() { return playTick(false, keys.data()); }
    std::vector<uint8_t> keys;
};

}  // namespace

TEST(PlaySlowMotion, OnePointPerHundredAndOneSlowTicks)
{
    playState = PlayState{};
    scoreState.score = 1;
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(slowMotionStep(true)) << i;
        ASSERT_EQ(scoreState.score, 1) << i;
    }
    EXPECT_TRUE(slowMotionStep(true));   // the 101st is slow too, and pays
    EXPECT_EQ(scoreState.score, 0);
    EXPECT_EQ(playState.slowMotionCounter, 0);
    EXPECT_FALSE(slowMotionStep(true));   // nothing left to pay with
    EXPECT_EQ(scoreState.score, 0);
    EXPECT_EQ(playState.slowMotionCounter, 0);
    scoreState = ScoreState{};
}

// Shows that the count goes by slow ticks and not by presses: 60 before the release and 40 after
// it make the 100 free ones, and the 41st is the 101st that pays.
TEST(PlaySlowMotion, CounterSurvivesReleasingTheButton)
{
    playState = PlayState{};
    scoreState.score = 5;
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(slowMotionStep(true));
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(slowMotionStep(false));
    EXPECT_EQ(playState.slowMotionCounter, 60);
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(slowMotionStep(true));
        ASSERT_EQ(scoreState.score, 5) << "slow tick " << i << " of the second press";
    }
    EXPECT_TRUE(slowMotionStep(true));   // the 41st
    EXPECT_EQ(scoreState.score, 4);
    scoreState = ScoreState{};
}

TEST_F(Play, StartPlayArmsTheZoomAndTheEnemyTimer)
{
    EXPECT_TRUE(playState.introZoomActive);
    EXPECT_EQ(playState.playTimer, 0);
    EXPECT_EQ(playState.currentEnemyInterval, 6000);
    EXPECT_FLOAT_EQ(camera.camDistance, 25.0f);
    EXPECT_EQ(scoreState.score, 10);   // untouched
    // 3250 ms of zoom: still on after 150 ticks (3000 ms), done after 163 (3260 ms).
    for (int i = 1; i <= 150; ++i) tick();
    EXPECT_TRUE(playState.introZoomActive);
    // The value fits a zoom that eases out with the cube of the time left: 11 * (250 / 3250)^3 is
    // about 0.005 above the final 14.
    EXPECT_NEAR(camera.camDistance, 14.005f, 0.001f);
    for (int i = 151; i <= 163; ++i) tick();
    EXPECT_FALSE(playState.introZoomActive);
    EXPECT_FLOAT_EQ(camera.camDistance, 14.0f);

    // Starting again (a loaded game) re-arms everything from the settings; slow motion keeps its count.
    playState.playTimer = 1234;
    playState.currentEnemyInterval = 1600;
    playState.slowMotionCounter = 42;
    gameSettings.enemyInterval = 9000;
    scoreState.score = 7;
    startPlay();
    EXPECT_TRUE(playState.introZoomActive);
    EXPECT_EQ(playState.playTimer, 0);
    EXPECT_EQ(playState.currentEnemyInterval, 9000);
    EXPECT_EQ(playState.slowMotionCounter, 42);
    EXPECT_EQ(scoreState.score, 7);
    EXPECT_FLOAT_EQ(camera.camDistance, 25.0f);
}

TEST_F(Play, SlowTicksAdvanceSixMillisecondsAndNeedPoints)
{
    // The timer tells which kind of tick ran: 6 for the slow one, then 26 and 46. The last stays a
    // normal 20 ms although slow motion is asked for, because the score is 0.
    EXPECT_TRUE(tick(true));
    EXPECT_EQ(playState.playTimer, 6);
    EXPECT_FALSE(tick(false));
    EXPECT_EQ(playState.playTimer, 26);
    scoreState.score = 0;
    EXPECT_FALSE(tick(true));
    EXPECT_EQ(playState.playTimer, 46);
}

TEST_F(Play, SceneIsDrawnAfterTheZoomStepAndBeforeThePlayerMoves)
{
    boxDrawing.paintFace = recordPaint;
    keys[SDLK_d] = 1;
    tick();
    ASSERT_FALSE(paintMoments.empty());
    const float firstCamX = camera.camX;   // followed the player after the scene was drawn
    EXPECT_GT(player.playerX, 150.0f);
    // Had the zoom stepped after drawing, the faces of this first tick would have been painted at
    // 25 and not at the distance the camera has now.
    for (const PaintMoment& m : paintMoments) {
        EXPECT_FLOAT_EQ(m.camDistance, camera.camDistance);   // zoom stepped before drawing
        EXPECT_LT(m.camDistance, 25.0f);
    }
    paintMoments.clear();
    tick();
    ASSERT_FALSE(paintMoments.empty());
    // The second scene is painted from where the first tick left the camera, and only afterwards
    // does the camera move on.
    for (const PaintMoment& m : paintMoments) EXPECT_FLOAT_EQ(m.camX, firstCamX);
    EXPECT_GT(camera.camX, firstCamX);
    paintMoments.clear();
}

TEST_F(Play, EnemiesAreReleasedOnASchedule)
{
    // The comparison is strict: 300 ticks make exactly 6000 ms, which does not yet exceed the
    // interval.
    for (int i = 1; i <= 300; ++i) tick();
    EXPECT_EQ(mobileCount(MobileKind::Enemy), 0);
    EXPECT_EQ(playState.playTimer, 6000);
    tick();   // tick 301: 6020 > 6000
    EXPECT_EQ(mobileCount(MobileKind::Enemy), 1);
    EXPECT_EQ(playState.playTimer, 0);
    EXPECT_EQ(playState.currentEnemyInterval, 5990);
    // The timer restarted at 0, so 299 ticks reach 5980 ms, still short of the new interval of
    // 5990.
    for (int i = 1; i <= 299; ++i) tick();
    EXPECT_EQ(mobileCount(MobileKind::Enemy), 1);
    tick();   // 300 ticks later: 6000 > 5990
    EXPECT_EQ(mobileCount(MobileKind::Enemy), 2);
    EXPECT_EQ(playState.currentEnemyInterval, 5980);
    // A hit would have stopped the releases, so this confirms that the schedule ran undisturbed.
    EXPECT_FALSE(scoreState.playerHit);
}

TEST_F(Play, EnemyIntervalStopsShrinkingAtItsFloor)
{
    struct Case {
        int interval, after;
    };
    // An interval above 1500 loses 10 per release, 1500 stays, and one already below it, such as
    // 1000, is neither shortened nor raised.
    for (const Case c : {Case{1510, 1500}, Case{1500, 1500}, Case{1000, 1000}}) {
        freeMobiles();
        playState.currentEnemyInterval = c.interval;
        // With the timer at the interval, the next 20 ms are enough to go past it and release an
        // enemy.
        playState.playTimer = c.interval;
        tick();
        EXPECT_EQ(playState.playTimer, 0) << c.interval;
        EXPECT_EQ(playState.currentEnemyInterval, c.after) << c.interval;
    }
}

TEST_F(Play, ShootingCostsAPointAndPushesThePlayerBack)
{
    scoreState.score = 0;
    // Without a point the shot is refused altogether: no bullet, no recoil, and the player stays
    // on the ground.
    shoot(0, 0);
    EXPECT_EQ(mobileList.mobiles, nullptr);
    EXPECT_EQ(player.playerVX, 0.0f);
    EXPECT_EQ(player.playerVY, 0.0f);
    EXPECT_FALSE(player.airborne);

    scoreState.score = 3;
    shoot(0, 0);   // up and to the left of the player
    EXPECT_EQ(scoreState.score, 2);
    ASSERT_NE(mobileList.mobiles, nullptr);
    const Mobile& bullet = *mobileList.mobiles;
    EXPECT_EQ(bullet.kind, MobileKind::Bullet);
    // The bullet starts at the middle of the player's box, 0.2 to the right of playerX and 0.45
    // above playerY.
    EXPECT_FLOAT_EQ(bullet.x, 150.2f);
    EXPECT_FLOAT_EQ(bullet.y, floorTop + 1.0001f + 0.45f);
    EXPECT_LT(bullet.vx, 0.0f);
    EXPECT_GT(bullet.vy, 0.0f);
    // The recoil is a quarter of the bullet's velocity, reversed. World y grows upwards, so this
    // upward shot pushes the player down, and airborne is set even so.
    EXPECT_FLOAT_EQ(player.playerVX, -0.25f * bullet.vx);
    EXPECT_FLOAT_EQ(player.playerVY, -0.25f * bullet.vy);
    EXPECT_TRUE(player.airborne);
}

TEST_F(Play, ANoticedHitEndsPlayInTheNextTick)
{
    nameEntry.nameLength = 3;
    nameEntry.nameBuffer[0] = u'A';
    scoreState.playerHit = true;
    playState.playTimer = 7000;   // past the enemy interval: no release may follow
    keys[SDLK_d] = 1;
    // Time still advances, from 7000 to 7020, but the tick goes no further: the held key does not
    // move the player and the overdue enemy is not released.
    EXPECT_TRUE(fullTick().playerHit);
    EXPECT_EQ(playState.playTimer, 7020);
    EXPECT_FLOAT_EQ(player.playerX, 150.0f);
    EXPECT_EQ(mobileList.mobiles, nullptr);

    // Through the shell the reported hit begins the fade, with the name emptied.
    testing_support::startDummyVideo();   // the shell presents its frames
    scoreState.playerHit = true;
    nameEntry.nameLength = 3;
    nameEntry.nameBuffer[0] = u'A';
    // Not zero beforehand, so that the reset on entering the fade can be seen; the name is filled
    // for the same reason.
    deathFade.elapsedMs = 500;
    shell.keyState = keys.data();
    shell.currentScreen = ScreenId::Playing;
    SDL_Event tickEvent{};
    // While the screen is Playing, the shell answers this user event by running a play tick.
    tickEvent.type = SDL_USEREVENT;
    routeEvent(tickEvent);
    EXPECT_EQ(shell.currentScreen, ScreenId::DeathFade);
    EXPECT_EQ(deathFade.elapsedMs, 0);
    EXPECT_EQ(nameEntry.nameLength, 0);
    EXPECT_EQ(nameEntry.nameBuffer[0], 0);
    EXPECT_FLOAT_EQ(player.playerX, 150.0f);
    shell.currentScreen = ScreenId::MainMenu;
    // The pointer leads into the fixture's own key vector, which is destroyed with the test, so
    // the shell must not keep it.
    shell.keyState = nullptr;
}

TEST_F(Play, EnemyContactSwitchesToTheDeathFadeOneTickLater)
{
    spawnEnemy();
    ASSERT_NE(mobileList.mobiles, nullptr);
    // The list was empty before the spawn, so its head is the new enemy.
    Mobile& enemy = *mobileList.mobiles;
    // The player's top-left corner lies inside the enemy, and stays inside after its step.
    enemy.x = 149.9f;
    enemy.y = player.playerY + 0.5f;
    // 5990 + 20 is 6010, past the interval of 6000, so this tick releases an enemy as well and two
    // are counted below.
    playState.playTimer = 5990;   // the contact tick still releases the next enemy
    EXPECT_FALSE(fullTick().playerHit);   // the contact is noticed by the next tick
    EXPECT_TRUE(scoreState.playerHit);
    EXPECT_EQ(playState.playTimer, 0);
    EXPECT_EQ(mobileCount(MobileKind::Enemy), 2);
    keys[SDLK_d] = 1;
    EXPECT_TRUE(fullTick().playerHit);
    EXPECT_EQ(playState.playTimer, 20);
    EXPECT_FLOAT_EQ(player.playerX, 150.0f);   // nothing moves once the hit is noticed
}

// Whole games at the corners of what the settings screen allows: running, jumping, shooting and
// enemies, tick after tick, never take the player out of the world or the score below zero.
TEST(PlayAtTheSliderCorners, GamesStayInsideTheirWorld)
{
    struct Corner {
        GameSettings settings;
        const char* name;
    };
    // The numbers fill GameSettings in the order its fields are declared, with width and height
    // first and the enemy interval last; reordering the fields would silently change these
    // corners.
    const Corner corners[] = {
        {{10, 20, 0, 150, 2000}, "narrowest and lowest, weakest gravity"},
        {{10, 3000, 50, 800, 2000}, "narrowest and highest, densest, strongest gravity"},
        {{3000, 20, 50, 150, 2000}, "widest and lowest"},
        {{3000, 3000, 50, 800, 20000}, "widest and highest, densest"},
    };
    SDL_Surface* surface = testing_support::makeSurface(640, 400);
    display.screen = surface;
    uint8_t keys[SDLK_LAST] = {};
    for (const Corner& corner : corners) {
        SCOPED_TRACE(corner.name);
        // Every corner starts from the same point of the std::rand sequence, whatever the games
        // before it drew.
        std::srand(7);
        scoreState.playerHit = false;
        newGame(corner.settings);
        startPlay();
        const int w = corner.settings.worldWidth;
        const int h = corner.settings.worldHeight;
        int enemiesSeen = 0;
        bool hit = false;
        // A game may end early on a hit. 600 ticks come to at most 12000 ms, so the interval of
        // 20000 is never reached, while one of 2000 is.
        for (int tick = 0; tick < 600 && !hit; ++tick) {
            keys[SDLK_d] = (tick / 90) % 2 == 0;
            // Exactly one of the two keys is held at a time: right for ticks 0 to 89, left for 90
            // to 179, and so on.
            keys[SDLK_a] = !keys[SDLK_d];
            keys[SDLK_w] = tick % 40 < 5;
            // Shots fall on ticks 30, 90, 150 up to 570, and the aim moves over the 640 x 400
            // surface: tick 90 aims at (90, 230).
            if (tick % 60 == 30) shoot(tick % 640, (tick * 7) % 400);
            hit = playTick(tick % 200 < 20, keys).playerHit;
            ASSERT_GE(player.playerX, 0.0f) << tick;
            ASSERT_LT(player.playerX + playerWidth, static_cast<float>(w)) << tick;
            ASSERT_GE(player.playerY, 0.0f) << tick;
            ASSERT_LT(player.playerY + playerHeight, static_cast<float>(h)) << tick;
            ASSERT_GE(scoreState.score, 0) << tick;
            // Adds up enemies over the ticks, so one that lives for ten ticks counts ten times;
            // only zero or not zero matters here.
            for (const Mobile* m = mobileList.mobiles; m != nullptr; m = m->next) enemiesSeen += m->kind == MobileKind::Enemy;
        }
        // Every world but the one whose enemy interval outlasts the 600 ticks meets enemies.
        if (corner.settings.enemyInterval == 2000) {
            EXPECT_GT(enemiesSeen, 0);
        }
    }
    scoreState.playerHit = false;
    freeMobiles();
    // Cleared before the surface is freed, so that display never points to a freed one.
    display.screen = nullptr;
    SDL_FreeSurface(surface);
}
