#pragma once
// The score, the game's single currency, and the flag that ends a game; the score text shown during play.
#include <cstdint>

struct ScoreState {
    int32_t score = 0;
    bool playerHit = false;   // an enemy touched the player; set until the name entry ends
};
extern ScoreState scoreState;

// Sets the score and renders its text.
void setScore(int32_t points);
// Renders "Pontszámod: N" for the current score into the text surface.
void renderScoreText();
// Draws the kept text surface with its top-left corner at pixel (50, 30).
void drawScore();
