#pragma once
// The death fade: the frozen scene darkens to black, then the name entry begins.
#include <cstdint>

struct DeathFade {
    int32_t elapsedMs = 0;   // game time since the play noticed the hit
};
extern DeathFade deathFade;

// Starts the fade's clock at the hit.
void startDeathFade();
// Advances the fade by one tick; true once it has run its course.
bool stepDeathFade();
// Darkens the screen (the frozen scene, drawn before) as far as the fade has come.
void drawDeathFade();

struct ScreenUnit;
// The death fade as a screen, over the frozen scene.
extern const ScreenUnit deathFadeUnit;
