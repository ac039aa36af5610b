#include "game/score.hpp"
// placeholder: not built yet
ScoreState scoreState;
void setScore(int32_t) {}
