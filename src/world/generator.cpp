#include "world/generator.hpp"
// placeholder: not built yet
ReachTable computeReachTable(float, float, float) { return {}; }
void generateWorld(float, float) {}
void newGame(const GameSettings&) {}
