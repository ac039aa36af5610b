#include "ui/scoreText.hpp"
// placeholder: not built yet
void renderScoreText() {}
void drawScore() {}
