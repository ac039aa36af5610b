#include "game/play.hpp"
#include "ui/screenUnit.hpp"

#include "base/display.hpp"
#include "base/tick.hpp"
#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/scene.hpp"
#include "game/score.hpp"
#include "render/camera.hpp"
#include "render/particles.hpp"
#include "world/generator.hpp"
#include "world/grid.hpp"
#include "world/palette.hpp"
#include "world/settings.hpp"

PlayState playState;

namespace {

constexpr int slowStepMs = 6;
constexpr int slowTicksPerPoint = 100;        // the 101st slow tick after a charge costs a point
constexpr int enemyIntervalShrinkMs = 10;
constexpr int enemyIntervalFloorMs = 1500;

}  // namespace

bool slowMotionStep(bool rightHeld)
{
    if (!rightHeld) return false;
    if (scoreState.score <= 0) return false;
    if (playState.slowMotionCounter + 1 <= slowTicksPerPoint) {
        ++playState.slowMotionCounter;
        return true;
    }
    --scoreState.score;
    playState.slowMotionCounter = 0;
    renderScoreText();
    return true;
}

PlayTickResult playTick(bool rightHeld, const uint8_t* keys)
{
    const bool slow = slowMotionStep(rightHeld);
    const int dt = slow ? slowStepMs : tickMs;
    playState.playTimer += dt;
    if (playState.introZoomActive) playState.introZoomActive = updateZoom(dt, false);
    // The scene shows the previous tick's positions: it is drawn before anything moves but the
    // particles, whose step comes first in every frame.
    stepSceneParticles(dt);
    renderWorld();
    if (scoreState.playerHit) return {slow, true};
    movePlayer(keys, dt);
    updateMobiles(dt);
    drawScore();
    if (playState.playTimer > playState.currentEnemyInterval) {
        spawnEnemy();
        playState.playTimer = 0;
        if (playState.currentEnemyInterval > enemyIntervalFloorMs) playState.currentEnemyInterval -= enemyIntervalShrinkMs;
    }
    return {slow, false};
}

void newGame(const GameSettings& settings)
{
    setWorldSize(settings.worldWidth, settings.worldHeight);
    allocateColumnPalettes();
    setScore(10);
    world.gravityPerMs2 = gravityFromSetting(settings.gravity);
    const MotionLimits limits = playerMotionLimits();
    allocateWorldGrid();
    generateWorld(limits.maxRunSpeed, limits.jumpSpeed);
    const int x0 = settings.worldWidth / 2;
    placePlayer(static_cast<float>(x0), static_cast<float>(groundHeight(x0)));
    setParticleCount(settings.particleDensity, false);
    initParticles();
    freeMobiles();
}

void startPlay()
{
    playState.introZoomActive = true;
    playState.playTimer = 0;
    playState.currentEnemyInterval = gameSettings.enemyInterval;
    updateZoom(0, true);
    // The first frame looks at the player, not at where the menu backdrop left the camera.
    const Box box = playerBox();
    followPlayer(box.x, box.y, box.sizeX);
}

void shoot(int mouseX, int mouseY)
{
    if (scoreState.score <= 0) return;
    --scoreState.score;
    renderScoreText();
    spawnBullet(player.playerX, player.playerY, playerWidth, playerHeight, player.playerVX, player.playerVY, mouseX,
                mouseY);
    // The next movement step applies the recoil's vertical part; on solid ground it lands again.
    player.airborne = true;
}

namespace {
constexpr ScreenEvent playReports[] = {ScreenEvent::PlayerHit};
constexpr ScreenEvent readyReports[] = {ScreenEvent::GameReady};
}  // namespace

const ScreenUnit playingUnit{
    .clear = FrameClear::Bands,
    .step = [](const TickInput& in) {
        const PlayTickResult tick = playTick(in.rightHeld, in.keys);
        return TickReport{tick.playerHit ? ScreenEvent::PlayerHit : ScreenEvent::None, tick.slow};
    },
    .click = [] {
        if (!scoreState.playerHit) shoot(display.mouseX, display.mouseY);
        return ScreenEvent::None;
    },
    // Once the play has been hit, Escape waits for the fade that the next tick begins.
    .escape = [] { return scoreState.playerHit ? ScreenEvent::None : ScreenEvent::EscapePressed; },
    .reports = playReports,
};

const ScreenUnit newGameUnit{
    .step = [](const TickInput&) {
        newGame(gameSettings);
        startPlay();
        return TickReport{ScreenEvent::GameReady};
    },
    .reports = readyReports,
};

const ScreenUnit startLoadedUnit{
    .step = [](const TickInput&) {
        startPlay();
        return TickReport{ScreenEvent::GameReady};
    },
    .reports = readyReports,
};
