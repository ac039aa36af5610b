#pragma once
// The leaderboard file and screen: one line per finished game, the seven best shown.
#include <cstddef>
#include <cstdint>

struct LeaderboardEntry {
    char16_t name[100] = {0};   // the name with its comma
    int32_t score = 0;
};

struct Leaderboard {
    LeaderboardEntry leaderboardEntries[8];   // seven shown and a working slot
    int leaderboardCount = 0;
    const char* path = "rang.lst";
};
extern Leaderboard leaderboard;

// Appends one line for name (or "Névtelen" when empty) and score.
void appendLeaderboardEntry(const char16_t* name, int32_t score);
// Refreshes the entries from the file; a missing file leaves them as they were.
void readLeaderboard();
// Replaces the entries with the best lines found in a file's contents.
void parseLeaderboard(const unsigned char* data, size_t size);
// Draws the leaderboard screen and advances its particles by ms.
void drawLeaderboard(int ms);
