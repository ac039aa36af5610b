#pragma once
// The player's box: running, jumping, falling, walls, pickups; the camera follows it.
#include <cstdint>
#include "render/cuboid.hpp"

struct PlayerState {
    float playerX = 0.0f;    // left edge
    float playerY = 0.0f;    // bottom edge
    float playerZ = 0.0f;    // depth, for drawing only
    float playerVX = 0.0f;   // cells per ms, positive to the right
    float playerVY = 0.0f;   // cells per ms, positive upward
    bool airborne = true;
};
extern PlayerState player;

inline constexpr float playerWidth = 0.4f;
inline constexpr float playerHeight = 0.9f;
inline constexpr float playerDepth = 0.25f;
inline constexpr float runAcceleration = 0.00005f;
inline constexpr float maxRunSpeed = 0.0045f;
inline constexpr float jumpSpeed = 0.03f;
inline constexpr float fallSpeedLimit = -0.03f;
inline constexpr float snapGap = 0.0001f;
inline constexpr float ceilingBounce = -0.1f;

struct MotionLimits {
    float maxRunSpeed;
    float jumpSpeed;
};

// One movement step of dt ms with the held keys (one byte per key code).
void movePlayer(const uint8_t* keys, int dt);
// Puts the player at (x, y) at depth 0.375 and renders the score text; speeds untouched.
void placePlayer(float x, float y);
// The player's drawable box.
Box playerBox();
// The run speed and jump speed that movement uses.
MotionLimits playerMotionLimits();
