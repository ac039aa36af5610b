#pragma once
// The leaderboard screen: the seven best entries read from the file.

// Draws the leaderboard screen with its particles.
void drawLeaderboard();

struct ScreenUnit;
// The leaderboard screen as a screen.
extern const ScreenUnit leaderboardUnit;
