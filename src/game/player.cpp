/*
 * Turns held keys into the player's speed and position among the solid cells of the grid.
 * movePlayer changes the horizontal speed, moves sideways, moves vertically and then collects a
 * cube, each step working on the position the previous one left in player; the camera follows
 * last. The airborne flag decides whether the vertical step applies gravity or looks for ground
 * and a jump.
 */
#include "game/player.hpp"
#include <cmath>
#include "game/score.hpp"
#include "render/camera.hpp"
#include "world/grid.hpp"

PlayerState player;

namespace {

// SDL 1.2 key codes used as indexes, so the array given to movePlayer needs at least 277 entries.
constexpr int keyRight = 275, keyD = 100;
constexpr int keyLeft = 276, keyA = 97;
constexpr int keyUp = 273, keyW = 119, keySpace = 32;

// A plain cast rounds toward zero and would put -0.5 in cell 0; floor gives -1.
int floorToInt(double v) { return static_cast<int>(std::floor(v)); }

void stepHorizontalSpeed(int dir, int dt)
{
    const double change = double(runAcceleration) * dt;
    if (dir != 0) {
        // Clamped before the push, so a held key settles slightly above the limit.
        const float held = std::fmax(-maxRunSpeed, std::fmin(maxRunSpeed, player.playerVX));
        player.playerVX = float(double(held) + dir * change);
        return;
    }
    // With no direction held the speed runs down and stops at exactly 0, so it cannot swing back
    // and forth around it.
    if (player.playerVX > 0.0f) {
        player.playerVX = float(double(player.playerVX) - change);
        if (player.playerVX < 0.0f) player.playerVX = 0.0f;
    }
    if (player.playerVX < 0.0f) {
        player.playerVX = float(double(player.playerVX) + change);
        if (player.playerVX > 0.0f) player.playerVX = 0.0f;
    }
}

void moveHorizontally(int dt)
{
    if (player.playerVX == 0.0f) return;
    const int r0 = floorToInt(player.playerY);
    // The rows the box spans at its current height; the vertical step has not run yet.
    const int r1 = floorToInt(double(player.playerY) + playerHeight);
    const float nx = float(double(player.playerX) + double(player.playerVX) * dt);
    // The right side is tested first whatever the direction.
    const int cR = floorToInt(double(nx) + playerWidth);
    if (solidInColumn(cR, r0, r1)) {
        // Puts the right side snapGap short of the solid column, so that the next step does not
        // find the player inside it.
        player.playerX = float(double(cR) - playerWidth - snapGap);
        player.playerVX = 0.0f;
        return;
    }
    const int cL = floorToInt(nx);
    if (solidInColumn(cL, r0, r1)) {
        player.playerX = float(double(cL) + 1.0 + snapGap);
        player.playerVX = 0.0f;
        return;
    }
    player.playerX = nx;
}

void moveVertically(bool jumpHeld, int dt)
{
    const int c0 = floorToInt(player.playerX);
    const int c1 = floorToInt(double(player.playerX) + playerWidth);
    if (!player.airborne) {
        if (!solidInRow(c0, c1, floorToInt(player.playerY) - 1)) {
            // Off a ledge: the fall starts next step, and no jump from thin air.
            player.airborne = true;
        } else if (jumpHeld) {
            // Sets only the speed; the player leaves the ground in the next step, when the
            // airborne branch runs.
            player.playerVY = jumpSpeed;
            player.airborne = true;
        }
        return;
    }
    // Past the fall limit gravity stops acting; the speed is not clamped.
    if (player.playerVY > fallSpeedLimit)
        player.playerVY = float(double(player.playerVY) - double(world.gravityPerMs2) * dt);
    const float ny = float(double(player.playerY) + double(player.playerVY) * dt);
    const int rb = floorToInt(ny);
    // The floor is tested before the ceiling. Landing in solid row 4 puts the bottom edge at 5
    // plus snapGap.
    if (solidInRow(c0, c1, rb)) {
        player.playerVY = 0.0f;
        player.airborne = false;
        player.playerY = float(double(rb) + 1.0 + snapGap);
        return;
    }
    const int rt = floorToInt(double(ny) + playerHeight);
    if (solidInRow(c0, c1, rt)) {
        player.playerY = float(double(rt) - playerHeight - snapGap);
        // The speed is scaled rather than cleared, and the player stays airborne.
        player.playerVY = float(double(player.playerVY) * ceilingBounce);
        return;
    }
    player.playerY = ny;
}

// Takes at most one cube per step; the cell is emptied so that the next step cannot count it
// again.
void collectBlueCube()
{
    const CellHit hit = findCellInRect(player.playerX, player.playerY, playerWidth, playerHeight, CellCode::BlueCube);
    if (hit.cell == nullptr) return;
    *hit.cell = CellCode::Empty;
    setScore(scoreState.score + 1);
}

}  // namespace

void movePlayer(const uint8_t* keys, int dt)
{
    const int right = (keys[keyD] || keys[keyRight]) ? 1 : 0;
    const int left = (keys[keyA] || keys[keyLeft]) ? 1 : 0;
    const bool jumpHeld = keys[keyW] || keys[keyUp] || keys[keySpace];

    // Opposite keys held together give direction 0, which slows the player like no key at all.
    stepHorizontalSpeed(right - left, dt);
    moveHorizontally(dt);
    moveVertically(jumpHeld, dt);
    collectBlueCube();

    const Box box = playerBox();
    followPlayer(box.x, box.y, box.sizeX);
}

void placePlayer(float x, float y)
{
    player.playerZ = 0.375f;
    player.playerX = x;
    player.playerY = y;
    renderScoreText();
}

// Returns a fresh copy, so changing it does not move the player.
Box playerBox()
{
    Box box;
    box.x = player.playerX;
    box.y = player.playerY;
    box.z = player.playerZ;
    box.sizeX = playerWidth;
    box.sizeY = playerHeight;
    box.sizeZ = playerDepth;
    box.top = Rgba{229, 22, 22, 255};
    box.front = Rgba{200, 20, 20, 255};
    box.side = Rgba{168, 16, 16, 255};
    box.present = true;
    return box;
}

MotionLimits playerMotionLimits() { return {maxRunSpeed, jumpSpeed}; }
