#include "persist/leaderboard.hpp"
// placeholder: not built yet
Leaderboard leaderboard;
void appendLeaderboardEntry(const char16_t*, int32_t) {}
void readLeaderboard() {}
void parseLeaderboard(const unsigned char*, size_t) {}
void drawLeaderboard(int) {}
