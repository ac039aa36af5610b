#pragma once
// The leaderboard screen: the seven best entries read from the file.

// Draws the leaderboard screen with its particles.
void drawLeaderboard();
