#include "game/score.hpp"
#include "ui/scoreText.hpp"

ScoreState scoreState;

void setScore(int32_t points)
{
    scoreState.score = points;
    renderScoreText();
}
