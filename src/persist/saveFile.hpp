#pragma once
// Save files: five slots, one line of comma-terminated numbers with runs for long rows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>
#include "world/grid.hpp"
#include "world/settings.hpp"

inline constexpr int saveSlotCount = 5;

struct SaveSlots {
    bool saveSlotUsed[saveSlotCount] = {false, false, false, false, false};
    const char* saveDirectory = "saves";
};
extern SaveSlots saveSlots;

// The first nine items of a save.
struct SaveHeader {
    int64_t timeStamp = 0;     // seconds since 1970
    GameSettings settings;
    int32_t playerX10 = 0;     // the player's position in tenths of a cell, truncated
    int32_t playerY10 = 0;
    int32_t score = 0;
};

// A whole save, checked: cells laid out like the world grid (column after column, row 0 first).
struct SaveRecord {
    SaveHeader header;
    std::vector<CellCode> cells;
};

// Limits a save must keep to be loaded. Every game the settings screen can set lies well inside them,
// and they keep the next new game (grid, generator, particles) within memory and the physics sane.
inline constexpr int32_t saveMinWidth = 3, saveMaxWidth = 3000;
inline constexpr int32_t saveMinHeight = 5, saveMaxHeight = 3000;
inline constexpr int32_t saveMinDensity = 0, saveMaxDensity = 100;
inline constexpr int64_t saveMaxParticles = 4500000;   // particles per column times width
inline constexpr int32_t saveMinGravity = 50, saveMaxGravity = 2000;
inline constexpr int32_t saveMinEnemyInterval = 100, saveMaxEnemyInterval = 3600000;
inline constexpr int32_t saveMaxScore = 1000000000;
// Longest file a save within the limits can take (two characters per cell at most), with slack.
inline constexpr std::size_t saveMaxFileBytes = 2u * 3000u * 3000u + 1024u;
// The header always fits in this many leading bytes.
inline constexpr std::size_t saveHeaderBytes = 256;
// Bytes of a save file that a load holds at once while it reads.
inline constexpr std::size_t saveReadWindow = std::size_t(1) << 18;

// --- the format, without files ---
// Appends the nine header items.
void encodeSaveHeader(const SaveHeader& header, std::string& out);
// Appends the cells of a width x height grid (column after column), rows from the top, runs of 5 or more as "(L)v,".
void encodeSaveCells(const CellCode* cells, int width, int height, std::string& out);
// Reads the nine header items from the start of text; consumed is the length they took. False on any syntax fault.
bool parseSaveHeader(std::string_view text, SaveHeader& header, std::size_t& consumed);
// Whether a header's settings, player and score lie within the save limits.
bool saveHeaderInBounds(const SaveHeader& header);
// Parses and checks a whole save into record: header in bounds within its leading bytes, exactly the cells
// announced, codes 0 to 3, runs within their row, no item over 64 characters, a Border ring. False (record
// unspecified) on any fault.
bool parseSave(std::string_view text, SaveRecord& record);
// Whether a grid of width x height has Border all round.
bool hasBorderRing(const CellCode* cells, int width, int height);

// --- the slots ---
// Reads and checks a whole save from file as loadGame does, through a read window of window bytes
// (raised to the least the reader needs); the same checks as parseSave.
bool readSave(std::FILE* file, std::size_t window, SaveRecord& record);
// The file of slot n.
std::string slotPath(int n);
// Writes the running game to the first free slot (or slot 4); true when the file was written whole.
// On failure the slot's previous file is left as it was.
bool saveGame(const GameSettings& settings);
// Replaces the running game with slot's save; false (nothing changed) when the file is missing or damaged.
bool loadGame(GameSettings& settings, int slot);
// Refreshes the slot flags and, where given, each used slot's time stamp, score and readability.
void scanSaveSlots(int64_t* times, int32_t* scores, bool* readable);
// Removes slot's file.
void deleteSave(int slot);
