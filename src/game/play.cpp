#include "game/play.hpp"

#include "app/shellState.hpp"
#include "game/mobiles.hpp"
#include "game/player.hpp"
#include "game/score.hpp"
#include "render/camera.hpp"
#include "render/scene.hpp"
#include "ui/nameEntry.hpp"
#include "world/settings.hpp"

PlayState playState;

namespace {

constexpr int normalStepMs = 20;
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

bool playTick(bool rightHeld, const uint8_t* keys)
{
    const bool slow = slowMotionStep(rightHeld);
    const int dt = slow ? slowStepMs : normalStepMs;
    playState.playTimer += dt;
    if (playState.introZoomActive) playState.introZoomActive = updateZoom(dt, false);
    // The scene shows the previous tick's positions: it is drawn before anything moves.
    clearAroundTerrain(shell.backgroundColour);
    renderWorld(dt);
    if (scoreState.playerHit) {
        nameEntry.deathTime = playState.playTimer;
        clearName();
        shell.currentScreen = ScreenId::DeathFade;
        return slow;
    }
    movePlayer(keys, dt);
    updateMobiles(dt);
    drawScore();
    if (playState.playTimer > playState.currentEnemyInterval) {
        spawnEnemy();
        playState.playTimer = 0;
        if (playState.currentEnemyInterval > enemyIntervalFloorMs) playState.currentEnemyInterval -= enemyIntervalShrinkMs;
    }
    return slow;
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
    shell.currentScreen = ScreenId::Playing;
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
