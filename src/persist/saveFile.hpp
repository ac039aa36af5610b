#pragma once
// Save files: five slots in the saves directory, written whole or not at all.
#include <cstdint>
#include <cstdio>
#include <string>
#include "persist/saveFormat.hpp"
#include "world/settings.hpp"

inline constexpr int saveSlotCount = 5;

struct SaveSlots {
    bool saveSlotUsed[saveSlotCount] = {false, false, false, false, false};
    const char* saveDirectory = "saves";
};
extern SaveSlots saveSlots;

// The file of slot n.
std::string slotPath(int n);
// Writes the running game to the first free slot (or slot 4, if it holds a readable file; a slot
// is free only when nothing at all is at its path); true when the file was written whole.
// On failure the slot's previous file is left as it was; of saves made at once by two copies of the
// game into one slot, the slot ends holding one of them whole.
bool saveGame(const GameSettings& settings);
// Replaces the running game with slot's save; false (nothing changed) when the file is missing or damaged.
bool loadGame(GameSettings& settings, int slot);
// Refreshes the slot flags (used: anything is at the path) and, where given, each used slot's time
// stamp, score and readability.
void scanSaveSlots(int64_t* times, int32_t* scores, bool* readable);
// Removes slot's file.
void deleteSave(int slot);
