#pragma once
// The leaderboard file: one line per finished game, the seven best kept for the screen.
#include <cstddef>
#include <cstdint>
#include <string>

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

// The file holds one line "name,score\n" per finished game, units 32..255 as one byte of their own
// code. Units above 255, below 32, and the comma and the semicolon are written as "&#N;" with N in
// decimal, and so are the blanks a name begins with ("&#32;"), which the reader would skip: a typed
// name never contains ";", so no name can produce that form by accident, and every string reads back
// as it was written (names beyond 98 units are cut to 98 on reading). The reader
// drops a line with no comma or no number after it and carries on with the next line.

// What is read of the file: its first 4 MiB, some 250 000 games of lines, so that the screen comes at
// once whatever the file's size. Every entry within it is read as before; an entry the cap cuts (its
// name or its score running up to the cap), and all after it, are left out.
inline constexpr std::size_t leaderboardReadCap = std::size_t(4) << 20;

// The line written for name (or "Névtelen" when empty) and score.
std::string encodeLeaderboardLine(const char16_t* name, int32_t score);
// Appends one line for name (or "Névtelen" when empty) and score, whole or not at all (the file is
// then left as it was); true when it reached the file. A line cut short at the file's end, as an
// earlier version could leave, is ended first.
bool appendLeaderboardEntry(const char16_t* name, int32_t score);
// Refreshes the entries from the file's first leaderboardReadCap bytes, read in a small window; a
// missing file leaves them as they were, a path that is not a regular file empties them.
void readLeaderboard();
// Replaces the entries with the best lines found in a file's contents.
void parseLeaderboard(const unsigned char* data, size_t size);
