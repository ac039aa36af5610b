#pragma once
// The leaderboard screen: the seven best entries read from the file.

// Draws the leaderboard screen and advances its particles by ms.
void drawLeaderboard(int ms);
