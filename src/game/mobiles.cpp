#include "game/mobiles.hpp"
// placeholder: not built yet
MobileList mobileList;
bool cornerInside(float, float, float, float, float, float, float, float) { return false; }
void spawnEnemy() {}
void spawnBullet(float, float, float, float, float&, float&, int, int) {}
void updateMobiles(int) {}
void freeMobiles() {}
