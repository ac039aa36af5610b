#pragma once
// The score, the game's single currency, and the flag that ends a game.
#include <cstdint>

struct ScoreState {
    int32_t score = 0;
    bool playerHit = false;   // an enemy touched the player; set until the name entry ends
};
extern ScoreState scoreState;

// Sets the score and renders its text.
void setScore(int32_t points);
