#pragma once
// The Playing screen: a new game, its start, the tick, shooting, slow motion and the enemy schedule.
#include <cstdint>

struct GameSettings;

struct PlayState {
    int32_t slowMotionCounter = 0;      // slow ticks since slow motion last cost a point
    int32_t playTimer = 0;              // ms since play started or the last enemy
    int32_t currentEnemyInterval = 0;   // ms that must be exceeded before the next enemy
    bool introZoomActive = false;
};
extern PlayState playState;

struct PlayTickResult {
    bool slow;        // the tick ran in slow motion
    bool playerHit;   // the tick noticed the hit: it drew the scene and moved nothing
};

// One Playing tick with the right button and the keys.
PlayTickResult playTick(bool rightHeld, const uint8_t* keys);
// Builds a fresh game from the settings: world, palettes, score, player, particles, no mobiles.
void newGame(const GameSettings& settings);
// Arms a prepared game (zoom, timers, the camera on the player) for its first Playing tick.
void startPlay();
// Fires a bullet toward the pointer for a point.
void shoot(int mouseX, int mouseY);
// Whether this tick is slow; charges a point per 101 slow ticks.
bool slowMotionStep(bool rightHeld);

struct ScreenUnit;
// The play as a screen: its tick steps and draws the scene together; a click shoots.
extern const ScreenUnit playingUnit;
// A new game from gameSettings, built in one tick, then armed.
extern const ScreenUnit newGameUnit;
// A loaded game armed in one tick.
extern const ScreenUnit startLoadedUnit;
