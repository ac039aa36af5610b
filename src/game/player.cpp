#include "game/player.hpp"
// placeholder: not built yet
PlayerState player;
void movePlayer(const uint8_t*, int) {}
void placePlayer(float, float) {}
Box playerBox() { return {}; }
MotionLimits playerMotionLimits() { return {maxRunSpeed, jumpSpeed}; }
