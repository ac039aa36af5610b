#pragma once
// The five settings from which the next world is built.
#include <cstdint>

struct GameSettings {
    int32_t worldWidth = 2000;     // columns
    int32_t worldHeight = 2000;    // rows
    int32_t particleDensity = 3;   // particles per column, percent of the world height
    int32_t gravity = 450;         // 1e-7 cells per ms squared
    int32_t enemyInterval = 6000;  // ms between enemies at the start of a game
};
extern GameSettings gameSettings;

// The gravity setting as cells per ms squared, stored as single precision.
float gravityFromSetting(int32_t gravity);
