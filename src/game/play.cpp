#include "game/play.hpp"
// placeholder: not built yet
PlayState playState;
bool playTick(bool, const uint8_t*) { return false; }
void startPlay() {}
void shoot(int, int) {}
bool slowMotionStep(bool) { return false; }
